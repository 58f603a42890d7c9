import QtQuick 2.9
import QtQuick.Layouts 1.3
import PellmarUI 2.1

// One recent file in the welcome page's list.
Item {
    id: item
    height: 56
    width: ListView.view ? ListView.view.width : 500

    property string name
    property string path
    property bool hovered: false
    property bool pressed: false

    signal clicked()

    Rectangle {
        id: background
        anchors.fill: parent
        anchors.bottomMargin: 8
        radius: 4
        color: "transparent"

        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            spacing: 4

            Label {
                id: nameLabel
                objectName: "mruName"
                Layout.fillWidth: true
                Layout.topMargin: 6
                textFormat: Text.PlainText
                text: item.name
                font.bold: true
                elide: Text.ElideRight
            }
            Label {
                id: pathLabel
                Layout.fillWidth: true
                Layout.bottomMargin: 6
                textFormat: Text.PlainText
                text: item.path
                color: "#888"
                elide: Text.ElideMiddle
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: item.hovered = true
        // The release may never come once the pointer left.
        onExited: { item.hovered = false; item.pressed = false }
        onPressed: item.pressed = true
        onReleased: item.pressed = false
        onClicked: item.clicked()
    }

    states: [
        State {
            name: "pressed"
            when: item.pressed
            PropertyChanges { target: background; color: Theme.gButtonFocusedPressedBackgroundColor }
            PropertyChanges { target: nameLabel; color: Theme.gSelectionTextColor }
            PropertyChanges { target: pathLabel; color: Theme.gSelectionTextColor }
        },
        State {
            name: "hovered"
            when: item.hovered
            PropertyChanges { target: background; color: Theme.gButtonFocusedHoveredBackgroundColor }
            PropertyChanges { target: nameLabel; color: Theme.gSelectionTextColor }
            PropertyChanges { target: pathLabel; color: Theme.gSelectionTextColor }
        }
    ]
}
