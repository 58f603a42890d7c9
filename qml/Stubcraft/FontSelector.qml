import QtQuick 2.14
import QtQuick.Layouts 1.3

// Font family and style of a text element. A family the system lacks stays listed as the
// element's own, as the last entry. Choosing a family asks for setFont (one undo step for family
// and style); choosing a style sets it directly.
ColumnLayout {
    id: selector

    property var target: null
    property var editor: null
    property bool showing: false
    property var families: []
    property var styles: []

    signal setFont(string family, string style)

    function toArray(list) {
        var out = []
        for (var i = 0; list && i < list.length; ++i)
            out.push(list[i])
        return out
    }

    function show() {
        if (!target || !editor)
            return
        showing = true
        var family = target.fontFamily
        var list = toArray(editor.fonts)
        if (list.indexOf(family) < 0)
            list.push(family)
        families = list
        fontRow.model = list
        fontRow.currentIndex = list.indexOf(family)
        styles = toArray(editor.fontStyles(family))
        styleRow.model = styles
        styleRow.currentIndex = styles.indexOf(target.fontStyle)
        showing = false
    }

    function chooseFamily(index) {
        if (showing || !target || index < 0 || index >= families.length)
            return
        var family = families[index]
        if (family === target.fontFamily)
            return
        var current = styleRow.currentIndex >= 0 ? styles[styleRow.currentIndex] : target.fontStyle
        var next = toArray(editor.fontStyles(family))
        var style = editor.fontStyleFor(family, current)
        showing = true
        styles = next
        styleRow.model = next
        styleRow.currentIndex = next.indexOf(style)
        showing = false
        setFont(family, style)
    }

    function chooseStyle(index) {
        if (showing || !target || index < 0 || index >= styles.length)
            return
        if (styles[index] !== target.fontStyle)
            target.fontStyle = styles[index]
    }

    spacing: 16
    enabled: !!target
    onTargetChanged: show()
    Component.onCompleted: show()

    Connections {
        target: selector.target
        function onFontFamilyChanged() { selector.show() }
        function onFontStyleChanged() { selector.show() }
    }

    ComboBoxRow {
        id: fontRow
        objectName: "fontFamily"
        Layout.fillWidth: true
        name: "Font"
        leftWidth: 50
        tooltips: true
        onActivated: selector.chooseFamily(index)
    }
    ComboBoxRow {
        id: styleRow
        objectName: "fontStyle"
        Layout.fillWidth: true
        name: "Style"
        leftWidth: 50
        tooltips: true
        onActivated: selector.chooseStyle(index)
    }
}
