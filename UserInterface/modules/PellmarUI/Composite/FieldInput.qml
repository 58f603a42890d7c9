import QtQuick 2.15

// The number entry of a composite numeric field: range, precision, step, scale and sync source
// are the field's own, and an edit is the field's edit.
NumericInput {
    property Item field: null

    from: field.from
    to: field.to
    precision: field.precision
    step: field.step
    syncValueScale: field.syncValueScale
    numberSource: field.syncSource
    numberProperty: field.syncProperty
    onEdited: field.edited()
}
