// The scene's popup queue and its one-shot delay. Imported once, by MainWindow.qml, whose
// popup host (`popup`) and root (`mainWindow`) these functions use.

var delayTimer = null;

// Runs `cb` once after `delayTime` ms. Calls made while the timer runs restart it, and every
// callback connected meanwhile runs at that one firing.
function delay(delayTime, cb) {
    if (!delayTimer)
        delayTimer = Qt.createQmlObject("import QtQuick 2.9; Timer {}", popup, "delayTimer");
    if (!delayTimer) {
        console.error("failed to make a timer, running the code later");
        Qt.callLater(cb);
        return;
    }
    delayTimer.interval = delayTime;
    delayTimer.repeat = false;
    var release = function() {
        delayTimer.triggered.disconnect(cb);
        delayTimer.triggered.disconnect(release);
    };
    delayTimer.triggered.connect(cb);
    delayTimer.triggered.connect(release);
    delayTimer.restart();
}

function setMenuEnabled(enabled) {
    if (app.window && app.window.menu)
        app.window.menu.enabled = enabled;
}

// One popup at a time; later requests wait in order.
var popups = {
    shown: false,
    waiting: [],

    updateBusy: function() {
        mainWindow.popupBusy = this.shown || this.waiting.length > 0;
    },

    next: function() {
        if (!this.shown && this.waiting.length > 0) {
            var request = this.waiting.shift();
            this.show(request[0], request[1]);
        }
        this.updateBusy();
    },

    show: function(qml, params) {
        if (this.shown) {
            this.waiting.push([qml, params]);
            this.updateBusy();
            return;
        }
        var queue = this;
        var component = Qt.createComponent(Qt.resolvedUrl(qml));
        if (!component) {
            console.error("Unable to load qml component '" + qml + "'");
            this.next();
            return;
        }
        if (component.status === Component.Error) {
            console.error("Error:" + component.errorString());
            this.next();
            return;
        }
        var object = component.createObject(popup, params || {});
        if (!object) {
            console.error("Unable to create object based on component '" + qml + "'");
            this.next();
            return;
        }
        this.shown = true;
        this.updateBusy();
        setMenuEnabled(false);

        var quitting = false;
        var onHostDestroyed = function() { quitting = true; };
        popup.Component.destruction.connect(onHostDestroyed);
        object.closed.connect(function() {
            if (quitting)
                return;
            popup.opacity = 0;
            popup.Component.destruction.disconnect(onHostDestroyed);
            object.destroy();
            delay(50, function() {
                popup.visible = false;
                popup.panel = undefined;
                setMenuEnabled(true);
                queue.shown = false;
                queue.next();
            });
        });
        object.enter = enterTransition.createObject(object);
        object.exit = exitTransition.createObject(object);

        popup.panel = object;
        object.visible = true;
        popup.opacity = 1;
        popup.visible = true;
        // The keys go to the popup at once, not to whatever the page had focused.
        if (object.forceActiveFocus)
            object.forceActiveFocus();
    }
};
