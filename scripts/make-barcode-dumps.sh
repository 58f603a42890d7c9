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
dump code128-1234567890     20 '1234567890'
dump code128-mixed          20 'Stubcraft-128 No. 0042'
dump code128-controls       20 '\0\x01\x02\x03\x04\x05\x06\x07\x08\t\n\x0b\x0c\r\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1fAZ' --esc
dump code128-pairs-00-49    20 "$(printf '%02d' $(seq 0 49))"
dump code128-pairs-50-99    20 "$(printf '%02d' $(seq 50 99))"
dump code128b-1234567890    60 '1234567890'
dump code128b-bytes-32-79   60 "$(printf "$(printf '\\x%x' $(seq 32 79))")"
dump code128b-bytes-80-127  60 "$(printf "$(printf '\\x%x' $(seq 80 127))")"
dump code128b-check-100     60 '!Q'
dump code128b-check-101     60 ' R'
dump code128b-check-102     60 '!R'
dump code39-BARCODE         8  'BARCODE'
dump code39-CODE39W         8  'CODE39W'
dump code39-symbols         8  'A-. $/+%9'
dump code39ext-barcode      9  'barcode'
dump code39ext-mixed        9  'Full ASCII {ok}!'
dump codabar-D1234567890D   18 'D1234567890D'
dump codabar-A1234567890B   18 'A1234567890B'
dump codabar-symbols        18 'C-$:/.+0C'
dump itf14-1234567890123    89 '1234567890123' --box
dump itf14-0000000000000    89 '0000000000000' --box

# Two-dimensional generators, with their own zint options (--binary is their DATA_MODE).
# QR: automatic setup asks for level L (--secure=1); fixed setups pass level, version and mask.
dump qr-auto                58 'Sample Text' --binary --secure=1
dump qr-L-v1                58 'HELLO' --binary --secure=1 --vers=1
dump qr-M-v10-mask3         58 'Sample Text' --binary --secure=2 --vers=10 --mask=2
dump qr-Q-v2-auto-mask      58 'Stubcraft' --binary --secure=3 --vers=2
dump qr-H-v40-mask8         58 'Sample Text' --binary --secure=4 --vers=40 --mask=7
for mask in 1 2 3 4 5 6 7 8; do
    dump "qr-mask$mask"     58 'Stubcraft' --binary --secure=1 --vers=2 --mask=$((mask - 1))
done
# DataMatrix: square only by default; size index i is --vers=i+1.
dump datamatrix-auto-square      71 'Sample Text' --binary --square
dump datamatrix-auto-rectangular 71 'Sample Text' --binary
dump datamatrix-index0           71 '123456' --binary --square --vers=1
dump datamatrix-index24          71 '12345678' --binary --square --vers=25
dump datamatrix-index29          71 'Sample Text' --binary --square --vers=30
# PDF417: error-correction index N is --secure=N, column index i is --cols=i+1.
long_text=$(for _ in $(seq 50); do printf 'Stubcraft-'; done)
dump pdf417-auto            55 'Sample Text' --binary
dump pdf417-ec0-cols1       55 'Sample Text' --binary --secure=0 --cols=1
dump pdf417-ec4-cols6       55 'Sample Text' --binary --secure=4 --cols=6
dump pdf417-ec8-cols20      55 'Sample Text' --binary --secure=8 --cols=20
# One column cannot hold 500 bytes: the generator encodes again with automatic columns.
dump pdf417-retry           55 "$long_text" --binary --secure=2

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

# The retail family: each generator hands libzint its data digits without the check digit.
dump ean8-1234567           13 '1234567'
dump ean8-0000000           13 '0000000'
dump ean8-5512345           13 '5512345'
dump isbn13-978123456789    13 '978123456789'
dump isbn13-979123456789    13 '979123456789'
dump addon-51000            13 '51000'
dump addon-90000            13 '90000'
dump upca-12345678901       34 '12345678901'
dump upca-03600029145       34 '03600029145'
dump ndc-31234567890        34 '31234567890'
dump ndc-30000000000        34 '30000000000'
dump upce-0123456           37 '0123456'
dump upce-1123456           37 '1123456'
dump upce-0123453           37 '0123453'

# QR content, Aztec, Interleaved 2 of 5, the postal codes, Pharmacode and BC412.
# QR content generators: their payloads under automatic setup (level L).
dump qr-wifi-sample         58 'WIFI:S:Network Name;T:WPA;P:dewberry;H:false;;' --binary --secure=1
dump qr-epc-sample          58 "$(printf 'BCD\n001\n1\nSCT\nBIC12345XXX\nJane Doe\nDE89370400440532013000\nEUR12.50\nGDDS\n\nTicket 42\nThanks')" --binary --secure=1
dump qr-vcard-sample        58 "$(printf 'BEGIN:VCARD\nVERSION:3.0\nPRODID:-//Velloran Ltd//Codeloom//EN\nN:Lee;Ann;;Dr.;\nFN:Ann Lee\nORG:Acme\\, Inc.\nEND:VCARD')" --binary --secure=1
# Aztec: automatic setup asks for level 1; a fixed setup passes level E+1 and size S+1.
dump aztec-auto             92 'Sample Text' --binary --secure=1
for ec in 0 1 2 3; do
    dump "aztec-ec$ec-size4" 92 'Sample Text' --binary --secure=$((ec + 1)) --vers=5
done
for size in 0 1 2 3; do
    dump "aztec-compact$((size + 1))" 92 '123' --binary --secure=1 --vers=$((size + 1))
done
dump aztec-size35           92 'Sample Text' --binary --secure=2 --vers=36
# Interleaved 2 of 5: the digits the generator encodes, its own check digit included.
dump i25-123456             3  '123456'
dump i25-01234565           3  '01234565'
dump i25-012345             3  '012345'
dump i25-123457             3  '123457'
dump i25-01                 3  '01'
dump i25-17                 3  '17'
dump i25-0123               3  '0123'
dump i25-001236             3  '001236'
dump i25-00                 3  '00'
dump i25-88                 3  "$(printf '%088d' 0 | tr 0 7)"
dump i25-90                 3  "0$(printf '%088d' 0 | tr 0 7)8"
# Four-state postal codes.
dump auspost-sample         63 '56439111ABA 9'
dump auspost-8              63 '12345678'
dump auspost-13             63 '12345678AB   '
dump auspost-16             63 '1234567812345678'
dump auspost-18             63 '12345678ABCDEabcde'
dump auspost-23             63 '12345678123456781234567'
dump royalmail-BX11LT1A     70 'BX11LT1A'
dump royalmail-50           70 "$(printf 'AB12%.0s' $(seq 12))AB"
dump kix-BX11LT1A           90 'BX11LT1A'
dump kix-18                 90 '2500GG30250B123456'
# USPS: Intelligent Mail with "-" before the routing code; PLANET and POSTNET without the check
# digit, which libzint adds.
dump onecode-31             85 '12345678901234567890-12345678901'
dump onecode-20             85 '01234567094987654321'
dump onecode-25             85 '01234567094987654321-01234'
dump onecode-29             85 '01234567094987654321-012345678'
dump planet-11              82 '12345678901'
dump planet-13              82 '1234567890123'
dump postnet-5              40 '12345'
dump postnet-9              40 '123456789'
dump postnet-11             40 '12345678901'
# Pharmacode and BC412.
dump pharmacode-3           51 '3'
dump pharmacode-123456      51 '123456'
dump pharmacode-131070      51 '131070'
dump bc412-12345678         146 '12345678'
dump bc412-ABC1234          146 'ABC1234'
dump bc412-18               146 '0123456789ABCDEFGH'
