import QtQuick 2.14
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.3
import PellmarUI 2.1
import PellmarUI.Composite 2.1
import "../Popups"

// The grid of copies of the selected element: columns and rows with their offsets, edited on
// the cloning options `model`. "Clone" hands them to the caller's doCloneElement(model).
Popup {
    id: popup
    objectName: "clonePopup"

    property var model: null
    property var caller: null

    component OptionField: LabelNumericField {
        property string optionName: ""
        property bool wholeNumber: false
        property var provider: popup.model && optionName !== "" ? app.createProvider(popup.model, optionName) : null

        Layout.fillWidth: true
        syncSource: provider
        syncProperty: "value"
        from: provider && provider.minBound !== undefined ? Number(provider.minBound) : 0
        to: provider && provider.maxBound !== undefined ? Number(provider.maxBound) : 1
        units: !wholeNumber && provider ? provider.units : ""
        precision: wholeNumber ? 0 : (provider ? provider.precision : 0)
        step: wholeNumber ? 1 : (provider ? provider.step : 1)
    }

    modal: true
    focus: true
    anchors.centerIn: parent
    width: 400
    padding: 0

    background: Rectangle {
        color: "white"
        radius: 8

        PopupTitle {
            x: 0
            y: -35
            text: "Clone Element"
        }
    }

    contentItem: ColumnLayout {
        spacing: 16

        OptionField {
            objectName: "columns"
            Layout.topMargin: 16 + 20
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            title: "Horizontal copies"
            optionName: "columns"
            wholeNumber: true
        }
        OptionField {
            objectName: "offsetHorizontal"
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            title: "Horizontal offset"
            optionName: "offsetHorizontal"
        }
        OptionField {
            objectName: "rows"
            Layout.topMargin: 16
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            title: "Vertical copies"
            optionName: "rows"
            wholeNumber: true
        }
        OptionField {
            objectName: "offsetVertical"
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            title: "Vertical offset"
            optionName: "offsetVertical"
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            spacing: 8

            Button {
                objectName: "cloneButton"
                text: "Clone"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                onClicked: {
                    popup.close()
                    if (popup.caller)
                        popup.caller.doCloneElement(popup.model)
                }
            }
            Button {
                objectName: "cancelButton"
                text: "Cancel"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                onClicked: popup.close()
            }
        }
    }
}
