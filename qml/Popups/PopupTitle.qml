import QtQuick 2.9
import PellmarUI 2.1

// A white title with a black shadow, placed above a popup's top edge.
Item {
    property alias text: title.text
    property alias textFormat: title.textFormat

    width: title.implicitWidth
    height: title.implicitHeight

    Title {
        id: title
        x: 0
        y: 0
        color: "white"
        font.pixelSize: 24
    }

    Title {
        x: 1
        y: 1
        z: -1
        text: title.text
        textFormat: title.textFormat
        font: title.font
        color: "black"
    }
}
