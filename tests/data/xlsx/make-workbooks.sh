#!/usr/bin/env bash
# Saves the flat OpenDocument sources in source/ as XLSX workbooks with LibreOffice Calc
# (Debian 12: apt-get install libreoffice-calc-nogui). The tests read the committed results.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
for source in "$here"/source/*.fods; do
    soffice -env:UserInstallation="file://$profile" --headless \
        --convert-to xlsx:"Calc MS Excel 2007 XML" --outdir "$here" "$source"
done
