import QtQuick 2.15
import QtQuick.Controls 2.15 as T

// Shows the text syncSource[syncProperty]; a text typed by the user is written back when the
// editing ends (Return or leaving the field), when it differs.
T.TextField {
    id: control

    property var syncSource: null
    property string syncProperty: ""
    readonly property bool synced: syncSource !== null && syncSource !== undefined && syncProperty !== ""
    readonly property var sourceValue: synced ? syncSource[syncProperty] : undefined
    property bool userEdited: false

    function showSource() {
        if (synced)
            text = sourceValue === undefined || sourceValue === null ? "" : String(sourceValue)
    }

    font.pixelSize: Theme.fontPixelSize
    selectByMouse: true
    onSourceValueChanged: showSource()
    Component.onCompleted: showSource()
    onTextEdited: userEdited = true
    onEditingFinished: {
        if (!synced || !userEdited)
            return
        userEdited = false
        if (String(syncSource[syncProperty]) !== text)
            syncSource[syncProperty] = text
        showSource()
    }
}
