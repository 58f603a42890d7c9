import QtQuick 2.14

// One column name; an empty one is marked.
Item {
    property string text: ""

    Text {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        elide: Text.ElideRight
        font.bold: true
        font.pixelSize: 12
        color: parent.text === "" ? "#b00" : "#17181A"
        textFormat: Text.PlainText
        text: parent.text === "" ? "!!! no data !!!" : parent.text
    }
}
