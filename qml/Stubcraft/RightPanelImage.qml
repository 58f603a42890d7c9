import QtQuick 2.14
import QtQuick.Layouts 1.3
import PellmarUI 2.1

// Base folder, empty paths and fit mode of an image element.
ColumnLayout {
    id: panel

    property var element: null
    property var editor: null

    spacing: 16

    Title {
        Layout.topMargin: 16
        text: "Image Properties"
    }
    Label { text: "Base folder" }
    RowLayout {
        Layout.fillWidth: true
        spacing: 4
        TextField {
            objectName: "folder"
            Layout.fillWidth: true
            syncSource: panel.element
            syncProperty: "folder"
        }
        Button {
            objectName: "chooseFolder"
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            padding: 0
            text: "..."
            onClicked: {
                if (!panel.element)
                    return
                var folder = Ui.openFolderDialog("Select base folder", panel.element.folder)
                if (folder !== "")
                    panel.element.folder = folder
            }
        }
        Button {
            objectName: "clearFolder"
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            padding: 0
            text: "X"
            onClicked: {
                if (panel.element && panel.element.folder !== "")
                    panel.element.folder = ""
            }
        }
    }
    CheckBox {
        objectName: "allowEmptyPaths"
        text: "Allow empty paths"
        syncSource: panel.element
        syncProperty: "allowEmptyPaths"
    }
    ComboBoxRow {
        objectName: "fitMode"
        Layout.fillWidth: true
        name: "Fit mode"
        model: ["None", "Proportional", "Vertical", "Horizontal", "Stretch"]
        enabled: !!panel.element && panel.element.hasSize
        syncSource: panel.element
        syncProperty: "fit"
    }
}
