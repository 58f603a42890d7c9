#!/bin/sh
# Builds the press CMYK profile kept in pdf/resources/ from the FOGRA39L characterisation data
# (coated offset, ISO 12647-2). Run by hand when the profile is to be remade; the build only uses
# the committed result.
#   apt-get install -y --no-install-recommends argyll icc-profiles-free
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/pdf/resources/FOGRA39L_coated.icc"
ti3=/usr/share/color/icc/FOGRA39L.ti3
srgb=/usr/share/color/argyll/ref/sRGB.icm

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ti3" "$work/FOGRA39L.ti3"

# Ramp black generation and the 330 % total ink limit of the printing condition; the perceptual
# tables are gamut mapped from sRGB, the space the program converts from.
(cd "$work" && colprof -v -qm -kr -l330 -S "$srgb" -cmt -dpp \
    -D "FOGRA39L coated offset" \
    -C "Made with Argyll colprof from FOGRA39L data (www.fogra.org)" \
    -nc -O profile.icc FOGRA39L)

cp "$work/profile.icc" "$out"
echo "wrote $out ($(wc -c < "$out") bytes)"
