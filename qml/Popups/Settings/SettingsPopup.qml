import QtQuick 2.9
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.3
import PellmarUI 2.1
import ".."

// The settings, one page per group. Pages read and stage through `cache`; only OK writes, and
// it writes back every value a page read, so a setting that was unset is stored with the
// default the page showed.
Popup {
    id: popup
    objectName: "settingsPopup"
    modal: true
    focus: true
    anchors.centerIn: parent
    width: 600
    height: parent ? parent.height - 200 : 400
    padding: 0
    margins: 0

    property var pages: [
        { title: "General", qml: "PageGeneral.qml" },
        { title: "Saving", qml: "PageSaving.qml" },
        { title: "Updates", qml: "PageUpdateChecker.qml" }
    ]

    property QtObject cache: QtObject {
        property var values: ({})

        function get(name, def) {
            if (values.hasOwnProperty(name))
                return values[name]
            var value = app.settings.get(name, def)
            values[name] = value
            return value
        }
        function set(name, val) {
            values[name] = val
        }
        function commit() {
            for (var name in values)
                app.settings.set(name, values[name])
        }
    }

    background: Rectangle {
        color: "white"
        radius: 8
    }

    PopupTitle {
        x: 0
        y: -35
        text: "Stubcraft Settings"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScrollView {
            id: scroll
            objectName: "settingsScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            leftPadding: 24
            rightPadding: 24
            clip: true
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
            // Shown whenever pages lie below the fold: a small window must not hide one unseen.
            ScrollBar.vertical.policy: scroll.contentHeight > scroll.availableHeight
                                       ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded

            GridLayout {
                width: scroll.availableWidth
                flow: GridLayout.TopToBottom
                rows: popup.pages.length
                columnSpacing: 16

                Repeater {
                    model: popup.pages
                    Title {
                        text: modelData.title
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        Layout.preferredWidth: 156
                        Layout.topMargin: 32
                        Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                    }
                }

                Repeater {
                    model: popup.pages
                    Loader {
                        Layout.topMargin: 32
                        Layout.bottomMargin: 32
                        Layout.fillWidth: true
                        // Given as an initial property, so the page has it when it reads its keys.
                        Component.onCompleted: setSource(modelData.qml, { "settings": popup.cache })
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: "#E1E2E5"
        }

        DialogButtonBox {
            Layout.alignment: Qt.AlignRight
            Layout.margins: 24
            Layout.preferredHeight: 32
            alignment: Qt.AlignRight
            spacing: 8
            padding: 0
            background: null

            Button {
                objectName: "settingsOk"
                text: "OK"
                implicitWidth: 96
                implicitHeight: 32
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
            Button {
                objectName: "settingsCancel"
                text: "Cancel"
                implicitWidth: 96
                implicitHeight: 32
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }

            onAccepted: {
                popup.cache.commit()
                popup.close()
            }
            onRejected: popup.close()
        }
    }
}
