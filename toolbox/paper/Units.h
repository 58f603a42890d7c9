#pragma once

#include <QMetaType>
#include <QString>

#include <array>

namespace toolbox::physical::units {

// Length units. The values are stored in documents and settings, so they never change.
enum length : int {
    points = 0,
    millimeters = 1,
    centimeters = 2,
    inches = 3,
    none = 5,  // inside a paper length: the value holds no length
};

// Units 0 to 3 are real units; anything else (none included) is not.
constexpr int lengthUnitCount = 4;
constexpr bool isLengthUnit(int unit) { return unit >= 0 && unit < lengthUnitCount; }

// The factor that turns a number in `from` into a number in `to` (millimetres: 2.834646 points,
// not 72 / 25.4). A unit to itself is 1. Throws std::invalid_argument for a unit outside 0 to 3.
long double getConversion(length from, length to);

// The units from which a missing number in `unit` is best computed, most preferred first.
// Throws std::invalid_argument for a unit outside 0 to 3.
const std::array<length, 3>& getBestConversionSource(length unit);

// Short name: "pt", "mm", "cm", "in"; an empty text for any other value.
QString lengthToString(length unit);

// Long name: "points", "millimeters", "centimeters", "inches"; an empty text for any other value.
QString lengthToLongString(length unit);

// Accepts the short and the long names, case-sensitive. Anything else throws std::runtime_error
// "Incorrect size units specified (<name>)".
length parseUnitName(const QString& name);

} // namespace toolbox::physical::units

Q_DECLARE_METATYPE(toolbox::physical::units::length)
