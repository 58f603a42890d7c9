import QtQuick 2.9
import QtQuick.Layouts 1.3
import PellmarUI 2.1

// Update notifications. A beta build always looks for betas, so its beta box is fixed.
ColumnLayout {
    id: page
    objectName: "pageUpdateChecker"
    spacing: 16

    property var settings
    property bool ready: false

    readonly property bool betaBuild: app.about.betaVersion

    // Stored booleans come back as numbers or texts from a text store.
    function flag(value) {
        if (typeof value === "string") {
            var text = value.trim().toLowerCase()
            return text === "true" || (text !== "" && !isNaN(Number(text)) && Number(text) !== 0)
        }
        return !!value
    }

    CheckBox {
        id: notify
        objectName: "notifyUpdatesBox"
        text: "Notify about updates"
        Layout.topMargin: 4
        onCheckedChanged: {
            if (page.ready)
                page.settings.set("CheckForUpdates", checked)
        }
    }

    CheckBox {
        id: betas
        objectName: "betaUpdatesBox"
        text: "Including beta versions"
        enabled: notify.checked && !page.betaBuild
        onCheckedChanged: {
            if (page.ready && !page.betaBuild)
                page.settings.set("CheckForUpdatesIncludingBetas", checked)
        }
    }

    Component.onCompleted: {
        notify.checked = flag(settings.get("CheckForUpdates", true))
        var storedBetas = flag(settings.get("CheckForUpdatesIncludingBetas", false))
        betas.checked = betaBuild ? true : storedBetas
        ready = true
    }
}
