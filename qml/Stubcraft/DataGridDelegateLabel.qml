import QtQuick 2.14
import QtQuick.Controls 2.15
import PellmarUI 2.1

// One cell. Moving the pressed mouse drags the cell's column name away.
Rectangle {
    id: cell

    property var owner: null
    property int rowIndex: -1
    property string columnName: ""
    property string text: ""
    property bool current: false
    property bool dragging: false
    property point pressPoint

    color: current ? Theme.gSelectionBackgroundColor : "#FFFFFF"

    Drag.dragType: Drag.Automatic
    Drag.supportedActions: Qt.CopyAction
    Drag.proposedAction: Qt.CopyAction
    Drag.mimeData: ({ "stubcraft/column": cell.columnName })

    function makeCurrent() {
        if (owner)
            owner.currentRow = rowIndex
    }

    function startDrag() {
        dragging = true
        makeCurrent()
        cell.grabToImage(function(result) {
            cell.Drag.imageSource = result.url
            cell.Drag.hotSpot.x = cell.pressPoint.x
            cell.Drag.hotSpot.y = cell.pressPoint.y
            cell.Drag.active = true
            Qt.callLater(function() { cell.dragging = false })
        })
    }

    Text {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.pixelSize: 12
        color: cell.current ? "white" : "#17181A"
        textFormat: Text.PlainText
        text: cell.text.replace(/\n/g, "\u21B5")
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        onPressed: {
            cell.pressPoint = Qt.point(mouse.x, mouse.y)
            // A click hands the keys to the grid, so Up and Down step from the clicked row.
            if (cell.owner)
                cell.owner.takeKeys()
        }
        onPositionChanged: {
            if (!pressed || cell.dragging || !cell.owner || !cell.owner.dragEnabled)
                return
            if (Math.abs(mouse.x - cell.pressPoint.x) > 2 || Math.abs(mouse.y - cell.pressPoint.y) > 2)
                cell.startDrag()
        }
        onReleased: {
            if (!cell.dragging)
                cell.makeCurrent()
        }
    }

    ToolTip.visible: area.containsMouse && cell.text.trim() !== ""
    ToolTip.delay: 1000
    ToolTip.timeout: 5000
    ToolTip.text: cell.text
}
