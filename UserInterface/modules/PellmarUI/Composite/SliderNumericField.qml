import QtQuick 2.15
import QtQuick.Controls 2.15 as T
import QtQuick.Layouts 1.15
import PellmarUI 2.1 as P

// A title, a slider over [from, to] and a number entry showing the same value.
ColumnLayout {
    id: root

    property string title: ""
    property string units: ""
    property real from: 0
    property real to: 100
    property int precision: 0
    property real step: 1
    property real syncValueScale: 1
    property var syncSource: null
    property string syncProperty: ""
    property alias value: input.value

    signal edited()

    spacing: 2

    P.Label {
        objectName: "title"
        text: root.title
        visible: root.title !== ""
    }
    RowLayout {
        spacing: 6
        Layout.fillWidth: true

        T.Slider {
            id: slider
            objectName: "slider"
            Layout.fillWidth: true
            from: root.from
            to: root.to
            stepSize: root.step
            value: input.value
            // moved comes from the user only.
            onMoved: input.commit(value)
        }
        FieldInput {
            id: input
            objectName: "input"
            Layout.preferredWidth: 70
            field: root
        }
        P.Label {
            objectName: "units"
            text: root.units
            visible: root.units !== ""
        }
    }
}
