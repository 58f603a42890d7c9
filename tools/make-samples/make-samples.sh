#!/bin/sh
# Remakes the sample projects and their previews kept in qml/demo/ (the resources under
# ":/demo/"): builds tools/make-samples in a build folder of its own, runs it on the offscreen
# platform and copies what it wrote. Run by hand when the samples are to change; the build only
# uses the committed files.
#   tools/make-samples/make-samples.sh [BUILD-DIR]
set -eu

here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$here/build/make-samples"}
out="$build/samples-out"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTUBCRAFT_BUILD_TESTS=OFF -DSTUBCRAFT_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target make-samples

rm -rf "$out"
QT_QPA_PLATFORM=offscreen "$build/tools/make-samples/make-samples" "$out"
for file in "$out"/*.stubcraft "$out"/*.png; do
    cp "$file" "$here/qml/demo/"
done
echo "copied the samples into $here/qml/demo"
