import QtQuick 2.15
import QtQuick.Controls 2.15 as T

// Shows the bool syncSource[syncProperty]; a click by the user writes a changed value back.
T.CheckBox {
    id: control

    property var syncSource: null
    property string syncProperty: ""
    readonly property bool synced: syncSource !== null && syncSource !== undefined && syncProperty !== ""
    readonly property var sourceValue: synced ? syncSource[syncProperty] : undefined

    function showSource() {
        if (synced)
            checked = !!sourceValue
    }

    font.pixelSize: Theme.fontPixelSize
    onSourceValueChanged: showSource()
    Component.onCompleted: showSource()
    // toggled comes from the user only, never from a change of `checked` in code.
    onToggled: {
        if (!synced)
            return
        if (!!syncSource[syncProperty] !== checked)
            syncSource[syncProperty] = checked
        showSource()
    }
}
