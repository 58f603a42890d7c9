import QtQuick 2.15
import QtQuick.Controls 2.15 as T

// Shows the index syncSource[syncProperty] (an enumeration's value); a choice by the user
// writes a changed index back. `toolTipModel` gives a tool tip per entry.
T.ComboBox {
    id: control

    property var syncSource: null
    property string syncProperty: ""
    property var toolTipModel: null
    readonly property bool synced: syncSource !== null && syncSource !== undefined && syncProperty !== ""
    readonly property var sourceValue: synced ? syncSource[syncProperty] : undefined

    function showSource() {
        if (synced)
            currentIndex = Number(sourceValue)
    }
    function entryText(modelData, model) {
        if (!textRole)
            return modelData
        return Array.isArray(control.model) ? modelData[textRole] : model[textRole]
    }

    font.pixelSize: Theme.fontPixelSize
    onSourceValueChanged: showSource()
    Component.onCompleted: showSource()
    // activated comes from the user only.
    onActivated: {
        if (!synced)
            return
        if (Number(syncSource[syncProperty]) !== index)
            syncSource[syncProperty] = index
        showSource()
    }

    delegate: T.ItemDelegate {
        width: control.width
        text: control.entryText(modelData, model)
        font: control.font
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled
        T.ToolTip.visible: hovered && !!control.toolTipModel && !!control.toolTipModel[index]
        T.ToolTip.text: control.toolTipModel && control.toolTipModel[index] ? control.toolTipModel[index] : ""
    }
}
