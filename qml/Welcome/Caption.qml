import QtQuick 2.9
import QtQuick.Layouts 1.3
import PellmarUI 2.1

// A large grey caption.
Label {
    Layout.preferredHeight: 40
    font.pixelSize: 32
    font.bold: true
    color: "#aaa"
    font.family: Theme.availableFontName(["Segoe UI Light", "Gill Sans", "Arial", "Helvetica", "Verdana"])
}
