import QtQuick 2.9
import QtQuick.Controls 2.2

// The page shown while no project is open.
StackView {
    id: stack
    objectName: "welcome"
    width: 600
    height: 400
    initialItem: WelcomePage {}

    function reset() { stack.pop(null) }

    pushEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 } }
    pushExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200 } }
    popEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 } }
    popExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200 } }
}
