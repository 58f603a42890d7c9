import QtQuick 2.14
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.3
import PellmarUI 2.1

// The buttons at the foot of a popup, on the right: the one that acts, then the one that closes
// without acting. Name, text and size them through acceptButton and rejectButton.
RowLayout {
    id: footer

    property alias acceptButton: accept
    property alias rejectButton: reject

    signal accepted()
    signal rejected()

    Layout.alignment: Qt.AlignRight
    spacing: 8

    Button {
        id: accept
        DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        onClicked: footer.accepted()
    }
    Button {
        id: reject
        DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        onClicked: footer.rejected()
    }
}
