import QtQuick 2.14
import QtQuick.Controls 2.15

// A toolbar image with hover, pressed and disabled looks.
Image {
    id: button

    property url imageNormal
    property url imageHover
    property url imagePressed
    property url imageDisabled
    property string toolTip: ""

    signal clicked()

    source: !enabled ? (imageDisabled.toString() !== "" ? imageDisabled : imageNormal)
          : area.pressed ? imagePressed
          : area.containsMouse ? imageHover
          : imageNormal
    fillMode: Image.PreserveAspectFit

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }

    ToolTip.visible: toolTip !== "" && area.containsMouse
    ToolTip.delay: 1000
    ToolTip.timeout: 5000
    ToolTip.text: toolTip
}
