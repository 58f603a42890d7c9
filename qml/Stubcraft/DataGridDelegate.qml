import QtQuick 2.14
import PellmarUI 2.1

// One row of the grid: only the cells inside the view are made.
Rectangle {
    id: rowItem

    property var owner: null
    property int rowIndex: -1
    property bool current: false

    color: current ? Theme.gSelectionBackgroundColor : "#FFFFFF"

    Repeater {
        model: rowItem.owner ? rowItem.owner.shownColumns : 0
        DataGridDelegateLabel {
            readonly property int column: rowItem.owner.firstColumn + index
            x: column * rowItem.owner.columnWidth
            width: rowItem.owner.columnWidth
            height: rowItem.owner.rowHeight
            owner: rowItem.owner
            rowIndex: rowItem.rowIndex
            columnName: rowItem.owner.columnName(column)
            text: (rowItem.owner.revision, rowItem.owner.dataSource
                   ? rowItem.owner.dataSource.cell(rowItem.rowIndex, column) : "")
            current: rowItem.current
        }
    }
}
