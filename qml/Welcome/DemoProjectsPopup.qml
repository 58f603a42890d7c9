import QtQuick 2.9
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.3
import PellmarUI 2.1
import "../Popups"

// The sample projects in the resources, each shown by its preview; choosing one opens it.
Popup {
    id: popup
    objectName: "demoProjectsPopup"
    modal: true
    focus: true
    anchors.centerIn: parent
    width: 500
    height: parent ? parent.height - 90 : 400
    padding: 0

    background: Rectangle {
        color: "white"
        radius: 8
    }

    function openSample(index) {
        var entry = list.model[index]
        if (!entry)
            return
        popup.close()
        app.loadFile(entry.project)
    }

    PopupTitle {
        x: 0
        y: -35
        text: "Sample Projects"
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 32

        ListView {
            id: list
            objectName: "demoProjectsList"
            model: app.demoProjects()
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            interactive: true
            focus: true
            spacing: 8
            ScrollBar.vertical: ScrollBar {}

            delegate: DemoProjectDelegate {
                objectName: "demoProject" + index
                image: "qrc%1".arg(modelData.preview)
                onActivate: popup.openSample(index)
            }

            Keys.onReturnPressed: popup.openSample(currentIndex)
            Keys.onEnterPressed: popup.openSample(currentIndex)
        }

        Button {
            objectName: "demoProjectsCancel"
            text: "Cancel"
            Layout.alignment: Qt.AlignHCenter
            onClicked: popup.close()
        }
    }
}
