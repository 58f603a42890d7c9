import QtQuick 2.14
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.3
import PellmarUI 2.1
import PellmarUI.Composite 2.1
import "../Popups"

// Edits a copy of the element's colour (or background colour) in CMYK and RGB, kept in step,
// with an optional spot colour name; the element changes only on OK.
Popup {
    id: popup
    objectName: "colorPopup"

    property var element: null
    property bool backgroundColor: false

    property var cmyk: [0, 0, 0, 1]
    property var rgb: [0, 0, 0]
    property bool rgbMode: true
    property string spot: ""
    property bool duplicate: false
    property string errorText: ""
    property var existing: null
    // Set while fields are written from the model, so that nothing is recomputed from them.
    property bool updating: false

    function colorMap() {
        return {
            "type": rgbMode ? "rgb" : "cmyk",
            "spot": spot.trim(),
            "components": rgbMode ? rgb.slice() : cmyk.slice()
        }
    }

    function showValues() {
        updating = true
        var c = [cyanField, magentaField, yellowField, blackField]
        for (var i = 0; i < 4; ++i)
            c[i].value = cmyk[i] * 100
        var r = [redField, greenField, blueField]
        for (var j = 0; j < 3; ++j)
            r[j].value = rgb[j] * 100
        updating = false
    }

    function numbers(list, count) {
        var out = []
        for (var i = 0; i < count; ++i) {
            var n = list && i < list.length ? Number(list[i]) : 0
            out.push(isNaN(n) ? 0 : Math.min(1, Math.max(0, n)))
        }
        return out
    }

    function rgbEdited(index, value) {
        if (updating)
            return
        var next = rgb.slice()
        next[index] = value / 100
        rgb = next
        cmyk = numbers(app.colorConverter.rgb2cmyk(rgb), 4)
        rgbMode = true
        showValues()
        checkSpot()
    }

    function cmykEdited(index, value) {
        if (updating)
            return
        var next = cmyk.slice()
        next[index] = value / 100
        cmyk = next
        rgb = numbers(app.colorConverter.cmyk2rgb(cmyk), 3)
        rgbMode = false
        showValues()
        checkSpot()
    }

    // The spot check's answer, or null when there is nothing to report.
    function spotClash() {
        if (spot.trim() === "")
            return null
        var result = app.checkIfSpotColorIsUnique(element, colorMap())
        return result && result.error !== undefined ? result : null
    }

    function checkSpot() {
        var clash = spotClash()
        duplicate = clash !== null
        errorText = clash ? clash.error : ""
        existing = clash ? clash.existing : null
    }

    function commit(map) {
        app.setElementColor(element, map, backgroundColor)
        close()
    }

    function useExisting() {
        var clash = spotClash()
        if (clash)
            commit(clash.existing)
        else
            close()
    }

    Component.onCompleted: {
        var map = element ? (backgroundColor ? element.qmlBackgroundColor : element.qmlColor) : null
        if (map && map.type === "rgb") {
            rgb = numbers(map.components, 3)
            cmyk = numbers(app.colorConverter.rgb2cmyk(rgb), 4)
            rgbMode = true
        } else if (map) {
            cmyk = numbers(map.components, 4)
            rgb = numbers(app.colorConverter.cmyk2rgb(cmyk), 3)
            rgbMode = false
        }
        spot = map && map.spot ? String(map.spot) : ""
        spotField.text = spot
        showValues()
        checkSpot()
    }

    modal: true
    focus: true
    anchors.centerIn: parent
    width: 500
    // The sliders scroll when the window is small; the buttons stay on the popup.
    height: Math.min(content.implicitHeight + buttons.implicitHeight + 40,
                     parent ? parent.height - 100 : content.implicitHeight + buttons.implicitHeight + 40)
    padding: 0

    background: Rectangle {
        color: "white"
        radius: 8

        PopupTitle {
            x: 0
            y: -35
            text: "Select Color"
        }
    }

    component ComponentField: SliderNumericField {
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        units: "%"
        from: 0
        to: 100
        precision: 1
        step: 10
    }

    contentItem: Item {
        ScrollView {
            id: scroller
            objectName: "colorScroll"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: buttons.top
            anchors.bottomMargin: 20
            clip: true
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
            ScrollBar.vertical.policy: scroller.contentHeight > scroller.availableHeight
                                       ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded

            ColumnLayout {
                id: content
                width: scroller.availableWidth
                spacing: 8

                Rectangle {
                    objectName: "swatch"
                    Layout.fillWidth: true
                    Layout.margins: 20
                    height: 48
                    radius: 8
                    border.width: 2
                    border.color: "#DDD"
                    color: Qt.rgba(popup.rgb[0], popup.rgb[1], popup.rgb[2], 1)
                }

                ComponentField {
                    id: cyanField
                    objectName: "cyan"
                    title: "Cyan"
                    onEdited: popup.cmykEdited(0, value)
                }
                ComponentField {
                    id: magentaField
                    objectName: "magenta"
                    title: "Magenta"
                    onEdited: popup.cmykEdited(1, value)
                }
                ComponentField {
                    id: yellowField
                    objectName: "yellow"
                    title: "Yellow"
                    onEdited: popup.cmykEdited(2, value)
                }
                ComponentField {
                    id: blackField
                    objectName: "black"
                    title: "Black"
                    onEdited: popup.cmykEdited(3, value)
                }
                ComponentField {
                    id: redField
                    objectName: "red"
                    Layout.topMargin: 16
                    title: "Red"
                    onEdited: popup.rgbEdited(0, value)
                }
                ComponentField {
                    id: greenField
                    objectName: "green"
                    title: "Green"
                    onEdited: popup.rgbEdited(1, value)
                }
                ComponentField {
                    id: blueField
                    objectName: "blue"
                    title: "Blue"
                    onEdited: popup.rgbEdited(2, value)
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    Layout.topMargin: 16
                    spacing: 0

                    Label {
                        Layout.preferredWidth: 75
                        text: "Spot color"
                    }
                    TextField {
                        id: spotField
                        objectName: "spotName"
                        Layout.fillWidth: true
                        placeholderText: "spot color name, if any"
                        onTextChanged: {
                            if (popup.spot === text)
                                return
                            popup.spot = text
                            popup.checkSpot()
                        }
                    }
                }

                Label {
                    objectName: "spotError"
                    visible: popup.duplicate
                    // A width of its own: the wrapped height must not depend on the popup's.
                    Layout.preferredWidth: popup.width - 40
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    color: "red"
                    wrapMode: Text.WordWrap
                    elide: Text.ElideNone
                    textFormat: Text.PlainText
                    text: popup.errorText
                }
            }
        }

        RowLayout {
            id: buttons
            objectName: "colorButtons"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 20
            spacing: 8

            Button {
                objectName: "cancelButton"
                Layout.preferredWidth: 140
                text: "Cancel"
                onClicked: popup.close()
            }
            Button {
                objectName: "okButton"
                Layout.preferredWidth: 140
                text: popup.duplicate ? "Use This Color" : "OK"
                onClicked: popup.commit(popup.colorMap())
            }
            Button {
                objectName: "useExistingButton"
                Layout.preferredWidth: 140
                visible: popup.duplicate
                text: "Use Existing Color"
                onClicked: popup.useExisting()
            }
        }
    }
}
