import QtQuick 2.9
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.3
import PellmarUI 2.1

// The update check and its result, following the presenter's status. Opening it while nothing
// was checked yet starts a check; its end tells the presenter the popup went.
Popup {
    id: popup
    objectName: "updatePopup"
    modal: true
    focus: true
    anchors.centerIn: parent
    width: backgroundImage.implicitWidth
    height: backgroundImage.implicitHeight
    padding: 0

    readonly property var updates: app.updates
    readonly property string status: updates ? updates.status : "unknown"
    readonly property var look: ({
        "checking": { title: "Checking for Updates", body: checkingBody, button: "Cancel" },
        "free": { title: "Update Found", body: foundBody, button: "Yes" },
        "error": { title: "Error Checking Updates", body: errorBody, button: "Close" },
        "none": { title: "You Are Up To Date", body: upToDateBody, button: "OK" },
        "unknown": { title: "", body: null, button: "" }
    })
    readonly property var current: look[status] || look["unknown"]

    function accept() {
        if (status === "free")
            mainWindow.openWebPage(updates.urlUpdate)
        popup.close()
    }

    function later() {
        updates.later()
        popup.close()
    }

    Component.onCompleted: {
        if (updates && updates.status === "unknown")
            updates.startChecking()
    }
    Component.onDestruction: {
        if (updates)
            updates.close()
    }

    background: Image {
        id: backgroundImage
        source: "../images/update-background.png"
    }

    component BodyLabel: Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        color: "#17181A"
        font.pixelSize: 12
        wrapMode: Text.WordWrap
        elide: Text.ElideNone
    }

    Component {
        id: checkingBody
        ColumnLayout {
            spacing: 12
            ProgressBar {
                indeterminate: true
                Layout.alignment: Qt.AlignHCenter
            }
            BodyLabel { text: "Please wait while we check for a newer version" }
        }
    }

    Component {
        id: foundBody
        ColumnLayout {
            spacing: 6
            BodyLabel {
                font.bold: true
                text: "%1 %2 is available".arg(popup.updates.appName).arg(popup.updates.versionNew)
            }
            BodyLabel { text: "Your version is %2".arg(popup.updates.versionCurrent) }
            BodyLabel { text: "Best of all, this update is free for you!" }
            BodyLabel { text: "Would you like to see details of this version?" }
        }
    }

    Component {
        id: errorBody
        ColumnLayout {
            BodyLabel {
                objectName: "updateError"
                textFormat: Text.PlainText
                text: popup.updates.error
            }
        }
    }

    Component {
        id: upToDateBody
        ColumnLayout {
            spacing: 6
            BodyLabel {
                font.bold: true
                text: "Congratulations!"
            }
            BodyLabel { text: "You're using the latest version of %1".arg(popup.updates.appName) }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        Title {
            objectName: "updateTitle"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            color: "#17181A"
            text: popup.current.title
        }

        Loader {
            objectName: "updateBody"
            Layout.fillWidth: true
            Layout.preferredHeight: item ? item.implicitHeight : 0
            Layout.topMargin: 8
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            sourceComponent: popup.current.body
        }

        Item {
            Layout.fillHeight: true
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 32
            Layout.bottomMargin: 8
            spacing: 8

            Button {
                objectName: "updateFirstButton"
                text: popup.current.button
                implicitWidth: 100
                implicitHeight: 32
                focus: true
                onClicked: popup.accept()
            }
            Button {
                objectName: "updateLaterButton"
                text: "Later"
                implicitWidth: 100
                implicitHeight: 32
                visible: popup.status === "free"
                onClicked: popup.later()
            }
        }
    }
}
