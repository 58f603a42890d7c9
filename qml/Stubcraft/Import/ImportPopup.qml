import QtQuick 2.14
import QtQuick.Layouts 1.3
import QtQuick.Window 2.2
import "../PopupKeys.js" as PopupKeys
import QtQuick.Controls 2.15
import PellmarUI 2.1 as P
import "../../Popups"
import ".."

// The imported table as a preview with the importer's options; "Import" makes it the project's
// table in one undo step.
Popup {
    id: popup
    objectName: "importPopup"

    property var importer
    property var model
    // Read through the importer's getter: it rebuilds a preview that an option made stale.
    readonly property var table: importer ? importer.table : null
    readonly property bool hasData: table ? table.count > 0 : false
    readonly property var issues: importer ? importer.issues : []

    function accept() {
        if (popup.hasData && popup.importer.pushDataIntoModel(popup.model))
            popup.close()
    }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 0
    width: parent ? parent.width - 100 : 600
    height: parent ? parent.height - 150 : 400
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0

    background: Rectangle {
        color: "white"
        radius: 8
    }

    PopupTitle {
        y: -35
        text: "Import Data"
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16
        // Holds the keys while no field does: Return imports, as the default button.
        focus: true
        Keys.onReturnPressed: PopupKeys.pressDefault(event, Window.activeFocusItem, function() { popup.accept() })
        Keys.onEnterPressed: PopupKeys.pressDefault(event, Window.activeFocusItem, function() { popup.accept() })

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 16

            Rectangle {
                objectName: "importPreview"
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: "transparent"
                radius: 8
                border.width: 1
                border.color: "#C8CACF"

                Item {
                    anchors.fill: parent
                    anchors.margins: 2
                    clip: true
                    visible: popup.hasData

                    DataGrid {
                        objectName: "importGrid"
                        anchors.fill: parent
                        dataSource: popup.hasData ? popup.table : null
                        dragEnabled: false
                    }
                }

                P.Label {
                    objectName: "importNoData"
                    anchors.fill: parent
                    anchors.margins: 16
                    visible: !popup.hasData
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.WordWrap
                    elide: Text.ElideNone
                    text: "It looks like the file contains no data or we were not able to load them.\nConsider trying a different data format or options on the right"
                }
            }

            ScrollView {
                id: optionsScroll
                Layout.preferredWidth: 200
                Layout.fillHeight: true
                clip: true
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                contentWidth: availableWidth

                ColumnLayout {
                    width: optionsScroll.availableWidth
                    spacing: 16

                    P.Title {
                        text: "%1 Options".arg(popup.importer ? popup.importer.id : "")
                    }
                    Loader {
                        id: options
                        objectName: "importOptions"
                        Layout.fillWidth: true
                        source: popup.importer ? "ImportOptions_%1.qml".arg(popup.importer.id) : ""
                        onLoaded: item.importer = popup.importer
                    }
                    // What the import changed or could not read: padded or cut rows, a NUL, a
                    // text that was no UTF-8.
                    ColumnLayout {
                        objectName: "importIssues"
                        Layout.fillWidth: true
                        spacing: 8
                        visible: popup.issues.length > 0

                        P.Title { text: "Issues" }
                        Repeater {
                            model: popup.issues
                            P.Label {
                                Layout.fillWidth: true
                                wrapMode: Text.Wrap
                                elide: Text.ElideNone
                                color: "#b00"
                                textFormat: Text.PlainText
                                text: modelData
                            }
                        }
                    }
                }
            }
        }

        FooterButtons {
            acceptButton.objectName: "importButton"
            acceptButton.text: "Import"
            acceptButton.enabled: popup.hasData
            rejectButton.objectName: "importCancelButton"
            rejectButton.text: "Cancel"
            onAccepted: popup.accept()
            onRejected: popup.close()
        }
    }
}
