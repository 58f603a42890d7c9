import QtQuick 2.15
import PellmarUI 2.1 as P

// The number entry of the numeric fields. Shows `value` with `precision` decimals; `value` is
// syncSource[syncProperty] times `syncValueScale` when a sync source is set, else a number of
// its own. A number the user enters (Return, leaving the field, Up/Down by `step`) is clamped
// to [from, to] and rounded to `precision`; a changed one is written back divided by the scale.
P.TextField {
    id: input

    property real value: 0
    property real from: -1e12
    property real to: 1e12
    property int precision: 2
    property real step: 1
    property real syncValueScale: 1
    property var numberSource: null
    property string numberProperty: ""
    readonly property bool numberSynced: numberSource !== null && numberSource !== undefined && numberProperty !== ""
    readonly property var numberSourceValue: numberSynced ? numberSource[numberProperty] : undefined

    signal edited()

    function shown(number) {
        return isNaN(number) ? "" : Number(number).toFixed(Math.max(0, precision))
    }
    function showValue() {
        text = shown(value)
    }
    function showSource() {
        if (numberSynced)
            value = Number(numberSourceValue) * syncValueScale
        showValue()
    }
    function commit(number) {
        if (isNaN(number) || !isFinite(number)) {
            showValue()
            return
        }
        number = Math.min(to, Math.max(from, number))
        number = Number(number.toFixed(Math.max(0, precision)))
        if (numberSynced) {
            var current = Number(numberSource[numberProperty]) * syncValueScale
            if (shown(current) !== shown(number))
                numberSource[numberProperty] = number / syncValueScale
            showSource()
        } else {
            value = number
            showValue()
        }
        edited()
    }

    horizontalAlignment: TextInput.AlignRight
    validator: DoubleValidator { locale: "C"; notation: DoubleValidator.StandardNotation }
    onNumberSourceValueChanged: showSource()
    onSyncValueScaleChanged: showSource()
    onValueChanged: showValue()
    onPrecisionChanged: showValue()
    Component.onCompleted: showSource()
    onEditingFinished: {
        if (!userEdited)
            return
        userEdited = false
        commit(parseFloat(text))
    }
    Keys.onUpPressed: commit(value + step)
    Keys.onDownPressed: commit(value - step)
}
