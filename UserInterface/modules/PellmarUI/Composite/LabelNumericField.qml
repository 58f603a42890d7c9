import QtQuick 2.15
import QtQuick.Layouts 1.15
import PellmarUI 2.1 as P

// A title, a number entry and its unit. Bind a provider with syncSource: provider,
// syncProperty: "value"; without a sync source `value` is the field's own number.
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
    property alias value: input.value

    signal edited()

    spacing: 6

    P.Label {
        objectName: "title"
        text: root.title
        visible: root.title !== ""
    }
    FieldInput {
        id: input
        objectName: "input"
        Layout.fillWidth: true
        field: root
    }
    P.Label {
        objectName: "units"
        text: root.units
        visible: root.units !== ""
    }
}
