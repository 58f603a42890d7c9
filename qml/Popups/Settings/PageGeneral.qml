import QtQuick 2.9
import QtQuick.Layouts 1.3
import PellmarUI 2.1

// The unit of lengths in the panels.
ColumnLayout {
    id: page
    objectName: "pageGeneral"
    spacing: 16

    property var settings
    // Filling the controls is no change of the user's.
    property bool ready: false

    readonly property var units: ["points", "mm", "cm", "inches"]

    RowLayout {
        Layout.fillWidth: true
        Label {
            text: "Units of measurement"
            Layout.fillWidth: true
        }
        ComboBox {
            id: measurement
            objectName: "measurementBox"
            implicitWidth: 150
            model: page.units
            onCurrentIndexChanged: {
                if (page.ready && currentIndex >= 0)
                    page.settings.set("measurement", page.units[currentIndex])
            }
        }
    }

    Component.onCompleted: {
        // The runtime's own default unit: Measurement reads it while the key is unset.
        var stored = String(settings.get("measurement", app.settings.Measurement))
        var index = units.indexOf(stored)
        // A name that is none of the list shows the unit the panels use instead of it.
        if (index < 0)
            index = units.indexOf(app.settings.measurementInForce())
        measurement.currentIndex = Math.max(0, index)
        ready = true
    }
}
