import QtQuick 2.14
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.3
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

    // A number field over a provider of the model's property: its value, bounds and units.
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
                OptionField {
                    objectName: "columns"
                    title: "Columns"
                    optionName: "columns"
                    wholeNumber: true
                    enabled: popup.model ? popup.model.multipleCopies : false
                }
                OptionField {
                    objectName: "rows"
                    title: "Rows"
                    optionName: "rows"
                    wholeNumber: true
                    enabled: popup.model ? popup.model.multipleCopies : false
                }
                OptionField {
                    objectName: "gapsHorizontal"
                    title: "Horizontal gap"
                    optionName: "gapsHorizontal"
                    enabled: popup.model ? popup.model.multipleCopies : false
                }
                OptionField {
                    objectName: "gapsVertical"
                    title: "Vertical gap"
                    optionName: "gapsVertical"
                    enabled: popup.model ? popup.model.multipleCopies : false
                }
                OptionField {
                    objectName: "marginLeft"
                    title: "Left margin"
                    optionName: "marginLeft"
                    enabled: popup.model ? popup.model.multipleCopies : false
                }
                OptionField {
                    objectName: "marginTop"
                    title: "Top margin"
                    optionName: "marginTop"
                    enabled: popup.model ? popup.model.multipleCopies : false
                }
                OptionField {
                    objectName: "marginRight"
                    title: "Right margin"
                    optionName: "marginRight"
                    enabled: popup.model ? popup.model.multipleCopies : false
                }
                OptionField {
                    objectName: "marginBottom"
                    title: "Bottom margin"
                    optionName: "marginBottom"
                    enabled: popup.model ? popup.model.multipleCopies : false
                }
                CheckBox {
                    objectName: "partialExport"
                    Layout.topMargin: 16
                    text: "Partial export"
                    font.bold: true
                    syncSource: popup.model
                    syncProperty: "partialExport"
                }
                OptionField {
                    objectName: "firstRow"
                    title: "First row"
                    optionName: "firstRow"
                    wholeNumber: true
                    enabled: popup.model ? popup.model.partialExport : false
                }
                OptionField {
                    objectName: "numRows"
                    title: "Number of rows"
                    optionName: "numRows"
                    wholeNumber: true
                    enabled: popup.model ? popup.model.partialExport : false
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
