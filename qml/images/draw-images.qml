import QtQuick 2.9

// Draws the shell's images and saves them into the working folder. Run by
// make-images.sh; the build only uses the committed PNG files. Corners are drawn round here
// because the software renderer cannot mask a popup's background.
Item {
    id: root
    width: 600
    height: 1000

    readonly property string fontFamily: "DejaVu Sans"
    readonly property color ink: "#17181A"
    readonly property color accent: "#1B6DD1"
    readonly property color edge: "#C9CCD2"
    // An opaque axis-aligned rectangle makes the software renderer grab without an alpha
    // channel, which would fill the round corners black; such rectangles stay a hair translucent.
    readonly property real almostOpaque: 0.999

    // A ticket stub with a barcode on it: the program's mark.
    component Mark: Canvas {
        property color color: root.accent
        onPaint: {
            var c = getContext("2d")
            var w = width, h = height, r = w * 0.12, notch = w * 0.1
            c.reset()
            c.fillStyle = color
            c.beginPath()
            c.moveTo(r, 0)
            c.lineTo(w - r, 0); c.arcTo(w, 0, w, r, r)
            c.lineTo(w, h / 2 - notch); c.arc(w, h / 2, notch, -Math.PI / 2, Math.PI / 2, true)
            c.lineTo(w, h - r); c.arcTo(w, h, w - r, h, r)
            c.lineTo(r, h); c.arcTo(0, h, 0, h - r, r)
            c.lineTo(0, h / 2 + notch); c.arc(0, h / 2, notch, Math.PI / 2, -Math.PI / 2, true)
            c.lineTo(0, r); c.arcTo(0, 0, r, 0, r)
            c.closePath()
            c.fill()
            c.fillStyle = "white"
            var bars = [2, 1, 3, 1, 1, 2, 1, 3, 2, 1, 1, 2]
            var x = w * 0.22, unit = w * 0.028
            for (var i = 0; i < bars.length; ++i) {
                if (i % 2 === 0)
                    c.fillRect(x, h * 0.26, bars[i] * unit, h * 0.48)
                x += bars[i] * unit
            }
        }
    }

    // The About box: mark and name at the top, a row of filled tickets, a footer band.
    Item {
        id: about
        width: 560
        height: 440

        Rectangle {
            anchors.fill: parent
            radius: 8
            border.color: root.edge
            gradient: Gradient {
                GradientStop { position: 0.0; color: "#FFFFFF" }
                GradientStop { position: 0.85; color: "#F2F3F6" }
            }

            Rectangle {
                x: 1
                y: 390
                width: parent.width - 2
                height: 1
                color: "#D5D8DE"
                opacity: root.almostOpaque
            }
        }

        // The footer band keeps the round lower corners of the frame.
        Rectangle {
            x: 1
            y: 391
            width: parent.width - 2
            height: 48
            radius: 7
            color: "#E9EBEF"
            opacity: root.almostOpaque
            Rectangle { width: parent.width; height: 10; color: parent.color }
        }

        Mark {
            x: 24
            y: 26
            width: 72
            height: 72
        }

        Text {
            x: 110
            y: 22
            text: "Stubcraft"
            color: root.ink
            font.family: root.fontFamily
            font.pixelSize: 30
            font.bold: true
        }

        Rectangle {
            x: 20
            y: 120
            width: parent.width - 40
            height: 1
            color: "#E1E2E5"
            opacity: root.almostOpaque
        }

        // Three filled copies of one ticket, fanned out.
        Repeater {
            model: 3
            Item {
                x: 150 + index * 70
                y: 205 + index * 18
                width: 230
                height: 120
                rotation: -8 + index * 6
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: "white"
                    border.color: root.edge
                }
                Mark {
                    x: 14
                    y: 14
                    width: 44
                    height: 44
                    color: ["#8DB4E8", "#5C93DD", root.accent][index]
                }
                Column {
                    x: 72
                    y: 18
                    spacing: 8
                    Repeater {
                        model: 3
                        Rectangle {
                            width: [120, 90, 105][index]
                            height: 8
                            radius: 4
                            color: "#D5D8DE"
                        }
                    }
                }
                Row {
                    x: 14
                    y: 76
                    spacing: 2
                    Repeater {
                        model: [3, 1, 2, 1, 1, 3, 2, 1, 1, 2, 3, 1, 2, 2, 1, 3, 1, 1, 2, 1, 3, 2, 1, 2, 1, 1, 3, 1, 2, 1]
                        Rectangle { width: modelData * 2; height: 30; color: index % 2 === 0 ? root.ink : "transparent" }
                    }
                }
            }
        }
    }

    // The maker's small logo: a "V" in a disc.
    Item {
        id: logo
        y: 450
        width: 32
        height: 32
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "#4E5562"
        }
        Text {
            anchors.centerIn: parent
            text: "V"
            color: "white"
            font.family: root.fontFamily
            font.pixelSize: 20
            font.bold: true
        }
    }

    // The update popup's background: a plain card with the mark faintly in its upper left corner.
    Item {
        id: update
        y: 500
        width: 420
        height: 260
        Rectangle {
            anchors.fill: parent
            radius: 8
            border.color: root.edge
            gradient: Gradient {
                GradientStop { position: 0.0; color: "#FFFFFF" }
                GradientStop { position: 1.0; color: "#F2F3F6" }
            }
        }
        Mark {
            x: 14
            y: 12
            width: 44
            height: 44
            opacity: 0.12
        }
    }

    function save(item, name, next) {
        item.grabToImage(function(result) {
            if (!result.saveToFile(name))
                console.error("could not write " + name)
            next()
        })
    }

    Timer {
        interval: 200
        running: true
        onTriggered: root.save(about, "about-background.png", function() {
            root.save(logo, "maker-logo.png", function() {
                root.save(update, "update-background.png", function() { Qt.quit() })
            })
        })
    }
}
