import QtQuick 2.15
import QtQuick.Controls 2.15 as T

// A text; with a sync source it shows syncSource[syncProperty].
T.Label {
    id: control

    property var syncSource: null
    property string syncProperty: ""
    readonly property bool synced: syncSource !== null && syncSource !== undefined && syncProperty !== ""

    text: synced ? String(syncSource[syncProperty]) : ""
    color: enabled ? Theme.gTextColor : Theme.gDisabledTextColor
    font.pixelSize: Theme.fontPixelSize
    elide: Text.ElideRight
}
