import QtQuick 2.14
import QtQuick.Controls 2.15
import PellmarUI 2.1 as P

// The element chooser: "–" and the elements of the shown page; follows the editor's selection.
P.ComboBox {
    id: chooser

    property var editorItem: null
    // The elements behind the entries after "–".
    property var elements: []

    function typeLabel(element) {
        switch (element.typeName()) {
        case "app::model::TextElement": return "Text"
        case "app::model::BarcodeElement": return "Barcode"
        case "app::model::ImageElement": return "Image"
        }
        return "Element"
    }

    function pageElements() {
        var ed = editorItem
        var pages = ed && ed.model && ed.model.pageTemplates ? ed.model.pageTemplates.items : []
        var template = ed && ed.currentPage >= 0 && ed.currentPage < pages.length ? pages[ed.currentPage] : null
        return template ? template.items : []
    }

    function rebuild() {
        var list = pageElements()
        var names = ["\u2013"]
        for (var i = 0; i < list.length; ++i)
            names.push('%1 for "%2"'.arg(typeLabel(list[i])).arg(list[i].column))
        elements = list
        model = names
        showSelection()
    }

    function showSelection() {
        var selected = editorItem ? editorItem.selectedElement : null
        currentIndex = selected ? elements.indexOf(selected) + 1 : 0
    }

    onActivated: {
        if (editorItem)
            editorItem.selectedElement = index > 0 ? elements[index - 1] : null
        showSelection()
    }

    Component.onCompleted: rebuild()

    Connections {
        target: chooser.editorItem
        function onSelectedElementChanged() { Qt.callLater(chooser.rebuild) }
        function onCurrentPageChanged() { Qt.callLater(chooser.rebuild) }
        function onElementsChanged() { Qt.callLater(chooser.rebuild) }
    }
}
