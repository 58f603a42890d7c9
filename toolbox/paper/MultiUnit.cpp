/*
 * Holds a length as one slot per unit, with NaN marking an empty slot, and converts, compares and
 * reads or writes it as text. With `Multi` false, setting a number empties the other slots; with
 * it true, several units stand side by side. Numbers enter through setNumber, which checks them
 * and makes their unit the current one, `m_unit`. Conversions write nothing back. The stream
 * operators use the text form and so carry its rounding.
 */
#include "toolbox/paper/MultiUnit.h"

#include <QDataStream>
#include <QStringList>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

namespace toolbox::physical {

namespace {

template <typename Number>
constexpr Number unset()
{
    return std::numeric_limits<Number>::quiet_NaN();
}

[[noreturn]] void throwNotParsed(const QString& text)
{
    throw std::runtime_error("multi_unit<> can not be parsed from string " + text.toStdString());
}

// Lets NaN through, because setNumber takes it as the request to empty a slot. The unit is checked
// first, since setNumber uses it as an array index afterwards.
template <typename Number>
void checkSettable(Number number, units::length unit)
{
    if (!units::isLengthUnit(unit))
        throw std::invalid_argument("Not a length unit: " + std::to_string(static_cast<int>(unit)));
    // The text form goes through double: a number beyond its range would be written as "inf".
    if (std::isinf(static_cast<double>(number)))
        throw std::invalid_argument("A length can not be infinite");
}

constexpr std::array<units::length, units::lengthUnitCount> allUnits{
    units::points, units::millimeters, units::centimeters, units::inches};

} // namespace

template <typename Number, bool Multi>
multi_unit<Number, Multi>::multi_unit()
{
    m_numbers.fill(unset<Number>());
}

template <typename Number, bool Multi>
multi_unit<Number, Multi>::multi_unit(Number number, units::length unit)
    : multi_unit()
{
    setNumber(number, unit);
}

// An empty text, one of semicolons only and "null" give an empty value. A lone number such as "10"
// means 10 points and must parse as a whole. In a list the last part for a unit wins: with
// `Multi`, "5_mm;7_mm" ends as 7 mm.
template <typename Number, bool Multi>
multi_unit<Number, Multi> multi_unit<Number, Multi>::fromString(const QString& text)
{
    multi_unit result;
    if (text == QLatin1String("null"))
        return result;

    const QStringList parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return result;

    if (parts.size() == 1 && !text.contains(QLatin1Char('_'))) {
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            throwNotParsed(text);
        result.setNumber(number, units::points);
        return result;
    }

    if (!Multi && parts.size() > 1) {
        throw std::runtime_error(
            "multi_unit<> with 'exclusive' mode can not have more than one value, got " + text.toStdString());
    }

    for (const QString& part : parts) {
        const QStringList pieces = part.split(QLatin1Char('_'), Qt::SkipEmptyParts);
        if (pieces.isEmpty())
            throwNotParsed(text);

        bool ok = false;
        // Unreadable text gives 0 here and passes the check below. "nan" does not pass; setNumber
        // would take it as emptying the unit.
        double number = pieces[0].toDouble(&ok);
        // Overflow comes back as infinity; a file must never hold a length it cannot read back.
        if (!std::isfinite(number))
            throwNotParsed(text);
        if (!ok)
            number = 0.0;  // a number with a unit is not validated: "abc_mm" is 0 mm
        const units::length unit = pieces.size() > 1 ? units::parseUnitName(pieces[1]) : units::points;
        result.setNumber(number, unit);
    }
    return result;
}

template <typename Number, bool Multi>
QString multi_unit<Number, Multi>::toString() const
{
    if (isEmpty())
        return QStringLiteral("null");

    const auto part = [this](units::length unit) {
        // Six significant digits are written, so 1234.5678 becomes 1234.57 and does not read back
        // exactly.
        return QString::number(static_cast<double>(m_numbers[unit]), 'g', 6) + QLatin1Char('_')
            + units::lengthToString(unit);
    };

    if (!Multi)
        return part(unit());

    QString text;
    for (units::length u : allUnits) {
        if (!holds(u))
            continue;
        text += part(u);
        // Each unit but inches is followed by a semicolon, so a value without inches ends in one;
        // fromString skips the empty part this leaves.
        if (u != units::inches)
            text += QLatin1Char(';');
    }
    return text;
}

template <typename Number, bool Multi>
bool multi_unit<Number, Multi>::isEmpty() const
{
    for (Number n : m_numbers) {
        if (!std::isnan(n))
            return false;
    }
    return true;
}

template <typename Number, bool Multi>
units::length multi_unit<Number, Multi>::unit() const
{
    return static_cast<units::length>(m_unit);
}

template <typename Number, bool Multi>
bool multi_unit<Number, Multi>::holds(units::length unit) const
{
    return units::isLengthUnit(unit) && !std::isnan(m_numbers[unit]);
}

template <typename Number, bool Multi>
Number multi_unit<Number, Multi>::number(units::length unit) const
{
    return units::isLengthUnit(unit) ? m_numbers[unit] : unset<Number>();
}

// A number stored in the target unit is returned as it is, with no conversion rounding. Otherwise
// an exclusive value converts from its one unit, a multi value from the first held unit in
// getBestConversionSource's order. An empty value gives NaN.
template <typename Number, bool Multi>
Number multi_unit<Number, Multi>::valueIn(units::length target) const
{
    if (!units::isLengthUnit(target))
        throw std::invalid_argument("Not a length unit: " + std::to_string(static_cast<int>(target)));
    if (holds(target))
        return m_numbers[target];
    if (!Multi) {
        if (!holds(unit()))
            return unset<Number>();
        return m_numbers[m_unit] * units::getConversion(unit(), target);
    }
    for (units::length source : units::getBestConversionSource(target)) {
        if (holds(source))
            return m_numbers[source] * units::getConversion(source, target);
    }
    return unset<Number>();
}

template <typename Number, bool Multi>
Number multi_unit<Number, Multi>::toPoints() const
{
    if (holds(units::points))
        return m_numbers[units::points];
    if (!holds(unit()))
        return unset<Number>();
    // Indexed by the numeric value of the unit, so the order of the factors must match
    // units::length. 25.4 mm gives 25.4 * 72 / 25.4 = 72 points.
    static constexpr std::array<long double, units::lengthUnitCount> pointsPerUnit{
        1.0L, 72.0L / 25.4L, 72.0L / 2.54L, 72.0L};
    return m_numbers[m_unit] * static_cast<Number>(pointsPerUnit[m_unit]);
}

template <typename Number, bool Multi>
void multi_unit<Number, Multi>::setNumber(Number number, units::length unit)
{
    checkSettable(number, unit);
    // NaN empties the slot. If it was the current unit, the first held one in the order of
    // `allUnits` takes over: after setting 1 inch and then 10 mm, emptying millimeters makes
    // inches current. With nothing left the unit is none.
    if (std::isnan(number)) {
        m_numbers[unit] = unset<Number>();
        if (m_unit == unit) {
            m_unit = units::none;
            for (units::length u : allUnits) {
                if (holds(u)) {
                    m_unit = u;
                    break;
                }
            }
        }
        return;
    }
    if (!Multi)
        m_numbers.fill(unset<Number>());
    m_numbers[unit] = number;
    m_unit = unit;
}

template <typename Number, bool Multi>
void multi_unit<Number, Multi>::clear()
{
    m_numbers.fill(unset<Number>());
    m_unit = units::none;
}

// Each unit held by both sides must satisfy the predicate: {10 mm, 1 in} is not less than {20 mm,
// 1 in}, as 1 < 1 fails. With no shared unit the other value is converted: 1 inch against 20 mm
// compares 1 with about 0.79. An empty side gives false.
template <typename Number, bool Multi>
template <typename Predicate>
bool multi_unit<Number, Multi>::compare(const multi_unit& other, Predicate predicate) const
{
    if (isEmpty() || other.isEmpty())
        return false;

    bool compared = false;
    for (units::length u : {units::points, units::millimeters, units::centimeters}) {
        if (holds(u) && other.holds(u)) {
            if (!predicate(m_numbers[u], other.m_numbers[u]))
                return false;
            compared = true;
        }
    }
    if (holds(units::inches) && other.holds(units::inches))
        return predicate(m_numbers[units::inches], other.m_numbers[units::inches]);
    if (compared)
        return true;

    // No unit in common: compare in this value's unit. The converted numbers are not kept, so
    // a comparison leaves both values (and their text forms) as they were.
    return predicate(valueIn(unit()), other.valueIn(unit()));
}

// Numbers are compared exactly, without a tolerance. Multi values must hold the same units, so 1
// inch and 25.4 mm differ; exclusive ones are compared after conversion. Two empty values are
// equal, although compare returns false for them.
template <typename Number, bool Multi>
bool multi_unit<Number, Multi>::operator==(const multi_unit& other) const
{
    if (Multi) {
        for (units::length u : allUnits) {
            if (holds(u) != other.holds(u))
                return false;
            if (holds(u) && m_numbers[u] != other.m_numbers[u])
                return false;
        }
        return true;
    }
    if (isEmpty() || other.isEmpty())
        return isEmpty() && other.isEmpty();
    return compare(other, std::equal_to<Number>());
}

template <typename Number, bool Multi>
bool multi_unit<Number, Multi>::operator<(const multi_unit& other) const
{
    return compare(other, std::less<Number>());
}

template <typename Number, bool Multi>
QDataStream& operator<<(QDataStream& stream, const multi_unit<Number, Multi>& value)
{
    return stream << value.toString();
}

// A failed read leaves the value empty, as it is assigned only after a full parse. Bad text both
// sets ReadCorruptData and throws, so callers must expect either sign.
template <typename Number, bool Multi>
QDataStream& operator>>(QDataStream& stream, multi_unit<Number, Multi>& value)
{
    value.clear();
    QString text;
    stream >> text;
    if (stream.status() != QDataStream::Ok)
        return stream;
    try {
        value = multi_unit<Number, Multi>::fromString(text);
    } catch (...) {
        stream.setStatus(QDataStream::ReadCorruptData);
        throw;
    }
    return stream;
}

// The member definitions live in this source file, so code elsewhere can link only against the
// types listed here; another number type needs its own lines.
template class multi_unit<long double, false>;
template class multi_unit<long double, true>;
template QDataStream& operator<<(QDataStream&, const multi_unit<long double, false>&);
template QDataStream& operator<<(QDataStream&, const multi_unit<long double, true>&);
template QDataStream& operator>>(QDataStream&, multi_unit<long double, false>&);
template QDataStream& operator>>(QDataStream&, multi_unit<long double, true>&);

} // namespace toolbox::physical

namespace toolbox::paper {

QString universalToString(const universal_t& value)
{
    return value.toString();
}

universal_t universalFromString(const QString& text)
{
    return universal_t::fromString(text);
}

QString multiToString(const multi_t& value)
{
    return value.toString();
}

multi_t multiFromString(const QString& text)
{
    return multi_t::fromString(text);
}

// False when either side is empty, so an empty value sorts neither before nor after another.
bool universalLessThan(const universal_t& a, const universal_t& b)
{
    return a < b;
}

bool universalEquals(const universal_t& a, const universal_t& b)
{
    return a == b;
}

bool multiLessThan(const multi_t& a, const multi_t& b)
{
    return a < b;
}

bool multiEquals(const multi_t& a, const multi_t& b)
{
    return a == b;
}

} // namespace toolbox::paper
