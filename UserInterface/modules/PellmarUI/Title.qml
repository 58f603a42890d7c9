import QtQuick 2.15

// A section heading.
Label {
    font.pixelSize: Theme.titlePixelSize
    font.bold: true
}
