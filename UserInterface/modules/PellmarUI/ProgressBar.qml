import QtQuick 2.15
import QtQuick.Controls 2.15 as T

// With a sync source it shows the number syncSource[syncProperty].
T.ProgressBar {
    id: control

    property var syncSource: null
    property string syncProperty: ""
    readonly property bool synced: syncSource !== null && syncSource !== undefined && syncProperty !== ""

    value: synced ? Number(syncSource[syncProperty]) : 0
}
