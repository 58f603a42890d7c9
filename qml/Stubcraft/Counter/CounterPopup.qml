import QtQuick 2.14
import QtQuick.Layouts 1.3
import QtQuick.Window 2.2
import "../PopupKeys.js" as PopupKeys
import QtQuick.Controls 2.15
import PellmarUI 2.1 as P
import PellmarUI.Composite 2.1
import "../../Popups"
import ".."

// A one-column table of numbers from `counterFrom` to `counterTo`.
Popup {
    id: popup
    objectName: "counterPopup"

    property var model
    property int counterFrom: 1
    property int counterTo: 100
    property int counterStep: 1
    property bool counterPad0: false
    property string counterPrefix: ""
    property string counterSuffix: ""
    // A range the controller would refuse keeps the popup open rather than closing unchanged.
    readonly property bool canGenerate: app.canGenerateCounter(counterFrom, counterTo, counterStep, counterPad0)

    function accept() {
        if (!canGenerate)
            return
        app.initModelWithCounter(model, counterFrom, counterTo, counterStep, counterPad0,
                                 counterPrefix, counterSuffix)
        close()
    }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 0
    width: 300
    height: content.implicitHeight + 2 * 20
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0

    background: Rectangle {
        color: "white"
        radius: 8
    }

    PopupTitle {
        y: -35
        text: "Generate Data"
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16
        // Return presses the default button.
        focus: true
        Keys.onReturnPressed: PopupKeys.pressDefault(event, Window.activeFocusItem, function() { popup.accept() })
        Keys.onEnterPressed: PopupKeys.pressDefault(event, Window.activeFocusItem, function() { popup.accept() })

        LabelNumericField {
            objectName: "counterFrom"
            Layout.fillWidth: true
            title: "From"
            from: 0
            to: 100000
            step: 1
            precision: 0
            syncSource: popup
            syncProperty: "counterFrom"
        }
        LabelNumericField {
            objectName: "counterTo"
            Layout.fillWidth: true
            title: "To"
            from: 1
            to: 100000
            step: 1
            precision: 0
            syncSource: popup
            syncProperty: "counterTo"
        }
        LabelNumericField {
            objectName: "counterStep"
            Layout.fillWidth: true
            title: "Step"
            from: 1
            to: 100000
            step: 1
            precision: 0
            syncSource: popup
            syncProperty: "counterStep"
        }
        P.CheckBox {
            objectName: "counterPad0"
            text: "Pad number with zeros"
            syncSource: popup
            syncProperty: "counterPad0"
        }
        RowLayout {
            Layout.fillWidth: true
            P.Label {
                Layout.fillWidth: true
                text: "Prefix"
            }
            P.TextField {
                objectName: "counterPrefix"
                Layout.preferredWidth: 150
                horizontalAlignment: TextInput.AlignRight
                placeholderText: "prefix"
                onTextChanged: popup.counterPrefix = text
            }
        }
        RowLayout {
            Layout.fillWidth: true
            P.Label {
                Layout.fillWidth: true
                text: "Suffix"
            }
            P.TextField {
                objectName: "counterSuffix"
                Layout.preferredWidth: 150
                horizontalAlignment: TextInput.AlignRight
                placeholderText: "suffix"
                onTextChanged: popup.counterSuffix = text
            }
        }
        FooterButtons {
            acceptButton.objectName: "counterGenerate"
            acceptButton.text: "Generate"
            acceptButton.enabled: popup.canGenerate
            rejectButton.objectName: "counterCancel"
            rejectButton.text: "Cancel"
            onAccepted: popup.accept()
            onRejected: popup.close()
        }
    }
}
