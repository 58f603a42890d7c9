import QtQuick 2.14
import PellmarUI.Composite 2.1

// A numeric field over a value provider: bounds, unit, precision and step come from it. A whole
// number shows no unit, no decimals and steps by one.
LabelNumericField {
    id: field

    property QtObject provider: null
    property bool wholeNumber: false

    from: provider ? Number(provider.minBound) : 0
    to: provider ? Number(provider.maxBound) : 1
    units: provider && !wholeNumber ? provider.units : ""
    precision: provider && !wholeNumber ? provider.precision : 0
    step: provider && !wholeNumber ? provider.step : 1
    syncSource: provider
    syncProperty: provider ? "value" : ""
    Component.onCompleted: syncValueScale = provider ? provider.scale : 1
}
