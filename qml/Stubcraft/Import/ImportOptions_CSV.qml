import QtQuick 2.14
import QtQuick.Layouts 1.3
import PellmarUI 2.1 as P

// The delimiter of the CSV importer; a change rebuilds the preview at once.
ColumnLayout {
    id: options

    property var importer: null
    property var delimiterNames: [",", ";", ":", "Tab"]
    property var delimiterSymbols: [",", ";", ":", "\t"]
    property int delimiterIndex: 0
    property bool showing: false

    function showImporter() {
        if (!importer)
            return
        showing = true
        delimiterIndex = Math.max(0, delimiterSymbols.indexOf(importer.delimiter))
        showing = false
    }

    spacing: 16
    onImporterChanged: showImporter()
    Component.onCompleted: showImporter()
    onDelimiterIndexChanged: {
        if (!showing && importer && delimiterIndex >= 0 && delimiterIndex < delimiterSymbols.length)
            importer.delimiter = delimiterSymbols[delimiterIndex]
    }

    RowLayout {
        spacing: 8
        P.Label { text: "Delimiter" }
        P.ComboBox {
            objectName: "delimiter"
            Layout.preferredWidth: 70
            model: options.delimiterNames
            syncSource: options
            syncProperty: "delimiterIndex"
        }
    }
}
