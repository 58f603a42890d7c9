import QtQuick 2.14
import QtQuick.Layouts 1.3

// Loads one property panel while the selected element is of its type ("" = any element). The
// panel sees only elements of that type, also while a change of selection swaps the panels.
Loader {
    id: loader

    property string typeName: ""
    property string panel: ""
    property var element: null
    property var editorItem: null

    function fits(candidate) {
        return !!candidate && (typeName === "" || candidate.typeName() === typeName)
    }

    Layout.fillWidth: true
    active: fits(element)
    visible: active
    source: active ? panel : ""
    onLoaded: {
        item.editor = Qt.binding(function() { return loader.editorItem })
        item.element = Qt.binding(function() { return loader.fits(loader.element) ? loader.element : null })
    }
}
