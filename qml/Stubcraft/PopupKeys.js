.pragma library

// Return on a popup presses its default button (`press`), but a focused text field keeps its
// Return: it takes the typed value there.
function pressDefault(event, focused, press) {
    if (focused && focused.cursorPosition !== undefined) {
        event.accepted = false
        return
    }
    press()
}
