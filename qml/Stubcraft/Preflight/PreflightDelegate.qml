import QtQuick 2.14
import QtQuick.Controls 2.15
import PellmarUI 2.1

// One problem as a row of four labels; with `header` the same layout shows the column titles.
Rectangle {
    id: delegate

    property bool header: false
    property bool current: false
    property int problemRow: 0
    property int problemPage: 0
    property string problemColumn: ""
    property string problemText: ""

    signal clicked()
    signal doubleClicked()

    readonly property color textColor: header ? "black"
                                              : (current ? Theme.gSelectionTextColor : "black")

    height: 32
    color: header ? "white" : (current ? Theme.gSelectionBackgroundColor : "transparent")

    Row {
        anchors.fill: parent
        anchors.leftMargin: 8

        Label {
            objectName: "rowLabel"
            width: 100
            anchors.verticalCenter: parent.verticalCenter
            text: delegate.header ? "Row" : String(delegate.problemRow + 1)
            font.bold: delegate.header
            color: delegate.textColor
        }
        Label {
            objectName: "pageLabel"
            width: 100
            anchors.verticalCenter: parent.verticalCenter
            text: delegate.header ? "Page" : String(delegate.problemPage + 1)
            font.bold: delegate.header
            color: delegate.textColor
        }
        Label {
            objectName: "columnLabel"
            width: 150
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: delegate.header ? "Column" : delegate.problemColumn
            font.bold: delegate.header
            color: delegate.textColor
            elide: Text.ElideRight
        }
        Label {
            objectName: "problemLabel"
            width: Math.max(0, delegate.width - 8 - 350)
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: delegate.header ? "Problem" : delegate.problemText
            font.bold: delegate.header
            color: delegate.textColor
            elide: Text.ElideRight
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: !delegate.header
        hoverEnabled: true
        onClicked: delegate.clicked()
        onDoubleClicked: delegate.doubleClicked()
    }

    ToolTip.visible: !header && mouse.containsMouse
    ToolTip.delay: 1000
    ToolTip.timeout: 5000
    ToolTip.text: problemText
}
