import QtQuick 2.14
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.3
import QtQuick.Window 2.2
import "PopupKeys.js" as PopupKeys
import PellmarUI 2.1
import PellmarUI.Composite 2.1
import "../Popups"

// The export options of a one-page artwork, edited on a copy (`model`) before the run.
// "Generate PDF" hands the copy to the caller's reallyRunGeneration(pdf, model).
Popup {
    id: popup
    objectName: "generationOptionsPopup"

    property string pdf: ""
    property var model: null
    property var caller: null

    function provider(name) {
        return popup.model ? app.createProvider(popup.model, name) : null
    }

    // The numeric fields: each edits the option of its name while the option `switchedBy` is on.
    readonly property var copiesFields: [
        { name: "columns", title: "Columns", wholeNumber: true, switchedBy: "multipleCopies" },
        { name: "rows", title: "Rows", wholeNumber: true, switchedBy: "multipleCopies" },
        { name: "gapsHorizontal", title: "Horizontal gap", wholeNumber: false, switchedBy: "multipleCopies" },
        { name: "gapsVertical", title: "Vertical gap", wholeNumber: false, switchedBy: "multipleCopies" },
        { name: "marginLeft", title: "Left margin", wholeNumber: false, switchedBy: "multipleCopies" },
        { name: "marginTop", title: "Top margin", wholeNumber: false, switchedBy: "multipleCopies" },
        { name: "marginRight", title: "Right margin", wholeNumber: false, switchedBy: "multipleCopies" },
        { name: "marginBottom", title: "Bottom margin", wholeNumber: false, switchedBy: "multipleCopies" }
    ]
    readonly property var partialFields: [
        { name: "firstRow", title: "First row", wholeNumber: true, switchedBy: "partialExport" },
        { name: "numRows", title: "Number of rows", wholeNumber: true, switchedBy: "partialExport" }
    ]

    Component {
        id: numericField
        SCLabelNumericField {
            objectName: modelData.name
            title: modelData.title
            wholeNumber: modelData.wholeNumber
            enabled: popup.model ? popup.model[modelData.switchedBy] : false
            Layout.fillWidth: true
            provider: popup.provider(modelData.name)
        }
    }

    modal: true
    focus: true
    anchors.centerIn: parent
    width: 500
    height: Math.min(content.implicitHeight, parent ? parent.height - 100 : content.implicitHeight)
    padding: 0

    background: Rectangle {
        color: "white"
        radius: 8

        PopupTitle {
            x: 0
            y: -35
            text: "Export Options"
        }
    }

    contentItem: ColumnLayout {
        id: content
        spacing: 0
        // Return presses the default button.
        focus: true
        Keys.onReturnPressed: PopupKeys.pressDefault(event, Window.activeFocusItem, function() { footer.accepted() })
        Keys.onEnterPressed: PopupKeys.pressDefault(event, Window.activeFocusItem, function() { footer.accepted() })

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: fields.implicitHeight
            clip: true
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            ColumnLayout {
                id: fields
                width: scroll.availableWidth - 40
                x: 20
                spacing: 16

                CheckBox {
                    objectName: "multipleCopies"
                    Layout.topMargin: 16
                    text: "Multiple copies per sheet"
                    font.bold: true
                    syncSource: popup.model
                    syncProperty: "multipleCopies"
                }
                Repeater {
                    model: popup.copiesFields
                    delegate: numericField
                }
                CheckBox {
                    objectName: "partialExport"
                    Layout.topMargin: 16
                    text: "Partial export"
                    font.bold: true
                    syncSource: popup.model
                    syncProperty: "partialExport"
                }
                Repeater {
                    model: popup.partialFields
                    delegate: numericField
                }
            }
        }

        FooterButtons {
            id: footer
            Layout.topMargin: 36
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            acceptButton.objectName: "generateButton"
            acceptButton.text: "Generate PDF"
            acceptButton.implicitHeight: 32
            rejectButton.objectName: "cancelButton"
            rejectButton.text: "Cancel"
            rejectButton.implicitHeight: 32
            onAccepted: {
                popup.close()
                if (popup.caller)
                    popup.caller.reallyRunGeneration(popup.pdf, popup.model)
            }
            onRejected: popup.close()
        }
    }
}
