import QtQuick 2.14
import QtQuick.Controls 2.15

// A 24 x 24 swatch of the colour map syncSource[syncProperty] (its "preview"); grey when
// disabled. Clicking it opens whatever edits the colour.
Button {
    id: well

    property var syncSource: null
    property string syncProperty: ""
    readonly property var colorMap: syncSource && syncProperty !== "" ? syncSource[syncProperty] : undefined
    readonly property color shownColor: enabled ? (colorMap && colorMap.preview !== undefined ? colorMap.preview
                                                                                               : "transparent")
                                                : "#E1E2E6"

    text: ""
    implicitWidth: 24
    implicitHeight: 24
    width: 24
    height: 24
    padding: 0

    background: Rectangle {
        objectName: "swatch"
        color: well.shownColor
        border.width: 2
        border.color: well.enabled ? "#9198A7" : "#E1E2E6"
        radius: 4
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}
