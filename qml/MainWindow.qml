import QtQuick 2.9
import QtQuick.Controls 2.2
import PellmarUI 2.1
import "utils.js" as Utils

// The scene's root: the page switch, the file drop, the popup host and the project commands the
// menu bar asks for.
Item {
    id: mainWindow
    objectName: "content"
    width: 1000
    height: 600

    // A popup is shown or waiting: files dropped meanwhile are refused.
    property bool popupBusy: false

    function popups() { return Utils.popups }
    function delay(ms, callback) { Utils.delay(ms, callback) }

    function saveProjectAs() {
        if (!app.isProjectLoaded())
            return
        var path = app.askForProjectSavingName()
        if (path === "")
            return
        app.saveProject(path)
    }

    // A project started from a PDF or a sample is always saved under a new name.
    function saveProject() {
        if (!app.isProjectLoaded())
            return
        if (app.projectNeedsNewName())
            saveProjectAs()
        else
            app.saveProject(app.projectFileName)
    }

    function openProject(includingPdfs) {
        if (!app.ensureSaved())
            return
        var path = app.askForProjectLoadingName(includingPdfs === true)
        if (path === "")
            return
        app.loadFile(path)
    }

    function newProject() {
        if (!app.ensureSaved())
            return
        var path = Ui.openFileDialog("Select PDF Template", "", [["PDF Files", "pdf"]])
        if (path === "")
            return
        app.newProject(path)
    }

    function closeProject() {
        if (app.isProjectLoaded() && app.ensureSaved())
            app.closeProject()
    }

    // Opens `url` in the browser only when it is an https address with a host; anything else
    // (local files, other schemes) could start programs or open files on the user's machine,
    // so it is logged and nothing opens. Answers whether it was handed on.
    function openWebPage(url) {
        var text = url === undefined || url === null ? "" : String(url)
        if (!app.isOpenableWebAddress(text)) {
            console.warn("Not opening '" + text + "': only https addresses with a host are opened")
            return false
        }
        Qt.openUrlExternally(text)
        return true
    }

    // A page of the product's web site, whose host is the setting "WebsiteHost"; without one,
    // or with one that makes no web address, the user is told and nothing opens.
    function openWebsitePage(path) {
        var host = String(app.settings.WebsiteHost).trim()
        if (host === "") {
            Ui.showErrorMessage("No Web Site",
                                "No web site is set for Stubcraft, so this page cannot be opened.\n"
                                + "Its host name is the setting \"WebsiteHost\".")
            return
        }
        if (!openWebPage("https://" + host + path))
            Ui.showErrorMessage("No Web Site",
                                "The setting \"WebsiteHost\" holds \"" + host
                                + "\", which is no host name, so this page cannot be opened.")
    }

    // Takes a drag that carries an acceptable file, as a copy whatever the source proposes.
    function offerCopy(drag) {
        if (acceptsDrop(drag.urls))
            drag.accept(Qt.CopyAction)
        else
            drag.accepted = false
    }

    // The folder of logs and support files; a desktop that cannot open it is said, with the
    // path, so the user can go there by hand.
    function openSystemFolder() {
        var url = app.systemFolderUrl
        if (Qt.openUrlExternally(url))
            return
        var path = decodeURIComponent(String(url).replace(/^file:\/\//, ""))
        Ui.showErrorMessage("Cannot Open Folder",
                            "Stubcraft could not open its system folder:\n" + path)
    }

    function dropExtension(url) {
        var text = url.toString()
        return text.substring(text.lastIndexOf(".") + 1).toLowerCase()
    }

    // One local project or PDF; a web link would be read as a file of the working folder.
    function acceptsDrop(urls) {
        if (popupBusy || urls.length !== 1)
            return false
        var text = urls[0].toString().toLowerCase()
        if (!text.startsWith("file:"))
            return false
        return text.endsWith(".pdf") || text.endsWith(".stubcraft")
    }

    readonly property bool projectOpen: app.document && app.document.model
                                        && app.document.model.pageTemplates
                                        ? app.document.model.pageTemplates.count > 0 : false

    Loader {
        id: view
        objectName: "view"
        anchors.fill: parent
        source: mainWindow.projectOpen ? "Stubcraft/Stubcraft.qml" : "Welcome/Main.qml"
    }

    DropArea {
        id: dropArea
        objectName: "dropArea"
        anchors.fill: parent
        enabled: !mainWindow.popupBusy

        // Always a copy: a source offering to move must not delete the user's file.
        onEntered: mainWindow.offerCopy(drag)
        onPositionChanged: mainWindow.offerCopy(drag)
        onDropped: {
            var ext = drop.urls.length === 1 ? mainWindow.dropExtension(drop.urls[0]) : ""
            if (!mainWindow.acceptsDrop(drop.urls) || (ext !== "pdf" && ext !== "stubcraft")) {
                drop.accepted = false
                return
            }
            drop.accept(Qt.CopyAction)
            var url = drop.urls[0].toString()
            Qt.callLater(function() {
                if (app.ensureSaved())
                    app.loadFile(url)
            })
        }
    }

    Item {
        id: popup
        objectName: "popupHost"
        anchors.fill: parent
        opacity: 0
        visible: false

        property var panel

        Behavior on opacity { NumberAnimation { duration: 50 } }

        // The page below gets no mouse input while a popup is shown.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
        }
    }

    Component {
        id: enterTransition
        Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 50 } }
    }

    Component {
        id: exitTransition
        Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 50 } }
    }

    Connections {
        target: app
        function onMenuFileNewProject() { Qt.callLater(mainWindow.newProject) }
        function onMenuFileOpenProject() { Qt.callLater(function() { mainWindow.openProject() }) }
        function onMenuFileSaveProject() { Qt.callLater(mainWindow.saveProject) }
        function onMenuFileSaveProjectAs() { Qt.callLater(mainWindow.saveProjectAs) }
        function onMenuFileCloseProject() { Qt.callLater(mainWindow.closeProject) }
    }

    // Settings, Help and About: popups go through the queue, web pages through openWebPage.
    Connections {
        target: app
        function onMenuFileSettings() { Utils.popups.show("Popups/Settings/SettingsPopup.qml", {}) }
        function onMenuHelpTutorials() { mainWindow.openWebsitePage("/stubcraft/tutorials/") }
        function onMenuHelpVisitWebsite() { mainWindow.openWebsitePage("/stubcraft/") }
        function onMenuHelpOpenSystemFolder() { mainWindow.openSystemFolder() }
        function onMenuHelpCheckForUpdates() { Utils.popups.show("Popups/UpdateCheckerPopup.qml", {}) }
        function onMenuHelpAbout() { Utils.popups.show("Popups/AboutPopup.qml", {}) }
    }
}
