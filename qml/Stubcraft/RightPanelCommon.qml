import QtQuick 2.14
import QtQuick.Layouts 1.3
import QtQuick.Controls 2.15
import PellmarUI 2.1
import PellmarUI.Composite 2.1

// The attributes every element has: data link, position, size, rotation, scale, alignment,
// colour and background.
ColumnLayout {
    id: panel

    property var element: null
    property var editor: null
    readonly property var table: app.document.model ? app.document.model.table : null

    // Anchor bits: 1 left, 2 right, 4 top, 8 bottom; none means centred.
    readonly property var horizontalBits: [1, 0, 2]
    readonly property var verticalBits: [4, 0, 8]
    property bool showingAnchor: false

    // The element's own column shows even when the table lacks it.
    function columnEntries() {
        return element ? app.columnNames(table, element.column) : app.columnNames(table)
    }

    function showColumns() {
        var names = columnEntries()
        columnCombo.model = names
        columnCombo.currentIndex = element ? names.indexOf(element.column) : -1
    }

    // Left wins over right, top over bottom.
    function horizontalIndex(anchor) { return (anchor & 1) ? 0 : (anchor & 2) ? 2 : 1 }
    function verticalIndex(anchor) { return (anchor & 4) ? 0 : (anchor & 8) ? 2 : 1 }

    function showAnchor() {
        if (!element)
            return
        showingAnchor = true
        horizontalRow.currentIndex = horizontalIndex(element.anchor)
        verticalRow.currentIndex = verticalIndex(element.anchor)
        showingAnchor = false
    }

    function writeAnchor() {
        if (showingAnchor || !element)
            return
        var h = horizontalRow.currentIndex, v = verticalRow.currentIndex
        if (h < 0 || v < 0)
            return
        var current = element.anchor
        // The entries already shown for the stored anchor change nothing, even for an anchor
        // with both bits of one direction.
        if (h === horizontalIndex(current) && v === verticalIndex(current))
            return
        var anchor = horizontalBits[h] | verticalBits[v]
        if (anchor !== current)
            element.anchor = anchor
    }

    function provider(source, name) {
        return source ? app.createProvider(source, name) : null
    }

    spacing: 16
    onElementChanged: {
        showColumns()
        showAnchor()
    }
    Component.onCompleted: {
        showColumns()
        showAnchor()
    }

    Connections {
        target: panel.element
        function onColumnChanged() { panel.showColumns() }
        function onAnchorChanged() { panel.showAnchor() }
    }
    Connections {
        target: panel.table
        function onColumnsChanged() { panel.showColumns() }
    }
    Connections {
        target: panel.table ? panel.table.columns : null
        function onItemsChanged() { panel.showColumns() }
    }
    Connections {
        target: app.document.model
        function onTableChanged() { panel.showColumns() }
    }

    // 1. Data link
    Title {
        Layout.topMargin: 16
        text: "Data Link"
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 0
        Label {
            Layout.preferredWidth: 100
            text: "Column"
        }
        ComboBox {
            id: columnCombo
            objectName: "columnCombo"
            Layout.fillWidth: true
            onActivated: {
                var name = model[index]
                if (panel.element && name !== undefined && panel.element.column !== name)
                    panel.element.column = name
            }
        }
    }

    // 2. Position
    Title { text: "Position" }
    SCLabelNumericField {
        objectName: "positionX"
        Layout.fillWidth: true
        title: "X"
        provider: panel.provider(panel.element ? panel.element.position : null, "x")
    }
    SCLabelNumericField {
        objectName: "positionY"
        Layout.fillWidth: true
        title: "Y"
        provider: panel.provider(panel.element ? panel.element.position : null, "y")
    }

    // 3. Size
    CheckBox {
        objectName: "hasSize"
        text: "Element with size"
        syncSource: panel.element
        syncProperty: "hasSize"
    }
    SCLabelNumericField {
        objectName: "sizeWidth"
        Layout.fillWidth: true
        title: "Width"
        enabled: !!panel.element && panel.element.hasSize
        provider: panel.provider(panel.element ? panel.element.elementSize : null, "x")
    }
    SCLabelNumericField {
        objectName: "sizeHeight"
        Layout.fillWidth: true
        title: "Height"
        enabled: !!panel.element && panel.element.hasSize
        provider: panel.provider(panel.element ? panel.element.elementSize : null, "y")
    }

    // 4. Rotation
    LabelNumericField {
        objectName: "rotation"
        Layout.fillWidth: true
        title: "Rotation"
        units: "\u00B0"
        from: -360
        to: 360
        precision: 2
        step: 15
        syncSource: panel.element
        syncProperty: "angle"
    }

    // 5. Scale, shown in per cent
    LabelNumericField {
        objectName: "scale"
        Layout.fillWidth: true
        title: "Scale"
        units: "%"
        from: 10
        to: 1000
        precision: 2
        step: 10
        syncValueScale: 100
        syncSource: panel.element
        syncProperty: "scale"
    }

    // 6. Alignment
    Title { text: "Alignment" }
    ComboBoxRow {
        id: horizontalRow
        objectName: "horizontalAlignment"
        Layout.fillWidth: true
        name: "Horizontal"
        model: ["Left", "Center", "Right"]
        onActivated: panel.writeAnchor()
    }
    ComboBoxRow {
        id: verticalRow
        objectName: "verticalAlignment"
        Layout.fillWidth: true
        name: "Vertical"
        model: ["Top", "Middle", "Bottom"]
        onActivated: panel.writeAnchor()
    }

    // 7. Colour
    Title { text: "Color" }
    CustomLabelColorWell {
        objectName: "mainColorWell"
        Layout.fillWidth: true
        title: "Main"
        syncSource: panel.element
        syncProperty: "qmlColor"
        // Images have no colour of their own.
        visible: !!panel.element && panel.element.typeName() !== "app::model::ImageElement"
        onClicked: popups().show("Stubcraft/ColorPopup.qml", { element: panel.element, backgroundColor: false })
    }

    // 8. Background
    ComboBoxRow {
        objectName: "backgroundMode"
        Layout.fillWidth: true
        name: "Background"
        model: ["Transparent", "Fill content", "Fill whole"]
        syncSource: panel.element
        syncProperty: "backgroundMode"
    }

    // 9.
    CustomLabelColorWell {
        objectName: "backgroundColorWell"
        Layout.fillWidth: true
        title: "Background color"
        syncSource: panel.element
        syncProperty: "qmlBackgroundColor"
        enabled: !!panel.element && panel.element.backgroundMode !== 0
        onClicked: popups().show("Stubcraft/ColorPopup.qml", { element: panel.element, backgroundColor: true })
    }

    // 10.
    Item { Layout.preferredHeight: 16 }
}
