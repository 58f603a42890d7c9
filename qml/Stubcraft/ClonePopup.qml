import QtQuick 2.14
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.3
import QtQuick.Window 2.2
import "PopupKeys.js" as PopupKeys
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

    function provider(name) {
        return popup.model ? app.createProvider(popup.model, name) : null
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
        // Return presses the default button.
        focus: true
        Keys.onReturnPressed: PopupKeys.pressDefault(event, Window.activeFocusItem, function() { footer.accepted() })
        Keys.onEnterPressed: PopupKeys.pressDefault(event, Window.activeFocusItem, function() { footer.accepted() })

        SCLabelNumericField {
            objectName: "columns"
            Layout.topMargin: 16 + 20
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            title: "Horizontal copies"
            wholeNumber: true
            Layout.fillWidth: true
            provider: popup.provider("columns")
        }
        SCLabelNumericField {
            objectName: "offsetHorizontal"
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            title: "Horizontal offset"
            Layout.fillWidth: true
            provider: popup.provider("offsetHorizontal")
        }
        SCLabelNumericField {
            objectName: "rows"
            Layout.topMargin: 16
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            title: "Vertical copies"
            wholeNumber: true
            Layout.fillWidth: true
            provider: popup.provider("rows")
        }
        SCLabelNumericField {
            objectName: "offsetVertical"
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            title: "Vertical offset"
            Layout.fillWidth: true
            provider: popup.provider("offsetVertical")
        }

        FooterButtons {
            id: footer
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            acceptButton.objectName: "cloneButton"
            acceptButton.text: "Clone"
            rejectButton.objectName: "cancelButton"
            rejectButton.text: "Cancel"
            onAccepted: {
                popup.close()
                if (popup.caller)
                    popup.caller.doCloneElement(popup.model)
            }
            onRejected: popup.close()
        }
    }
}
