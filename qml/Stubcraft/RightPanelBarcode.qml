import QtQuick 2.14
import QtQuick.Layouts 1.3
import PellmarUI 2.1

// Symbology and symbol height of a barcode element.
ColumnLayout {
    id: panel

    property var element: null
    property var editor: null

    spacing: 16

    Title {
        Layout.topMargin: 16
        text: "Barcode Properties"
    }
    ComboBoxRow {
        objectName: "symbology"
        Layout.fillWidth: true
        name: "Symbology"
        model: ["Codabar", "Code-128", "Code 39", "Code 93", "Data Matrix", "ITF-14", "PDF 417", "QR-Code", "EAN-13"]
        syncSource: panel.element
        syncProperty: "symbology"
    }
    SCCheckboxNumericField {
        objectName: "symbolHeight"
        Layout.fillWidth: true
        title: "Symbol height"
        provider: panel.element ? app.createProvider(panel.element, "symbolHeight") : null
        cbSyncSource: panel.element
        cbSyncProperty: "overrideSymbolHeight"
    }
}
