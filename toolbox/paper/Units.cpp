/*
 * Answers questions about length units from fixed tables of names, conversion factors and
 * preferred conversion sources. Each table is indexed directly by a unit's numeric value, so its
 * rows must keep the enum order 0 to 3. A unit outside that range is stopped before the lookup:
 * the conversion functions throw, while the naming functions return an empty text.
 */
#include "toolbox/paper/Units.h"

#include <stdexcept>
#include <string>

namespace toolbox::physical::units {

namespace {

struct unitNames
{
    const char* shortName;
    const char* longName;
};

constexpr std::array<unitNames, lengthUnitCount> names{{
    {"pt", "points"},
    {"mm", "millimeters"},
    {"cm", "centimeters"},
    {"in", "inches"},
}};

// Has to run before a table is indexed: units::none is 5, which lies past the end of a four-row
// table.
void checkUnit(length unit)
{
    if (!isLengthUnit(unit))
        throw std::invalid_argument("Not a length unit: " + std::to_string(static_cast<int>(unit)));
}

using conversionTable = std::array<std::array<long double, lengthUnitCount>, lengthUnitCount>;

// Rows are the source unit, columns the target. Each factor is set directly, not chained through
// another unit: 1 in gives exactly 72 pt, while going through 25.4 mm would give 72.0000084.
conversionTable makeConversionTable()
{
    // The decimals are the double values widened, as stored documents were computed with them;
    // the reciprocals are then taken in long double.
    const long double ptPerMm = static_cast<double>(2.834646);
    const long double ptPerCm = static_cast<double>(28.34646);
    const long double mmPerIn = static_cast<double>(25.4);
    const long double cmPerIn = static_cast<double>(2.54);

    conversionTable t{};
    t[points] = {1.0L, 1.0L / ptPerMm, 1.0L / ptPerCm, 1.0L / 72.0L};
    t[millimeters] = {ptPerMm, 1.0L, 1.0L / 10.0L, 1.0L / mmPerIn};
    t[centimeters] = {ptPerCm, 10.0L, 1.0L, 1.0L / cmPerIn};
    t[inches] = {72.0L, mmPerIn, cmPerIn, 1.0L};
    return t;
}

} // namespace

long double getConversion(length from, length to)
{
    checkUnit(from);
    checkUnit(to);
    static const conversionTable table = makeConversionTable();
    return table[from][to];
}

const std::array<length, 3>& getBestConversionSource(length unit)
{
    checkUnit(unit);
    // No row lists its own unit. The table is static, so the returned reference stays valid after
    // the call.
    static const std::array<std::array<length, 3>, lengthUnitCount> sources{{
        {inches, centimeters, millimeters},
        {centimeters, points, inches},
        {millimeters, points, inches},
        {points, centimeters, millimeters},
    }};
    return sources[unit];
}

QString lengthToString(length unit)
{
    return isLengthUnit(unit) ? QString::fromLatin1(names[unit].shortName) : QString();
}

QString lengthToLongString(length unit)
{
    return isLengthUnit(unit) ? QString::fromLatin1(names[unit].longName) : QString();
}

length parseUnitName(const QString& name)
{
    for (int unit = 0; unit < lengthUnitCount; ++unit) {
        if (name == QLatin1String(names[unit].shortName) || name == QLatin1String(names[unit].longName))
            return static_cast<length>(unit);
    }
    throw std::runtime_error("Incorrect size units specified (" + name.toStdString() + ")");
}

} // namespace toolbox::physical::units
