#!/usr/bin/env bash
# Writes the golden module dumps under tests/data/barcodes/ with the zint command-line tool
# (Debian package "zint", in the package list; the tests do not need it). Run once from anywhere;
# the output is committed. Each file holds the tool's --dump text: one line per row, hex digits
# of four modules each (leftmost module in the high bit), a blank after every eight modules.
set -euo pipefail
out="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/data/barcodes"
mkdir -p "$out"

dump() { # name, symbology number, data, then the generator's own zint options
    local name=$1 symbology=$2 data=$3
    shift 3
    zint --dump -b "$symbology" "$@" -d "$data" > "$out/$name.dump"
}

dump code93-BARCODE         25 'BARCODE'
dump code93-symbols         25 'TEST-93 $/+%.'
dump code93-fullascii       25 'Code 93 {ok}!'
dump addon-12               13 '12'
dump addon-12345            13 '12345'
dump datamatrix-ABC         71 'ABC'
dump qr-HELLO               58 'HELLO WORLD'

# GS1 family
dump gs1-128-01             16 '[01]98898765432106'
dump gs1-128-three          16 '[01]98898765432106[10]AB(1)[21]x-7'
dump gs1-datamatrix-01      71 '[01]98898765432106' --gs1 --square
dump gs1-datamatrix-8x18    71 '[10]1' --gs1 --vers=25
dump databar-omni           29 '1234567890123'
dump databar-stacked        79 '1234567890123'
dump databar-omni-stacked   80 '1234567890123'
dump databar-limited        30 '0123456789012'
dump databar-expanded       31 '[01]12345678901231'
dump databar-expanded-stacked-auto 81 '[01]90614141000015[17]140704[10]AB-123'
dump databar-expanded-stacked-3    81 '[01]90614141000015[17]140704[10]AB-123' --cols=3
