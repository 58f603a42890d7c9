import QtQuick 2.14
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.3
import PellmarUI 2.1

// Runs the generation of `pdf` while it is shown: progress, Cancel, then the error, or the
// result's notice (a cancelled run wrote no file) and the problems of the run (through the
// caller's postflight).
Popup {
    id: popup
    objectName: "generatePdfPopup"

    property string pdf: ""
    // Held for the popup's life, so the engine keeps the running operation.
    property var operation: null
    property var caller: null

    function finished() {
        close()
        var result = operation ? operation.result : null
        if (!result)
            return
        if (!result.ok) {
            Ui.showErrorMessage(result.title, result.description, undefined)
            return
        }
        if (result.notice)
            Ui.showInformationMessage("PDF generation cancelled", result.notice, undefined)
        if (typeof result.problems !== "function")
            return
        var problems = result.problems()
        if (problems && problems.rowCount() > 0 && caller)
            caller.postflight(problems)
    }

    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: 400
    height: column.implicitHeight + 64
    padding: 32

    background: Rectangle {
        color: "white"
        radius: 8
    }

    Component.onCompleted: {
        operation = app.generate(pdf)
        if (!operation) {
            Qt.callLater(popup.close)
            return
        }
        operation.finished.connect(popup.finished)
        operation.start()
    }

    contentItem: ColumnLayout {
        id: column
        spacing: 16

        Label {
            objectName: "operationTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: popup.operation && popup.operation.title !== "" ? popup.operation.title : "Generating PDF..."
        }
        ProgressBar {
            objectName: "progressBar"
            Layout.fillWidth: true
            implicitHeight: 16
            from: 0
            to: 1
            value: popup.operation ? popup.operation.progress : 0
            indeterminate: popup.operation ? popup.operation.continuous : false
        }
        Button {
            objectName: "cancelButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Cancel"
            onClicked: {
                if (popup.operation)
                    popup.operation.cancel()
            }
        }
    }
}
