import QtQuick 2.14
import QtQuick.Layouts 1.3
import PellmarUI 2.1
import PellmarUI.Composite 2.1

// Font, underline, size, leading and line mode of a text element.
ColumnLayout {
    id: panel

    property var element: null
    property var editor: null
    readonly property bool sized: !!element && element.hasSize

    spacing: 16

    Title {
        Layout.topMargin: 16
        text: "Text Properties"
    }
    FontSelector {
        objectName: "fontSelector"
        Layout.fillWidth: true
        target: panel.element
        editor: panel.editor
        onSetFont: {
            if (panel.editor && panel.element)
                panel.editor.setFont(panel.element, family, style)
        }
    }
    CheckBox {
        objectName: "underline"
        text: "Underline"
        syncSource: panel.element
        syncProperty: "underline"
    }
    LabelNumericField {
        objectName: "fontSize"
        Layout.fillWidth: true
        title: "Font size"
        units: "pt"
        from: 2
        to: 300
        precision: 1
        step: 1
        syncSource: panel.element
        syncProperty: "size"
    }
    CheckboxNumericField {
        objectName: "leading"
        Layout.fillWidth: true
        title: "Leading"
        units: "pt"
        from: 2
        to: 300
        precision: 1
        step: 1
        enabled: panel.sized && panel.element.lineMode > 0
        cbSyncSource: panel.element
        cbSyncProperty: "overrideLeading"
        syncSource: panel.element
        syncProperty: "leading"
    }
    ComboBoxRow {
        objectName: "lineMode"
        Layout.fillWidth: true
        name: "Mode"
        model: ["Single line", "Multiline", "Word wrap"]
        enabled: panel.sized
        syncSource: panel.element
        syncProperty: "lineMode"
    }
}
