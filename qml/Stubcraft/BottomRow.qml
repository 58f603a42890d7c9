import QtQuick 2.14
import QtQuick.Controls 2.15
import PellmarUI 2.1
import SCUI 1.0

// The strip of page thumbnails under the editor; a click shows that page.
ScrollView {
    id: strip

    property var pages: []
    property int currentPage: -1

    signal pageChosen(int index)

    // At most 128 x 128, keeping the page's aspect.
    function thumbnailSize(template) {
        var w = template ? template.width : 0
        var h = template ? template.height : 0
        if (!(w > 0) || !(h > 0))
            return Qt.size(128, 128)
        return w > h ? Qt.size(128, 128 * h / w) : Qt.size(128 * w / h, 128)
    }

    leftPadding: 16
    rightPadding: 16
    bottomPadding: 16
    ScrollBar.vertical.policy: ScrollBar.AlwaysOff
    contentHeight: availableHeight

    Row {
        height: strip.availableHeight
        spacing: 32

        Repeater {
            model: strip.pages
            Item {
                readonly property size shown: strip.thumbnailSize(modelData)
                width: shown.width + 8
                height: strip.availableHeight

                Rectangle {
                    id: frame
                    objectName: "pageThumbnail" + index
                    anchors.bottom: parent.bottom
                    width: parent.shown.width + 8
                    height: parent.shown.height + 8
                    color: "transparent"
                    border.width: 4
                    border.color: index === strip.currentPage ? Theme.gSelectionBackgroundColor
                                : area.containsMouse ? Qt.lighter(Theme.gSelectionBackgroundColor, 1.25)
                                : "white"

                    ImageItem {
                        objectName: "pageThumbnailImage" + index
                        x: 4
                        y: 4
                        width: frame.width - 8
                        height: frame.height - 8
                        image: modelData.thumbnail
                    }

                    MouseArea {
                        id: area
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: strip.pageChosen(index)
                    }
                }
            }
        }
    }
}
