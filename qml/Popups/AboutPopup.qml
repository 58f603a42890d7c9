import QtQuick 2.9
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.3
import PellmarUI 2.1

// The About box over its picture, whose corners are drawn round already.
Popup {
    id: popup
    objectName: "aboutPopup"
    modal: true
    focus: true
    anchors.centerIn: parent
    width: backgroundImage.implicitWidth
    height: backgroundImage.implicitHeight
    padding: 0

    background: Image {
        id: backgroundImage
        objectName: "aboutBackground"
        source: "../images/about-background.png"
    }

    PopupTitle {
        x: -10
        y: -40
        text: "About Stubcraft"
    }

    Label {
        objectName: "aboutVersion"
        x: 110
        y: 63
        color: "#4E5562"
        font.pixelSize: 12
        text: "Version %1".arg(app.about.version)
    }

    Title {
        x: 20
        y: 150
        color: "#17181A"
        text: "Batch-fill PDF with spreadsheet data"
    }

    RowLayout {
        x: 20
        y: 403
        width: popup.width - 40
        spacing: 0

        Label {
            objectName: "aboutNotice"
            font.pixelSize: 11
            color: "#17181A"
            text: "Copyright \u00A9 %1".arg(app.about.year)
        }
        Image {
            source: "../images/maker-logo.png"
            sourceSize.width: 16
            sourceSize.height: 16
            Layout.margins: 2
            Layout.leftMargin: 6
        }
        Label {
            font.pixelSize: 11
            color: "#17181A"
            text: "Velloran"
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
