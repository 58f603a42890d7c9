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

# The linear document symbologies.
dump ean13-123456789012     13 '123456789012'
dump ean13-400638133393     13 '400638133393'
