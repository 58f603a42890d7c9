import QtQuick 2.14
import PellmarUI 2.1

// A titled colour well: the title on the left, the well right-aligned.
Item {
    id: row

    property string title: ""
    property alias syncSource: well.syncSource
    property alias syncProperty: well.syncProperty
    property alias well: well

    signal clicked()

    implicitWidth: label.implicitWidth + 5 + well.width
    implicitHeight: Math.max(label.implicitHeight, well.height)

    Label {
        id: label
        objectName: "wellTitle"
        anchors.verticalCenter: parent.verticalCenter
        text: row.title
        enabled: row.enabled
    }

    CustomColorWell {
        id: well
        objectName: "colorWell"
        x: Math.max(row.width - width, label.width + 5)
        anchors.verticalCenter: parent.verticalCenter
        onClicked: row.clicked()
    }
}
