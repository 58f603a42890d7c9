import QtQuick 2.14
import QtQuick.Layouts 1.3
import PellmarUI.Composite 2.1

// Rows and columns of the sheet to leave out; each change rebuilds the preview.
ColumnLayout {
    id: options

    property var importer: null

    spacing: 16

    LabelNumericField {
        objectName: "skipRows"
        Layout.fillWidth: true
        title: "Skip first rows"
        from: 0
        to: 1000
        step: 1
        precision: 0
        syncSource: options.importer
        syncProperty: "skipRows"
    }
    LabelNumericField {
        objectName: "skipColumns"
        Layout.fillWidth: true
        title: "Skip first columns"
        from: 0
        to: 1000
        step: 1
        precision: 0
        syncSource: options.importer
        syncProperty: "skipColumns"
    }
}
