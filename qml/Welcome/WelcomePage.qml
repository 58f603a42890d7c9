import QtQuick 2.9
import QtQuick.Controls 2.2
import QtQuick.Layouts 1.3
import PellmarUI 2.1

// Drop hint, browse link, the recent files and the sample projects. Shown only while no project
// is open, so its clicks ask nothing about unsaved changes.
Item {
    id: page
    objectName: "welcomePage"

    property var mru: app.mru()

    function openRecent(path) {
        Qt.callLater(function() {
            if (!app.loadFile(path))
                page.mru = app.mru()
        })
    }

    ColumnLayout {
        anchors.fill: parent

        Item {
            Layout.fillHeight: true
            Layout.topMargin: 32
            Layout.bottomMargin: 32
        }

        Caption {
            objectName: "dropHint"
            text: "Drop PDF file here"
            Layout.alignment: Qt.AlignHCenter
        }

        Label {
            objectName: "browseLink"
            Layout.alignment: Qt.AlignHCenter
            color: "#aaa"
            textFormat: Text.RichText
            text: "You can also select from the list below or <a style=\"color:#1B6DD1;\" href=\"#\">browse</a>"
            onLinkActivated: mainWindow.openProject(true)

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                cursorShape: parent.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }

        Label {
            objectName: "noRecentFiles"
            visible: page.mru.length === 0
            text: "No Recent Files"
            color: "#d0d0d0"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: true
            Layout.topMargin: 32
            Layout.bottomMargin: 32
        }

        ListView {
            id: list
            objectName: "mruList"
            visible: page.mru.length > 0
            model: page.mru
            Layout.preferredWidth: 500
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: true
            Layout.topMargin: 64
            Layout.bottomMargin: 64
            clip: true
            interactive: true
            focus: true
            ScrollBar.vertical: ScrollBar {}

            delegate: MruItem {
                objectName: "mruItem" + index
                name: modelData.name
                path: modelData.path
                onClicked: page.openRecent(modelData.path)
            }
        }

        Button {
            objectName: "sampleProjectsButton"
            text: "Sample Projects"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 16
            onClicked: mainWindow.popups().show("Welcome/DemoProjectsPopup.qml", {})
        }
    }
}
