import QtQuick 2.15
import QtQuick.Layouts 1.15
import PellmarUI 2.1 as P

// A check box bound to cbSyncSource[cbSyncProperty] that switches a number entry on and off.
RowLayout {
    id: root

    property string title: ""
    property string units: ""
    property real from: -1e12
    property real to: 1e12
    property int precision: 2
    property real step: 1
    property real syncValueScale: 1
    property var syncSource: null
    property string syncProperty: ""
    property var cbSyncSource: null
    property string cbSyncProperty: ""
    property alias value: input.value
    property alias checked: checkBox.checked

    signal edited()

    spacing: 6

    P.CheckBox {
        id: checkBox
        objectName: "checkBox"
        text: root.title
        syncSource: root.cbSyncSource
        syncProperty: root.cbSyncProperty
    }
    FieldInput {
        id: input
        objectName: "input"
        Layout.fillWidth: true
        enabled: checkBox.checked
        field: root
    }
    P.Label {
        objectName: "units"
        text: root.units
        visible: root.units !== ""
        enabled: checkBox.checked
    }
}
