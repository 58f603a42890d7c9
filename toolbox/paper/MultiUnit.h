#pragma once

#include "toolbox/paper/Units.h"

#include <QMetaType>
#include <QString>

#include <array>

class QDataStream;

namespace toolbox::physical {

// A length that carries its unit. A plain value: copies share nothing.
//
// `Multi` false (`toolbox::paper::universal_t`): holds one number, in its own unit, or nothing.
// `Multi` true (`toolbox::paper::multi_t`): holds the same length in any subset of the four units;
// its own unit is the unit last read or set. The caller that sets several units keeps them
// consistent.
//
// Numbers are indexed by unit; an unset unit is NaN. Numbers are always finite.
//
// Text form: "<number>_<short unit name>" with six significant digits, such as "51.9918_mm", or
// "null" for the empty value. A multi_t writes each held unit in the order pt, mm, cm, in, with a
// ";" after every part except inches ("10_mm;1_cm;"). Reading accepts short and long unit names,
// "null", an empty text, and a bare number meaning points; see fromString.
//
// Comparison: two values compare on the units both hold; with no unit in common the right-hand
// value is converted to the left-hand value's unit (getConversion), so ordering across units is
// exact only up to the conversion factors. Comparing never changes either value.
template <typename Number, bool Multi>
class multi_unit
{
public:
    using number_type = Number;
    static constexpr bool multipleUnits = Multi;

    // The empty value: no unit, no numbers.
    multi_unit();

    // `number` in `unit`. A NaN number gives the empty value. Throws std::invalid_argument for a
    // unit outside 0 to 3 or a number that is infinite or beyond the range of double (it could
    // not be read back from its text form).
    multi_unit(Number number, units::length unit);

    // Parses the text form. Throws std::runtime_error with one of these texts:
    //  - "multi_unit<> can not be parsed from string <text>": a bare number (one part, no "_")
    //    that is not a number, any number that is not finite ("inf", "nan", "1e999_mm"), or a
    //    part with no number at all ("_");
    //  - "Incorrect size units specified (<name>)": a unit name that is not known;
    //  - "multi_unit<> with 'exclusive' mode can not have more than one value, got <text>":
    //    several ";"-separated parts for a universal_t.
    // A number part that is not a number but has a unit ("abc_mm") reads as 0. Numbers pass
    // through double precision.
    static multi_unit fromString(const QString& text);

    // The text form ("null" when empty). Always parses back with fromString.
    QString toString() const;

    bool isEmpty() const;

    // The value's own unit; units::none when empty.
    units::length unit() const;

    bool holds(units::length unit) const;

    // The number held in `unit`, NaN when the value does not hold it.
    Number number(units::length unit) const;

    // The length in `unit`: the number held in it, else converted with getConversion from the own
    // unit (universal_t) or from the first held unit of getBestConversionSource(unit) (multi_t).
    // NaN when empty. Throws std::invalid_argument for a unit outside 0 to 3.
    Number valueIn(units::length unit) const;

    // The length in points: the points number, else the own unit's number converted with the
    // exact 72 pt = 25.4 mm = 2.54 cm = 1 in (unlike getConversion's 2.834646 pt per mm).
    // NaN when empty.
    Number toPoints() const;

    // Sets the number in `unit` and makes `unit` the own unit. A universal_t drops any other
    // unit; a multi_t keeps the others. A NaN number removes `unit` instead. Throws as the
    // constructor does.
    void setNumber(Number number, units::length unit);

    // Back to the empty value.
    void clear();

    // universal_t: both empty, or equal after conversion (10 mm equals 1 cm).
    // multi_t: every unit unset in both or equal in both; no conversion (10 mm differs from 1 cm).
    bool operator==(const multi_unit& other) const;
    bool operator!=(const multi_unit& other) const { return !(*this == other); }

    // False when either side is empty; otherwise as described above the class.
    bool operator<(const multi_unit& other) const;

private:
    template <typename Predicate>
    bool compare(const multi_unit& other, Predicate predicate) const;

    int m_unit = units::none;
    std::array<Number, units::lengthUnitCount> m_numbers;
};

// The text form as one QString.
template <typename Number, bool Multi>
QDataStream& operator<<(QDataStream& stream, const multi_unit<Number, Multi>& value);

// Reads a QString and parses it. A text that does not parse sets the stream's status to
// ReadCorruptData, leaves `value` empty and throws fromString's std::runtime_error.
template <typename Number, bool Multi>
QDataStream& operator>>(QDataStream& stream, multi_unit<Number, Multi>& value);

extern template class multi_unit<long double, false>;
extern template class multi_unit<long double, true>;

} // namespace toolbox::physical

namespace toolbox::paper {

namespace units = physical::units;

using universal_t = physical::multi_unit<long double, false>;
using multi_t = physical::multi_unit<long double, true>;

// The same operations as free functions, as the type registration uses them.
QString universalToString(const universal_t& value);
universal_t universalFromString(const QString& text);  // throws as fromString
QString multiToString(const multi_t& value);
multi_t multiFromString(const QString& text);  // throws as fromString
bool universalLessThan(const universal_t& a, const universal_t& b);
bool universalEquals(const universal_t& a, const universal_t& b);
bool multiLessThan(const multi_t& a, const multi_t& b);
bool multiEquals(const multi_t& a, const multi_t& b);

} // namespace toolbox::paper

Q_DECLARE_METATYPE(toolbox::paper::universal_t)
Q_DECLARE_METATYPE(toolbox::paper::multi_t)
