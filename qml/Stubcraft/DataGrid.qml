import QtQuick 2.14
import QtQuick.Controls 2.15
import PellmarUI 2.1

// The string table as a grid. Rows and cells are made only where they are seen: a sheet may
// have thousands of columns. A cell dragged away carries its column name as "stubcraft/column".
FocusScope {
    id: grid

    property var dataSource: null
    property bool dragEnabled: true
    property alias currentRow: list.currentIndex
    readonly property int columnWidth: 150
    readonly property int rowHeight: 24
    readonly property var columns: dataSource ? dataSource.columns : null
    readonly property int columnCount: columns ? columns.count : 0
    // The first column shown and how many fit, for the visible cells only.
    readonly property int firstColumn: Math.max(0, Math.floor(list.contentX / columnWidth))
    readonly property int shownColumns: Math.max(0, Math.min(columnCount - firstColumn,
                                                             Math.ceil(list.width / columnWidth) + 1))
    property bool showHint: readHint()
    // Rows are read by index; the count may stay while the cells change (undo of an import).
    property int revision: 0

    Connections {
        target: grid.dataSource
        function onItemsChanged() { grid.revision++ }
    }

    function readHint() {
        // Booleans come back from the store as 0 and 1 (numbers or texts).
        var value = app.settings.get("ShowDragHint", true)
        return !(value === false || value === 0 || value === "0" || value === "false")
    }

    function columnName(index) {
        return columns ? columns.stringAt(index) : ""
    }

    function takeKeys() {
        list.forceActiveFocus(Qt.MouseFocusReason)
    }

    function closeHint() {
        showHint = false
        app.settings.set("ShowDragHint", false)
    }

    ListView {
        id: list
        objectName: "dataGridList"
        anchors.fill: parent
        clip: true
        focus: true
        flickableDirection: Flickable.HorizontalAndVerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: Math.max(width, grid.columnCount * grid.columnWidth)
        model: grid.dataSource ? grid.dataSource.count : 0
        currentIndex: 0
        keyNavigationEnabled: false

        headerPositioning: ListView.OverlayHeader
        header: Rectangle {
            z: 2
            width: list.contentWidth
            height: grid.rowHeight
            color: "white"

            Repeater {
                model: grid.shownColumns
                DataGridHeader {
                    x: (grid.firstColumn + index) * grid.columnWidth
                    width: grid.columnWidth
                    height: grid.rowHeight
                    text: grid.columnName(grid.firstColumn + index)
                }
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: "#E1E2E5"
            }
        }

        delegate: DataGridDelegate {
            owner: grid
            rowIndex: index
            current: ListView.isCurrentItem
            width: grid.columnCount * grid.columnWidth
            height: grid.rowHeight
        }

        Keys.onUpPressed: {
            decrementCurrentIndex()
            if (currentItem)
                currentItem.forceActiveFocus()
        }
        Keys.onDownPressed: {
            incrementCurrentIndex()
            if (currentItem)
                currentItem.forceActiveFocus()
        }

        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AlwaysOn }
    }

    Rectangle {
        id: hint
        objectName: "dragHint"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        height: hintText.implicitHeight + 32
        radius: 8
        color: Theme.gSelectionBackgroundColor
        visible: grid.dragEnabled && grid.showHint

        Text {
            id: hintText
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: "white"
            font.pixelSize: 12
            text: "To add dynamic elements to the design, simply drag text items from the table above to the preview on the right"
        }
        Text {
            objectName: "dragHintClose"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 6
            color: "white"
            font.bold: true
            text: "\u2716"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -4
                cursorShape: Qt.PointingHandCursor
                onClicked: grid.closeHint()
            }
        }
    }
}
