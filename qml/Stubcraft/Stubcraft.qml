import QtQuick 2.14
import QtQuick.Layouts 1.3
import QtQuick.Controls 2.15
import PellmarUI 2.1
import SCUI 1.0

// The page shown while a project is open: toolbar, data grid, page editor with its page strip
// and the panels of the selected element. Menu-bar commands and context menus meet here, so
// both run the same functions.
Rectangle {
    id: page
    objectName: "editorPage"
    color: "#F0F0F0"

    readonly property var model: app.document.model
    readonly property var table: model ? model.table : null
    readonly property bool hasRows: table ? table.count > 0 : false
    readonly property var selection: editor.selectedElement

    function elementTypes() {
        return [["Text Element", "text"], ["Barcode Element", "barcode"], ["Image Element", "image"]]
    }

    function columnNames() {
        return app.columnNames(table)
    }

    function currentElements() {
        var pages = model && model.pageTemplates ? model.pageTemplates.items : []
        var template = editor.currentPage >= 0 && editor.currentPage < pages.length
                ? pages[editor.currentPage] : null
        return template ? template.items : []
    }

    // A point of the scene in the editor's own coordinates.
    function editorPoint(pos) {
        var p = editor.mapFromItem(null, pos.x, pos.y)
        return Qt.point(p.x, p.y)
    }

    function addElementAt(pos, column, type) {
        editor.forceActiveFocus()
        editor.addElement(editorPoint(pos), column, type)
    }

    function showAddingMenu(pos, column) {
        var items = []
        elementTypes().forEach(function(type) {
            items.push({ name: "Add as %1".arg(type[0]),
                         action: function() { addElementAt(pos, column, type[1]) } })
        })
        Ui.showPopupMenu(pos.x, pos.y, items)
    }

    // The drop path of a column dragged from the grid; the menu waits until the drag is over.
    function columnDropped(pos, column) {
        if (!column)
            return false
        var at = Qt.point(pos.x, pos.y)
        Qt.callLater(function() { showAddingMenu(at, column) })
        return true
    }

    function showElementContextMenu(pos) {
        var element = editor.selectedElement
        if (!element)
            return
        var sources = columnNames().map(function(name) {
            return { name: name, checkable: true, checked: name === element.column,
                     action: function() { if (editor.selectedElement) editor.selectedElement.column = name } }
        })
        var items = [
            { name: qsTranslate("Main Menu", "Source"), type: "submenu", items: sources },
            { type: "separator" },
            { name: qsTranslate("Main Menu", "Clone..."), action: cloneSelectedElement },
            { type: "separator" },
            { name: qsTranslate("Main Menu", "Bring Forward"), action: function() { reorderElement(false) } },
            { name: qsTranslate("Main Menu", "Send Backward"), action: function() { reorderElement(true) } },
            { type: "separator" },
            { name: qsTranslate("Main Menu", "Cut"), shortcut: cutKeys, action: cutSelectedElement },
            { name: qsTranslate("Main Menu", "Copy"), shortcut: copyKeys, action: copySelectedElement },
            { name: qsTranslate("Main Menu", "Paste"), shortcut: pasteKeys,
              enabled: editor.canPasteElement(), action: pasteElement },
            { type: "separator" },
            { name: qsTranslate("Main Menu", "Delete"), shortcut: "Del", action: deleteSelectedElement }
        ]
        Ui.showPopupMenu(pos.x, pos.y, items)
    }

    function showNoSelectionContextMenu(pos) {
        var items = [
            { name: qsTranslate("Main Menu", "Paste"), shortcut: pasteKeys,
              enabled: editor.canPasteElement(), action: pasteElement },
            { type: "separator" }
        ]
        columnNames().forEach(function(column) {
            var adding = elementTypes().map(function(type) {
                return { name: "as %1".arg(type[0]),
                         action: function() { addElementAt(pos, column, type[1]) } }
            })
            items.push({ name: "Add '%1'".arg(column), type: "submenu", items: adding })
        })
        Ui.showPopupMenu(pos.x, pos.y, items)
    }

    function deleteSelectedElement() {
        if (editor.selectedElement)
            editor.deleteElement(editor.selectedElement)
    }

    function copySelectedElement() {
        if (editor.selectedElement)
            editor.copyElement(editor.selectedElement)
    }

    function cutSelectedElement() {
        var element = editor.selectedElement
        if (element && editor.copyElement(element))
            editor.deleteElement(element)
    }

    function pasteElement() {
        editor.pasteElement(editor.selectedElement)
    }

    function cloneSelectedElement() {
        if (!editor.selectedElement)
            return
        var options = editor.createCloningModel()
        popups().show("Stubcraft/ClonePopup.qml", { caller: page, model: options })
    }

    function doCloneElement(options) {
        if (editor.selectedElement)
            editor.cloneElement(editor.selectedElement, options)
    }

    function reorderElement(up) {
        var element = editor.selectedElement
        var pages = model.pageTemplates.items
        var template = pages[editor.currentPage]
        if (!element || !template)
            return
        var index = template.indexOf(element)
        if (index >= 0)
            template.moveElement(index, up)
    }

    function highlightElementAndRow(row, pageIndex, elementIndex) {
        if (dataGrid.item)
            dataGrid.item.currentRow = row
        editor.currentPage = pageIndex
        editor.selectByIndex(elementIndex)
    }

    function preflight() {
        popups().show("Stubcraft/Preflight/PreflightPopup.qml",
                      { problems: app.preflight(), caller: page, postflight: false })
    }

    function postflight(problems) {
        popups().show("Stubcraft/Preflight/PreflightPopup.qml",
                      { problems: problems, caller: page, postflight: true })
    }

    function generatePdf() {
        if (!hasRows) {
            Ui.showErrorMessage("No Data Loaded",
                                "You need to import data first so Stubcraft has something to generate the output file.",
                                undefined)
            return
        }
        runGeneration()
    }

    function runGeneration() {
        var pdf = Ui.saveFileDialog("Select Output PDF File", app.makeOutputPathOrName(),
                                    [["PDF Documents", "pdf"]])
        if (pdf === "")
            return
        if (model.pageTemplates.count > 1)
            popups().show("Stubcraft/GeneratePdfPopup.qml", { pdf: pdf, caller: page })
        else
            popups().show("Stubcraft/GenerationOptionsPopup.qml",
                          { pdf: pdf, model: model.exportOptions.clone(), caller: page })
    }

    function reallyRunGeneration(pdf, options) {
        model.exportOptions.update(options)
        popups().show("Stubcraft/GeneratePdfPopup.qml", { pdf: pdf, caller: page })
    }

    function replacePDF() {
        var file = Ui.openFileDialog("Select New PDF File", "", [["PDF Documents", "pdf"]])
        if (file !== "")
            app.replacePDF(file)
    }

    function useCounter() {
        popups().show("Stubcraft/Counter/CounterPopup.qml", { model: model })
    }

    function importData() {
        var importers = app.importers()
        var file = Ui.openFileDialog("Import Data", "", app.importFilters(importers))
        if (file === "")
            return
        var opened = app.openDataFile(importers, file)
        if (!opened.importer) {
            Ui.showErrorMessage(opened.title, opened.text, null)
            return
        }
        popups().show("Stubcraft/Import/ImportPopup.qml", { importer: opened.importer, model: model })
    }

    // The standard editing keys, shown in the menus (the menu bar owns the real shortcuts).
    readonly property string cutKeys: "Ctrl+X"
    readonly property string copyKeys: "Ctrl+C"
    readonly property string pasteKeys: "Ctrl+V"

    Connections {
        target: app
        function onMenuFileImportData() { page.importData() }
        function onMenuFileUseCounter() { page.useCounter() }
        function onMenuFileGeneratePDF() { page.generatePdf() }
        function onMenuFileReplacePDF() { page.replacePDF() }
        function onMenuEditDelete() { page.deleteSelectedElement() }
        function onMenuEditCut() { page.cutSelectedElement() }
        function onMenuEditCopy() { page.copySelectedElement() }
        function onMenuEditPaste() { page.pasteElement() }
        function onMenuViewZoomIn() { editor.zoomTo("in") }
        function onMenuViewZoomOut() { editor.zoomTo("out") }
        function onMenuViewZoomFit() { editor.zoomTo("fit") }
        function onMenuViewZoom100() { editor.zoomTo("100") }
    }

    Connections {
        target: app.document
        function onModelObjectChanged() { readyTimer.restart() }
    }

    // The first paint waits for the final layout.
    Timer {
        id: readyTimer
        interval: 1
        repeat: false
        onTriggered: {
            editor.ready = true
            editor.zoomToFit()
        }
    }

    Component.onCompleted: {
        readyTimer.start()
        if (dataGrid.item)
            dataGrid.item.forceActiveFocus()
        else if (emptyState.item)
            emptyState.item.focusImport()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "toolbar"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            color: "#F2F3F6"

            RowLayout {
                anchors.fill: parent
                anchors.margins: 8
                spacing: 16

                Button {
                    objectName: "toolbarImportData"
                    text: "Import Data"
                    onClicked: page.importData()
                }
                Button {
                    objectName: "toolbarUseCounter"
                    Layout.leftMargin: -8
                    text: "Use Counter"
                    onClicked: page.useCounter()
                }
                Item { Layout.fillWidth: true }
                ToolbarImageButton {
                    objectName: "zoomOutButton"
                    imageNormal: "images/zoom-minus-normal.png"
                    imageHover: "images/zoom-minus-hover.png"
                    imagePressed: "images/zoom-minus-pressed.png"
                    toolTip: "Zoom Out"
                    onClicked: app.menuViewZoomOut()
                }
                ToolbarImageButton {
                    objectName: "zoomInButton"
                    imageNormal: "images/zoom-plus-normal.png"
                    imageHover: "images/zoom-plus-hover.png"
                    imagePressed: "images/zoom-plus-pressed.png"
                    toolTip: "Zoom In"
                    onClicked: app.menuViewZoomIn()
                }
                Rectangle {
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 24
                    color: "#C8CACF"
                }
                ToolbarImageButton {
                    objectName: "zoomFitButton"
                    imageNormal: "images/zoom-page-normal.png"
                    imageHover: "images/zoom-page-hover.png"
                    imagePressed: "images/zoom-page-pressed.png"
                    toolTip: "Zoom to Fit"
                    onClicked: app.menuViewZoomFit()
                }
                ToolbarImageButton {
                    objectName: "zoom100Button"
                    imageNormal: "images/zoom-actual-normal.png"
                    imageHover: "images/zoom-actual-hover.png"
                    imagePressed: "images/zoom-actual-pressed.png"
                    toolTip: "Zoom to 100%"
                    onClicked: app.menuViewZoom100()
                }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "toolbarPreflight"
                    text: "Preflight"
                    onClicked: page.preflight()
                }
                Button {
                    objectName: "toolbarGeneratePdf"
                    Layout.leftMargin: -8
                    text: "Generate PDF"
                    onClicked: page.generatePdf()
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: "#C8CACF"
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            SplitView {
                id: split
                objectName: "split"
                Layout.fillWidth: true
                Layout.fillHeight: true
                orientation: Qt.Horizontal
                clip: true

                handle: Rectangle {
                    implicitWidth: 4
                    implicitHeight: 4
                    color: SplitHandle.pressed ? Qt.lighter(Theme.gSelectionBackgroundColor, 1.8)
                         : SplitHandle.hovered ? Qt.lighter(Theme.gSelectionBackgroundColor, 2.0)
                         : "#F0F0F0"
                }

                Rectangle {
                    id: leftPane
                    objectName: "leftPane"
                    SplitView.minimumWidth: 100
                    SplitView.preferredWidth: 400
                    color: "white"

                    Loader {
                        id: emptyState
                        anchors.fill: parent
                        active: !page.hasRows
                        sourceComponent: Item {
                            function focusImport() { emptyImport.forceActiveFocus() }

                            ColumnLayout {
                                anchors.centerIn: parent
                                spacing: 8

                                Label {
                                    Layout.alignment: Qt.AlignHCenter
                                    text: "No data loaded"
                                    font.bold: true
                                }
                                Label {
                                    Layout.alignment: Qt.AlignHCenter
                                    text: "Click the buttons below to load or generate data"
                                }
                                Button {
                                    id: emptyImport
                                    objectName: "emptyImportData"
                                    Layout.alignment: Qt.AlignHCenter
                                    text: "Import Data"
                                    onClicked: page.importData()
                                }
                                Button {
                                    objectName: "emptyUseCounter"
                                    Layout.alignment: Qt.AlignHCenter
                                    text: "Use Counter"
                                    onClicked: page.useCounter()
                                }
                            }
                        }
                    }

                    Loader {
                        id: dataGrid
                        objectName: "dataGridLoader"
                        anchors.fill: parent
                        active: page.hasRows
                        sourceComponent: DataGrid {
                            objectName: "dataGrid"
                            dataSource: page.table
                        }
                    }

                    Rectangle {
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        anchors.right: parent.right
                        width: 1
                        color: "#C8CACF"
                    }
                }

                Item {
                    id: centrePane
                    objectName: "centrePane"
                    SplitView.minimumWidth: 200
                    SplitView.fillWidth: true

                    Keys.onPressed: {
                        if (event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace) {
                            page.deleteSelectedElement()
                            event.accepted = true
                        }
                    }

                    StubcraftEditorItem {
                        id: editor
                        objectName: "editor"
                        anchors.fill: parent
                        model: app.document.model
                        background: "#F0F0F0"
                        currentRow: dataGrid.item ? dataGrid.item.currentRow : 0
                    }

                    MouseArea {
                        objectName: "contextMenuArea"
                        anchors.fill: parent
                        acceptedButtons: Qt.RightButton
                        onClicked: {
                            var p = mapToItem(editor, mouse.x, mouse.y)
                            editor.selectByPoint(Qt.point(p.x, p.y))
                            editor.forceActiveFocus()
                            var at = mapToItem(null, mouse.x, mouse.y)
                            if (editor.selectedElement)
                                page.showElementContextMenu(Qt.point(at.x, at.y))
                            else
                                page.showNoSelectionContextMenu(Qt.point(at.x, at.y))
                        }
                    }

                    DropArea {
                        id: columnDrop
                        objectName: "columnDropArea"
                        anchors.fill: parent
                        keys: ["stubcraft/column"]
                        onEntered: drag.accepted = drag.getDataAsString("stubcraft/column") !== ""
                        onDropped: {
                            var column = drop.getDataAsString("stubcraft/column")
                            if (!column) {
                                drop.accepted = false
                                return
                            }
                            drop.accept(Qt.CopyAction)
                            page.columnDropped(mapToItem(null, drop.x, drop.y), column)
                        }
                    }

                    BottomRow {
                        objectName: "bottomRow"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 128 + 16
                        pages: page.model && page.model.pageTemplates ? page.model.pageTemplates.items : []
                        currentPage: editor.currentPage
                        onPageChosen: editor.currentPage = index
                    }
                }
            }

            Rectangle {
                objectName: "rightPanel"
                Layout.preferredWidth: 250
                Layout.fillHeight: true
                color: "white"

                Rectangle {
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    width: 1
                    color: "#C8CACF"
                }

                ColumnLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 1
                    spacing: 16

                    SelectedSceneElement {
                        objectName: "elementChooser"
                        Layout.fillWidth: true
                        Layout.topMargin: 16
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        editorItem: editor
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: "#C8CACF"
                    }

                    ScrollView {
                        id: panelScroll
                        objectName: "panelScroll"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                        contentWidth: availableWidth

                        ColumnLayout {
                            x: 16
                            width: panelScroll.availableWidth - 32
                            spacing: 16

                            Loader {
                                objectName: "projectSettingsLoader"
                                Layout.fillWidth: true
                                active: !page.selection
                                visible: active
                                sourceComponent: ColumnLayout {
                                    spacing: 16
                                    Title {
                                        Layout.topMargin: 16
                                        text: "Project Settings"
                                    }
                                    CheckBox {
                                        objectName: "showBackgroundArtwork"
                                        text: "Show background artwork"
                                        syncSource: page.model
                                        syncProperty: "showBackgroundArtwork"
                                    }
                                }
                            }

                            // A place of its own, the same with or without problems, so the
                            // controls below never move as problems come and go; a long list
                            // scrolls inside it.
                            Loader {
                                objectName: "problemsLoader"
                                Layout.fillWidth: true
                                active: !!page.selection
                                visible: active
                                sourceComponent: ColumnLayout {
                                    id: problemsBlock
                                    readonly property bool hasProblems: editor.selectedElementProblems !== ""
                                    spacing: 16
                                    Title {
                                        Layout.topMargin: 16
                                        text: "Problems"
                                        color: problemsBlock.hasProblems ? "#b00" : "#888"
                                    }
                                    ScrollView {
                                        id: problemsScroll
                                        objectName: "problemsArea"
                                        Layout.fillWidth: true
                                        Layout.preferredHeight: 88
                                        Layout.bottomMargin: 16
                                        clip: true
                                        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                                        Label {
                                            objectName: problemsBlock.hasProblems ? "problemsText" : "noProblemsText"
                                            width: problemsScroll.availableWidth
                                            textFormat: Text.PlainText
                                            text: problemsBlock.hasProblems ? editor.selectedElementProblems : "No problems"
                                            color: problemsBlock.hasProblems ? "#b00" : "#888"
                                            font.bold: problemsBlock.hasProblems
                                            wrapMode: Text.Wrap
                                            elide: Text.ElideNone
                                        }
                                    }
                                }
                            }

                            PanelLoader {
                                objectName: "textPanelLoader"
                                typeName: "app::model::TextElement"
                                panel: "RightPanelText.qml"
                                element: page.selection
                                editorItem: editor
                            }
                            PanelLoader {
                                objectName: "barcodePanelLoader"
                                typeName: "app::model::BarcodeElement"
                                panel: "RightPanelBarcode.qml"
                                element: page.selection
                                editorItem: editor
                            }
                            PanelLoader {
                                objectName: "imagePanelLoader"
                                typeName: "app::model::ImageElement"
                                panel: "RightPanelImage.qml"
                                element: page.selection
                                editorItem: editor
                            }
                            PanelLoader {
                                objectName: "commonPanelLoader"
                                typeName: ""
                                panel: "RightPanelCommon.qml"
                                element: page.selection
                                editorItem: editor
                            }
                        }
                    }
                }
            }
        }
    }
}
