#!/bin/sh
# Writes the OCR fonts kept in app/runtime/resources/ from Debian's public-domain OCR-A and OCR-B
# fonts. The barcode library asks for the OCR-B family by the name "Barcode_OCRB", so that font's
# names are rewritten; OCR-A is copied unchanged. Run by hand when the fonts are to be remade; the
# build only uses the committed result.
#   apt-get install -y --no-install-recommends fonts-ocr-a fonts-ocr-b python3-fonttools
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/app/runtime/resources"
mkdir -p "$out"

cp /usr/share/fonts/truetype/ocr-a/OCRA.ttf "$out/barcode_ocra.otf"

/usr/bin/python3 - /usr/share/fonts/opentype/ocr-b/OCRB.otf "$out/barcode_ocrb.otf" <<'PY'
import sys
from fontTools.ttLib import TTFont

source, target = sys.argv[1], sys.argv[2]
font = TTFont(source)
names = font["name"]
family, style = "Barcode_OCRB", "Regular"
wanted = {
    1: family, 2: style, 4: family + " " + style, 6: family + "-" + style,
    16: family, 17: style,
}
for record in names.names:
    if record.nameID in wanted:
        record.string = wanted[record.nameID]
# The CFF table carries its own names, which some readers prefer.
if "CFF " in font:
    cff = font["CFF "].cff
    cff.fontNames = [family + "-" + style]
    top = cff.topDictIndex[0]
    top.FamilyName = family
    top.FullName = family + " " + style
font.save(target)
PY

echo "wrote $out/barcode_ocra.otf and $out/barcode_ocrb.otf"
