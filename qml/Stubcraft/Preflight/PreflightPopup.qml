import QtQuick 2.14
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.3
import PellmarUI 2.1
import "../../Popups"
import ".."

// The problems of a preflight (or, with `postflight`, of a generation). "Show Problem" hands the
// current entry to the caller's highlightElementAndRow(row, page, elementIndex).
Popup {
    id: popup
    objectName: "preflightPopup"

    property var problems: null
    property var caller: null
    property bool postflight: false

    readonly property int count: problems ? problems.rowCount() : 0

    function showProblem() {
        close()
        if (count === 0 || list.currentIndex < 0 || !caller)
            return
        var item = list.currentItem
        caller.highlightElementAndRow(item.problemRow, item.problemPage, item.problemElement)
    }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: parent ? parent.width - 300 : 600
    height: parent ? parent.height - 200 : 400
    padding: 0

    background: Rectangle {
        color: "white"
        radius: 8

        PopupTitle {
            objectName: "popupTitle"
            x: 0
            y: -35
            text: popup.postflight ? "Problems Detected" : "Project Validation Result"
        }
    }

    contentItem: Item {
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 0

            Label {
                objectName: "noProblems"
                visible: popup.count === 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: "No problems detected"
            }

            PreflightDelegate {
                objectName: "problemsHeader"
                visible: popup.count > 0
                header: true
                Layout.fillWidth: true
            }
            Rectangle {
                visible: popup.count > 0
                Layout.fillWidth: true
                height: 1
                color: "#E1E2E5"
            }
            ListView {
                id: list
                objectName: "problemsList"
                visible: popup.count > 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                focus: true
                model: popup.problems
                currentIndex: popup.count > 0 ? 0 : -1
                ScrollBar.vertical: ScrollBar {}

                delegate: PreflightDelegate {
                    objectName: "problem" + index
                    width: list.width
                    current: ListView.isCurrentItem
                    problemRow: model.row
                    problemPage: model.page
                    problemColumn: model.column
                    problemText: model.problem
                    property int problemElement: model.elementIndex
                    onClicked: {
                        list.currentIndex = index
                        list.forceActiveFocus()
                    }
                    onDoubleClicked: {
                        list.currentIndex = index
                        popup.showProblem()
                    }
                }

                Keys.onReturnPressed: popup.showProblem()
                Keys.onEnterPressed: popup.showProblem()
            }

            FooterButtons {
                Layout.topMargin: 16
                acceptButton.objectName: "showProblemButton"
                acceptButton.text: "Show Problem"
                acceptButton.implicitHeight: 32
                acceptButton.enabled: popup.count > 0
                rejectButton.objectName: "closeButton"
                rejectButton.text: "Close"
                rejectButton.implicitHeight: 32
                onAccepted: popup.showProblem()
                onRejected: popup.close()
            }
        }
    }
}
