#pragma once

// The parsed form of a number format, shared by its parser and its writer; not for other users.

#include "app/data/xlsx/NumberFormat.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <vector>

namespace app::data::xlsx {

namespace detail {

enum class Kind {
    Literal,
    Digit,     // ch: '0', '#' or '?'
    Point,
    Comma,
    Percent,
    Exponent,  // text: "E" or "e"; plus: the sign is always shown
    Slash,
    General,
    At,
    Year,      // count: 2 or 4
    Month,     // count: 1 to 5
    Minute,    // count: 1 or 2
    Day,       // count: 1 to 4
    Hour,      // count: 1 or 2
    Second,    // count: 1 or 2
    ElapsedHour,
    ElapsedMinute,
    ElapsedSecond,
    AmPm,      // text: as written, "AM/PM" or "A/P" in any case
    SubSecond, // count: 1 to 3 digits
};

struct Token
{
    Kind kind = Kind::Literal;
    QString text;
    QChar ch;
    int count = 0;
    bool plus = false;
};

enum class Op { None, Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };

inline bool contains(const std::vector<int>& places, int index)
{
    return std::find(places.begin(), places.end(), index) != places.end();
}

} // namespace detail

struct NumberFormat::Section
{
    std::vector<detail::Token> tokens;
    detail::Op op = detail::Op::None;
    double bound = 0;
    QString systemCode;
    bool isDate = false;
    bool isText = false;     // holds @
    bool hasGeneral = false;
    bool twelveHour = false;
    int subSecondDigits = 0;
    // Number layout.
    int percent = 0;
    int scaling = 0;
    bool grouping = false;
    std::vector<int> integerDigits;
    std::vector<int> fractionDigits;
    int exponent = -1;
    std::vector<int> exponentDigits;
    // Fractions: whole part (may be empty), numerator, denominator placeholders or a fixed one.
    bool isFraction = false;
    std::vector<int> wholeDigits;
    std::vector<int> numeratorDigits;
    std::vector<int> denominatorDigits;
    qint64 fixedDenominator = 0;

    bool conditionHolds(double v) const
    {
        switch (op) {
        case detail::Op::Less: return v < bound;
        case detail::Op::LessEqual: return v <= bound;
        case detail::Op::Greater: return v > bound;
        case detail::Op::GreaterEqual: return v >= bound;
        case detail::Op::Equal: return v == bound;
        case detail::Op::NotEqual: return v != bound;
        case detail::Op::None: break;
        }
        return true;
    }

    // A section whose condition admits only negative values writes its own sign.
    bool conditionOnlyNegative() const
    {
        return (op == detail::Op::Less && bound <= 0) ||
               ((op == detail::Op::LessEqual || op == detail::Op::Equal) && bound < 0);
    }
};

namespace detail {

// The sections of `code`, each analysed. Throws toolbox::error::exception as NumberFormat's
// constructor documents.
std::vector<NumberFormat::Section> parseSections(const QString& code);

} // namespace detail

} // namespace app::data::xlsx
