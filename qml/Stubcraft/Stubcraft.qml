import QtQuick 2.9
import QtQuick.Controls 2.2
import QtQuick.Layouts 1.3
import SCUI 1.0

// The page shown while a project is open.
Rectangle {
    id: editorPage
    objectName: "editorPage"
    color: "#F0F0F0"

    readonly property var pages: app.document.model.pageTemplates

    // The page editor (StubcraftEditorItem) takes the place of this strip once it is built.
    ListView {
        id: templates
        objectName: "pageTemplates"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 16
        height: 240
        orientation: ListView.Horizontal
        spacing: 16
        clip: true
        model: editorPage.pages ? editorPage.pages.items : []

        delegate: ImageItem {
            objectName: "pageThumbnail" + index
            height: templates.height
            width: modelData.size.height > 0
                   ? height * modelData.size.width / modelData.size.height : height
            image: modelData.thumbnail
        }
    }
}
