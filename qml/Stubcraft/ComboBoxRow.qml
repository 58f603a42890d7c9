import QtQuick 2.14
import QtQuick.Layouts 1.3
import PellmarUI 2.1 as P

// A label and a combo box bound to an attribute (an enumeration's index).
RowLayout {
    id: row

    property string name: ""
    property int leftWidth: 85
    property var model: []
    property var syncSource: null
    property string syncProperty: ""
    property bool tooltips: false
    property alias combo: box
    property alias currentIndex: box.currentIndex

    signal activated(int index)

    spacing: 0

    P.Label {
        Layout.preferredWidth: row.leftWidth
        Layout.alignment: Qt.AlignVCenter
        text: row.name
    }
    P.ComboBox {
        id: box
        objectName: row.objectName !== "" ? row.objectName + "Combo" : ""
        Layout.fillWidth: true
        model: row.model
        syncSource: row.syncSource
        syncProperty: row.syncProperty
        toolTipModel: row.tooltips ? row.model : null
        onActivated: row.activated(index)
    }
}
