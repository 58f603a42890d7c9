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
        Keys.onReturnPressed: PopupKeys.pressDefault(event, Window.activeFocusItem, function() { generateButton.clicked() })
        Keys.onEnterPressed: PopupKeys.pressDefault(event, Window.activeFocusItem, function() { generateButton.clicked() })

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
                SCLabelNumericField {
                    objectName: "columns"
                    title: "Columns"
                    wholeNumber: true
                    enabled: popup.model ? popup.model.multipleCopies : false
                    Layout.fillWidth: true
                    provider: popup.provider("columns")
                }
                SCLabelNumericField {
                    objectName: "rows"
                    title: "Rows"
                    wholeNumber: true
                    enabled: popup.model ? popup.model.multipleCopies : false
                    Layout.fillWidth: true
                    provider: popup.provider("rows")
                }
                SCLabelNumericField {
                    objectName: "gapsHorizontal"
                    title: "Horizontal gap"
                    enabled: popup.model ? popup.model.multipleCopies : false
                    Layout.fillWidth: true
                    provider: popup.provider("gapsHorizontal")
                }
                SCLabelNumericField {
                    objectName: "gapsVertical"
                    title: "Vertical gap"
                    enabled: popup.model ? popup.model.multipleCopies : false
                    Layout.fillWidth: true
                    provider: popup.provider("gapsVertical")
                }
                SCLabelNumericField {
                    objectName: "marginLeft"
                    title: "Left margin"
                    enabled: popup.model ? popup.model.multipleCopies : false
                    Layout.fillWidth: true
                    provider: popup.provider("marginLeft")
                }
                SCLabelNumericField {
                    objectName: "marginTop"
                    title: "Top margin"
                    enabled: popup.model ? popup.model.multipleCopies : false
                    Layout.fillWidth: true
                    provider: popup.provider("marginTop")
                }
                SCLabelNumericField {
                    objectName: "marginRight"
                    title: "Right margin"
                    enabled: popup.model ? popup.model.multipleCopies : false
                    Layout.fillWidth: true
                    provider: popup.provider("marginRight")
                }
                SCLabelNumericField {
                    objectName: "marginBottom"
                    title: "Bottom margin"
                    enabled: popup.model ? popup.model.multipleCopies : false
                    Layout.fillWidth: true
                    provider: popup.provider("marginBottom")
                }
                CheckBox {
                    objectName: "partialExport"
                    Layout.topMargin: 16
                    text: "Partial export"
                    font.bold: true
                    syncSource: popup.model
                    syncProperty: "partialExport"
                }
                SCLabelNumericField {
                    objectName: "firstRow"
                    title: "First row"
                    wholeNumber: true
                    enabled: popup.model ? popup.model.partialExport : false
                    Layout.fillWidth: true
                    provider: popup.provider("firstRow")
                }
                SCLabelNumericField {
                    objectName: "numRows"
                    title: "Number of rows"
                    wholeNumber: true
                    enabled: popup.model ? popup.model.partialExport : false
                    Layout.fillWidth: true
                    provider: popup.provider("numRows")
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 36
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            spacing: 8

            Button {
                id: generateButton
                objectName: "generateButton"
                text: "Generate PDF"
                implicitHeight: 32
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                onClicked: {
                    popup.close()
                    if (popup.caller)
                        popup.caller.reallyRunGeneration(popup.pdf, popup.model)
                }
            }
            Button {
                objectName: "cancelButton"
                text: "Cancel"
                implicitHeight: 32
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                onClicked: popup.close()
            }
        }
    }
}
