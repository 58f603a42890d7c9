import QtQuick 2.9
import PellmarUI 2.1

// One sample project's preview in the sample projects list.
Rectangle {
    id: delegate
    height: 128
    width: ListView.view ? ListView.view.width : 460
    radius: 8
    // The mouse's sample and the keyboard's current one are both marked.
    readonly property bool current: ListView.isCurrentItem
    color: mouse.containsMouse || current ? Theme.gSelectionBackgroundColor : "transparent"

    property string image

    signal activate()

    Image {
        objectName: "preview"
        anchors.fill: parent
        anchors.margins: 8
        mipmap: true
        // The whole preview, never cropped.
        fillMode: Image.PreserveAspectFit
        source: delegate.image
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        hoverEnabled: true
        onClicked: {
            if (delegate.ListView.view)
                delegate.ListView.view.currentIndex = index
            delegate.forceActiveFocus()
            delegate.activate()
        }
    }
}
