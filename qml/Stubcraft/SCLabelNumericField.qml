import QtQuick 2.14
import PellmarUI.Composite 2.1

// A numeric field over a value provider: bounds, unit, precision and step come from it.
LabelNumericField {
    id: field

    property QtObject provider: null

    from: provider ? Number(provider.minBound) : 0
    to: provider ? Number(provider.maxBound) : 1
    units: provider ? provider.units : ""
    precision: provider ? provider.precision : 0
    step: provider ? provider.step : 1
    syncSource: provider
    syncProperty: provider ? "value" : ""
    Component.onCompleted: syncValueScale = provider ? provider.scale : 1
}
