pragma Singleton
import QtQuick 2.15

// The colours and fonts of the user interface.
QtObject {
    readonly property color gBackgroundColor: "#f3f3f3"
    readonly property color gPanelColor: "#ffffff"
    readonly property color gTextColor: "#1e1e1e"
    readonly property color gSecondaryTextColor: "#666666"
    readonly property color gDisabledTextColor: "#a3a3a3"
    readonly property color gBorderColor: "#c6c6c6"
    readonly property color gAccentColor: "#2a66c9"
    readonly property color gSelectionBackgroundColor: "#2a66c9"
    readonly property color gSelectionTextColor: "#ffffff"
    readonly property color gButtonFocusedHoveredBackgroundColor: "#3d78d8"
    readonly property color gButtonFocusedPressedBackgroundColor: "#1f55ad"
    readonly property color gErrorColor: "#c42b1c"
    readonly property color gWarningColor: "#d97c00"
    readonly property int fontPixelSize: 13
    readonly property int titlePixelSize: 15

    // The first of `names` installed on the system, else the application's own family.
    function availableFontName(names) {
        var families = Qt.fontFamilies();
        for (var i = 0; names && i < names.length; ++i) {
            if (families.indexOf(names[i]) >= 0)
                return names[i];
        }
        return Qt.application.font.family;
    }
}
