import QtQuick 2.9
import QtQuick.Layouts 1.3
import PellmarUI 2.1

// The prefix and suffix of suggested output file names. A field's text counts only once Return
// was pressed in it.
ColumnLayout {
    id: page
    objectName: "pageSaving"
    spacing: 16

    property var settings
    property bool ready: false

    component NameField: TextField {
        implicitWidth: 150
        horizontalAlignment: TextInput.AlignRight
        background: Rectangle {
            implicitHeight: 28
            color: "transparent"
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: "#E1E2E5"
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Label {
            text: "Output file prefix"
            Layout.fillWidth: true
        }
        NameField {
            id: prefix
            objectName: "outputPrefixField"
            placeholderText: "JobNNN_"
            onAccepted: {
                if (page.ready)
                    page.settings.set("OutputFile/OutputFilePrefix", text)
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Label {
            text: "Output file suffix"
            Layout.fillWidth: true
        }
        NameField {
            id: suffix
            objectName: "outputSuffixField"
            placeholderText: "_Generated"
            onAccepted: {
                if (page.ready)
                    page.settings.set("OutputFile/OutputFileSuffix", text)
            }
        }
    }

    Component.onCompleted: {
        prefix.text = String(settings.get("OutputFile/OutputFilePrefix", ""))
        suffix.text = String(settings.get("OutputFile/OutputFileSuffix", "_Generated"))
        ready = true
    }
}
