#!/bin/sh
# Draws the About and update popups' images and the maker's logo into this folder with Qt Quick
# (draw-images.qml). Run by hand when the images are to be remade; the build only uses the
# committed PNG files. Needs qmlscene (Debian package "qmlscene") and the DejaVu fonts.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
QT_SELECT=qt5 QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software qmlscene draw-images.qml
echo "wrote $here/about-background.png, update-background.png and maker-logo.png"
