#include "app/data/xlsx/NumberFormat.h"

#include "toolbox/error/Error.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace app::data::xlsx {

namespace {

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

// A non-negative decimal: digits (no leading zeros; empty for zero) and the number of them that
// stand before the point (may be negative or beyond the digits).
struct Decimal
{
    std::string digits;
    int point = 0;

    // 15 significant digits, as the spreadsheet keeps them.
    static Decimal of(double value)
    {
        Decimal d;
        if (value == 0 || !std::isfinite(value))
            return d;
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
        const std::string text(buffer);
        const auto e = text.find('e');
        d.digits = text.substr(0, 1) + text.substr(2, e - 2);
        d.point = std::stoi(text.substr(e + 1)) + 1;
        d.trim();
        return d;
    }

    void trim()
    {
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        std::size_t lead = 0;
        while (lead < digits.size() && digits[lead] == '0')
            ++lead;
        digits.erase(0, lead);
        point -= int(lead);
        if (digits.empty())
            point = 0;
    }

    bool isZero() const { return digits.empty(); }

    Decimal shifted(int places) const
    {
        Decimal d = *this;
        if (!d.isZero())
            d.point += places;
        return d;
    }

    // Half away from zero at `fraction` digits after the point.
    Decimal rounded(int fraction) const
    {
        Decimal d = *this;
        const long keep = long(d.point) + fraction;
        if (d.isZero() || keep >= long(d.digits.size()))
            return d;
        if (keep < 0)
            return Decimal{};
        const bool up = d.digits[std::size_t(keep)] >= '5';
        d.digits.resize(std::size_t(keep));
        if (up) {
            long i = keep - 1;
            for (; i >= 0; --i) {
                if (d.digits[std::size_t(i)] == '9') {
                    d.digits[std::size_t(i)] = '0';
                } else {
                    ++d.digits[std::size_t(i)];
                    break;
                }
            }
            if (i < 0) {
                d.digits.insert(d.digits.begin(), '1');
                ++d.point;
            }
        }
        d.trim();
        return d;
    }

    QString integerDigits() const
    {
        if (isZero() || point <= 0)
            return {};
        std::string out = digits.substr(0, std::size_t(std::min<long>(point, long(digits.size()))));
        if (point > int(digits.size()))
            out.append(std::size_t(point - int(digits.size())), '0');
        return QString::fromStdString(out);
    }

    QString fractionDigits(int count) const
    {
        QString out;
        for (int i = 0; i < count; ++i) {
            const long at = long(point) + i;
            out += (at >= 0 && at < long(digits.size())) ? QChar(digits[std::size_t(at)]) : QChar('0');
        }
        return out;
    }
};

constexpr qint64 lastSerial = 2958465;  // 9999-12-31
constexpr qint64 msPerDay = 86400000;

const std::array<const char*, 12> monthNames = {"January", "February", "March",     "April",
                                                "May",     "June",     "July",      "August",
                                                "September", "October", "November", "December"};
const std::array<const char*, 7> dayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};

struct CalendarDay
{
    int year = 1900;
    int month = 1;
    int day = 0;
    int weekday = 6;  // 0 = Sunday
};

CalendarDay calendarDay(qint64 serial, bool date1904)
{
    CalendarDay out;
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(serial);
        out.weekday = int((serial + 5) % 7);
    } else {
        // The 1900 calendar counts a 29 February 1900 that never was; weekdays follow its count.
        out.weekday = int((serial + 6) % 7);
        if (serial == 0)
            return out;
        if (serial == 60) {
            out.month = 2;
            out.day = 29;
            return out;
        }
        date = serial < 60 ? QDate(1899, 12, 31).addDays(serial) : QDate(1899, 12, 30).addDays(serial);
    }
    out.year = date.year();
    out.month = date.month();
    out.day = date.day();
    return out;
}

QString padded(qint64 value, int width)
{
    return QString::number(value).rightJustified(width, QChar('0'));
}

[[noreturn]] void fail(const QString& what, const QString& code)
{
    throw toolbox::error::exception(
        QStringLiteral("Number format \"%1\": %2").arg(code, what).toStdString());
}

bool isColour(const QString& tag)
{
    static const QStringList names = {"black", "blue",  "cyan",   "green",
                                      "magenta", "red", "white", "yellow"};
    static const QRegularExpression indexed(QStringLiteral("^color\\s*[0-9]{1,2}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return names.contains(tag.toLower()) || indexed.match(tag).hasMatch();
}

} // namespace

struct NumberFormat::Section
{
    std::vector<Token> tokens;
    Op op = Op::None;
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
        case Op::Less: return v < bound;
        case Op::LessEqual: return v <= bound;
        case Op::Greater: return v > bound;
        case Op::GreaterEqual: return v >= bound;
        case Op::Equal: return v == bound;
        case Op::NotEqual: return v != bound;
        case Op::None: break;
        }
        return true;
    }

    // A section whose condition admits only negative values writes its own sign.
    bool conditionOnlyNegative() const
    {
        return (op == Op::Less && bound <= 0) || ((op == Op::LessEqual || op == Op::Equal) && bound < 0);
    }
};

namespace {

using Section = NumberFormat::Section;

// Reads one [..] tag into the section; `content` is without the brackets.
void readTag(Section& section, const QString& content, const QString& code)
{
    if (content.startsWith(QLatin1Char('$'))) {
        const int dash = content.indexOf(QLatin1Char('-'));
        const QString currency = content.mid(1, dash < 0 ? -1 : dash - 1);
        if (!currency.isEmpty())
            section.tokens.push_back({Kind::Literal, currency, {}, 0, false});
        if (dash < 0)
            return;
        const QString lcid = content.mid(dash + 1);
        const QString lower = lcid.toLower();
        if (lower == QLatin1String("x-sysdate")) {
            section.systemCode = QStringLiteral("F800");
            return;
        }
        if (lower == QLatin1String("x-systime")) {
            section.systemCode = QStringLiteral("F400");
            return;
        }
        static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,8}$"));
        if (!hex.match(lcid).hasMatch())
            fail(QStringLiteral("bad locale [%1]").arg(content), code);
        if (lower == QLatin1String("f400") || lower == QLatin1String("f800"))
            section.systemCode = lcid.toUpper();
        return;
    }
    static const QRegularExpression condition(
        QStringLiteral("^\\s*(<=|>=|<>|<|>|=)\\s*([-+]?[0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?)\\s*$"));
    const auto match = condition.match(content);
    if (match.hasMatch()) {
        if (section.op != Op::None)
            fail(QStringLiteral("two conditions in one section"), code);
        const QString op = match.captured(1);
        section.op = op == "<"    ? Op::Less
                     : op == "<=" ? Op::LessEqual
                     : op == ">"  ? Op::Greater
                     : op == ">=" ? Op::GreaterEqual
                     : op == "="  ? Op::Equal
                                  : Op::NotEqual;
        section.bound = QLocale::c().toDouble(match.captured(2));
        return;
    }
    if (isColour(content))
        return;
    static const QRegularExpression elapsed(QStringLiteral("^(h+|m+|s+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (elapsed.match(content).hasMatch()) {
        const QChar c = content.at(0).toLower();
        const Kind kind = c == 'h' ? Kind::ElapsedHour : c == 'm' ? Kind::ElapsedMinute : Kind::ElapsedSecond;
        section.tokens.push_back({kind, {}, {}, int(std::min(content.size(), 2)), false});
        return;
    }
    fail(QStringLiteral("unsupported [%1]").arg(content), code);
}

int runLength(const QString& code, int at, QChar lower)
{
    int n = 0;
    while (at + n < code.size() && code.at(at + n).toLower() == lower)
        ++n;
    return n;
}

// Splits the code into sections of tokens.
std::vector<Section> tokenize(const QString& code)
{
    std::vector<Section> sections(1);
    auto literal = [&](const QString& text) {
        sections.back().tokens.push_back({Kind::Literal, text, {}, 0, false});
    };
    auto push = [&](Kind kind, int count = 0, QChar ch = {}) {
        sections.back().tokens.push_back({kind, {}, ch, count, false});
    };
    int i = 0;
    const int n = code.size();
    while (i < n) {
        const QChar c = code.at(i);
        const QChar lower = c.toLower();
        if (c == '"') {
            const int end = code.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                fail(QStringLiteral("unterminated quote"), code);
            literal(code.mid(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '\\') {
            if (i + 1 < n)
                literal(code.mid(i + 1, 1));
            i += 2;
        } else if (c == '_') {
            literal(QStringLiteral(" "));
            i += 2;
        } else if (c == '*') {
            i += 2;
        } else if (c == '[') {
            const int end = code.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                fail(QStringLiteral("unterminated ["), code);
            readTag(sections.back(), code.mid(i + 1, end - i - 1), code);
            i = end + 1;
        } else if (c == ';') {
            if (sections.size() == 4)
                fail(QStringLiteral("more than four sections"), code);
            sections.emplace_back();
            ++i;
        } else if (code.midRef(i, 7).compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) {
            push(Kind::General);
            i += 7;
        } else if (code.midRef(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0 ||
                   code.midRef(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            const int length = code.midRef(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0 ? 5 : 3;
            sections.back().tokens.push_back({Kind::AmPm, code.mid(i, length), {}, 0, false});
            i += length;
        } else if (lower == 'e' && i + 1 < n && (code.at(i + 1) == '+' || code.at(i + 1) == '-')) {
            sections.back().tokens.push_back({Kind::Exponent, QString(c), {}, 0, code.at(i + 1) == '+'});
            i += 2;
        } else if (lower == 'y' || lower == 'm' || lower == 'd' || lower == 'h' || lower == 's') {
            const int run = runLength(code, i, lower);
            if (lower == 'y')
                push(Kind::Year, run <= 2 ? 2 : 4);
            else if (lower == 'm')
                push(Kind::Month, std::min(run, 5));
            else if (lower == 'd')
                push(Kind::Day, std::min(run, 4));
            else if (lower == 'h')
                push(Kind::Hour, std::min(run, 2));
            else
                push(Kind::Second, std::min(run, 2));
            i += run;
        } else if (lower == 'e' || lower == 'g' || lower == 'b') {
            fail(QStringLiteral("unsupported code \"%1\"").arg(c), code);
        } else if (c == '0' || c == '#' || c == '?') {
            push(Kind::Digit, 0, c);
            ++i;
        } else if (c == '.') {
            push(Kind::Point);
            ++i;
        } else if (c == ',') {
            push(Kind::Comma);
            ++i;
        } else if (c == '%') {
            push(Kind::Percent);
            ++i;
        } else if (c == '/') {
            push(Kind::Slash);
            ++i;
        } else if (c == '@') {
            push(Kind::At);
            ++i;
        } else {
            literal(QString(c));
            ++i;
        }
    }
    return sections;
}

bool isDateKind(Kind k)
{
    switch (k) {
    case Kind::Year:
    case Kind::Month:
    case Kind::Day:
    case Kind::Hour:
    case Kind::Second:
    case Kind::ElapsedHour:
    case Kind::ElapsedMinute:
    case Kind::ElapsedSecond:
    case Kind::AmPm:
        return true;
    default:
        return false;
    }
}

// In a date section only date codes keep their meaning; "m" is a minute next to hours or
// seconds, and ".0" after seconds shows fractions of a second.
void analyseDate(Section& s)
{
    std::vector<Token> out;
    for (std::size_t i = 0; i < s.tokens.size(); ++i) {
        Token t = s.tokens[i];
        if (t.kind == Kind::Point && !out.empty() &&
            (out.back().kind == Kind::Second || out.back().kind == Kind::ElapsedSecond)) {
            int digits = 0;
            while (i + 1 < s.tokens.size() && s.tokens[i + 1].kind == Kind::Digit && s.tokens[i + 1].ch == '0') {
                ++digits;
                ++i;
            }
            if (digits > 0) {
                t = {Kind::SubSecond, {}, {}, std::min(digits, 3), false};
                s.subSecondDigits = std::max(s.subSecondDigits, t.count);
                out.push_back(t);
                continue;
            }
        }
        if (isDateKind(t.kind) || t.kind == Kind::Literal) {
            if (t.kind == Kind::AmPm)
                s.twelveHour = true;
            out.push_back(t);
            continue;
        }
        const QString text = t.kind == Kind::Digit     ? QString(t.ch)
                             : t.kind == Kind::Point   ? QStringLiteral(".")
                             : t.kind == Kind::Comma   ? QStringLiteral(",")
                             : t.kind == Kind::Percent ? QStringLiteral("%")
                             : t.kind == Kind::Slash   ? QStringLiteral("/")
                             : t.kind == Kind::Exponent ? t.text + (t.plus ? "+" : "-")
                             : t.kind == Kind::At      ? QStringLiteral("@")
                                                       : QStringLiteral("General");
        out.push_back({Kind::Literal, text, {}, 0, false});
    }
    auto neighbour = [&](std::size_t from, int step) -> Kind {
        for (long j = long(from) + step; j >= 0 && j < long(out.size()); j += step)
            if (out[std::size_t(j)].kind != Kind::Literal)
                return out[std::size_t(j)].kind;
        return Kind::Literal;
    };
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i].kind != Kind::Month || out[i].count > 2)
            continue;
        const Kind before = neighbour(i, -1);
        const Kind after = neighbour(i, +1);
        if (before == Kind::Hour || before == Kind::ElapsedHour || after == Kind::Second ||
            after == Kind::ElapsedSecond)
            out[i].kind = Kind::Minute;
    }
    s.tokens = std::move(out);
}

bool contains(const std::vector<int>& places, int index)
{
    return std::find(places.begin(), places.end(), index) != places.end();
}

void asLiteral(Token& t, const QString& text)
{
    t = {Kind::Literal, text, {}, 0, false};
}

// A placeholder outside the number's parts: what it shows for a missing digit.
QString strayDigit(QChar ch)
{
    return ch == '0' ? QStringLiteral("0") : ch == '?' ? QStringLiteral(" ") : QString();
}

bool isDigitLiteral(const Token& t)
{
    if (t.kind == Kind::Digit && t.ch == '0')
        return true;
    return t.kind == Kind::Literal && t.text.size() == 1 && t.text.at(0).isDigit();
}

// Places digits, point, commas and exponent; a slash between placeholders makes a fraction.
void analyseNumber(Section& s)
{
    auto& t = s.tokens;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind == Kind::At)
            s.isText = true;
        else if (t[i].kind == Kind::General)
            s.hasGeneral = true;
        else if (t[i].kind == Kind::Percent)
            ++s.percent;
    }
    int slash = -1;
    int point = -1;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind == Kind::Exponent && s.exponent < 0)
            s.exponent = int(i);
        else if (t[i].kind == Kind::Exponent)
            asLiteral(t[i], t[i].text + (t[i].plus ? "+" : "-"));
        else if (t[i].kind == Kind::Point && point < 0 && s.exponent < 0)
            point = int(i);
        else if (t[i].kind == Kind::Point)
            asLiteral(t[i], QStringLiteral("."));
        else if (t[i].kind == Kind::Slash && slash < 0 && point < 0 && s.exponent < 0)
            slash = int(i);
        else if (t[i].kind == Kind::Slash)
            asLiteral(t[i], QStringLiteral("/"));
    }
    if (slash >= 0) {
        // Groups of placeholders before the slash: whole part and numerator, or numerator alone.
        std::vector<std::vector<int>> groups;
        bool inGroup = false;
        for (int i = 0; i < slash; ++i) {
            if (t[std::size_t(i)].kind == Kind::Digit) {
                if (!inGroup)
                    groups.emplace_back();
                groups.back().push_back(i);
                inGroup = true;
            } else if (t[std::size_t(i)].kind != Kind::Comma) {
                inGroup = false;
            }
        }
        std::size_t j = std::size_t(slash) + 1;
        std::vector<int> denominator;
        QString fixed;
        if (j < t.size() && t[j].kind == Kind::Literal && isDigitLiteral(t[j]) && t[j].text != "0") {
            while (j < t.size() && isDigitLiteral(t[j])) {
                fixed += t[j].kind == Kind::Digit ? QStringLiteral("0") : t[j].text;
                asLiteral(t[j], {});
                ++j;
            }
        } else {
            while (j < t.size() && t[j].kind == Kind::Digit)
                denominator.push_back(int(j++));
        }
        if (!groups.empty() && (!denominator.empty() || !fixed.isEmpty())) {
            s.isFraction = true;
            s.numeratorDigits = groups.back();
            if (groups.size() > 1)
                s.wholeDigits = groups[groups.size() - 2];
            s.denominatorDigits = denominator;
            s.fixedDenominator = fixed.left(9).toLongLong();
            for (std::size_t k = 0; k < t.size(); ++k) {
                const bool used = contains(s.numeratorDigits, int(k)) || contains(s.wholeDigits, int(k)) ||
                                  contains(denominator, int(k));
                if (t[k].kind == Kind::Comma && int(k) > slash)
                    asLiteral(t[k], QStringLiteral(","));
                else if (t[k].kind == Kind::Comma)
                    s.grouping = true, asLiteral(t[k], {});
                else if (t[k].kind == Kind::Digit && !used)
                    asLiteral(t[k], strayDigit(t[k].ch));
                else if (t[k].kind == Kind::Point)
                    asLiteral(t[k], QStringLiteral("."));
            }
            return;
        }
        asLiteral(t[std::size_t(slash)], QStringLiteral("/"));
    }
    const int end = s.exponent >= 0 ? s.exponent : int(t.size());
    const int integerEnd = point >= 0 ? point : end;
    for (int i = 0; i < end; ++i) {
        Token& token = t[std::size_t(i)];
        if (token.kind == Kind::Digit) {
            (i < integerEnd ? s.integerDigits : s.fractionDigits).push_back(i);
            continue;
        }
        if (token.kind != Kind::Comma)
            continue;
        // Between placeholders a comma groups thousands; after the last one it scales by 1000.
        bool digitBefore = false;
        bool digitAfter = false;
        const int zoneStart = i < integerEnd ? 0 : integerEnd;
        const int zoneEnd = i < integerEnd ? integerEnd : end;
        for (int k = zoneStart; k < i; ++k)
            digitBefore = digitBefore || t[std::size_t(k)].kind == Kind::Digit;
        for (int k = i + 1; k < zoneEnd; ++k)
            digitAfter = digitAfter || t[std::size_t(k)].kind == Kind::Digit;
        const int previous = i - 1;
        const bool followsDigit = previous >= 0 && (t[std::size_t(previous)].kind == Kind::Digit ||
                                                    (t[std::size_t(previous)].kind == Kind::Literal && t[std::size_t(previous)].ch == ','));
        if (digitBefore && digitAfter) {
            if (i < integerEnd)
                s.grouping = true;
            asLiteral(token, {});
        } else if (digitBefore && followsDigit) {
            ++s.scaling;
            asLiteral(token, {});
            token.ch = ',';  // marks a scaling comma for the next one
        } else {
            asLiteral(token, QStringLiteral(","));
        }
    }
    if (s.exponent >= 0) {
        for (std::size_t i = std::size_t(s.exponent) + 1; i < t.size() && t[i].kind == Kind::Digit; ++i)
            s.exponentDigits.push_back(int(i));
        for (std::size_t i = std::size_t(s.exponent) + 1 + s.exponentDigits.size(); i < t.size(); ++i)
            if (t[i].kind == Kind::Digit)
                asLiteral(t[i], strayDigit(t[i].ch));
    }
}

void analyse(Section& s)
{
    for (const Token& t : s.tokens)
        s.isDate = s.isDate || isDateKind(t.kind);
    if (s.isDate)
        analyseDate(s);
    else
        analyseNumber(s);
}

// The digits of `whole` written into integer placeholders (left to right token indexes).
void writeInteger(std::vector<QString>& out, const std::vector<Token>& t, const std::vector<int>& places,
                  const QString& whole, bool grouping)
{
    const int total = whole.size();
    const int count = int(places.size());
    auto separator = [&](int position) {
        return grouping && position > 0 && position % 3 == 0 ? QStringLiteral(",") : QString();
    };
    for (int k = 0; k < count; ++k) {
        const int slot = places[std::size_t(count - 1 - k)];  // k-th from the right
        QString text;
        if (k < total)
            text = QString(whole.at(total - 1 - k)) + separator(k);
        else if (t[std::size_t(slot)].ch == '0')
            text = QStringLiteral("0") + separator(k);
        else if (t[std::size_t(slot)].ch == '?')
            text = QStringLiteral(" ");
        if (k == count - 1) {
            QString extra;
            for (int j = 0; j < total - count; ++j)
                extra += QString(whole.at(j)) + separator(total - 1 - j);
            text.prepend(extra);
        }
        out[std::size_t(slot)] = text;
    }
}

void writeFraction(std::vector<QString>& out, const std::vector<Token>& t, const std::vector<int>& places,
                   const QString& digits)
{
    int last = digits.size() - 1;
    while (last >= 0 && digits.at(last) == '0')
        --last;
    for (int j = 0; j < int(places.size()); ++j) {
        const QChar ch = t[std::size_t(places[std::size_t(j)])].ch;
        out[std::size_t(places[std::size_t(j)])] = j <= last ? QString(digits.at(j))
                                                  : ch == '0' ? QStringLiteral("0")
                                                  : ch == '?' ? QStringLiteral(" ")
                                                              : QString();
    }
}

QString joined(const std::vector<Token>& t, std::vector<QString>& out)
{
    QString text;
    for (std::size_t i = 0; i < t.size(); ++i)
        text += t[i].kind == Kind::Literal ? t[i].text : out[i];
    return text;
}

// The closest fraction with a denominator up to `maxDenominator`.
std::pair<qint64, qint64> closestFraction(double x, qint64 maxDenominator)
{
    qint64 bestNum = qint64(std::llround(x));
    qint64 bestDen = 1;
    double bestError = std::fabs(x - double(bestNum));
    for (qint64 den = 2; den <= maxDenominator && bestError > 0; ++den) {
        const qint64 num = qint64(std::llround(x * double(den)));
        const double error = std::fabs(x - double(num) / double(den));
        if (error < bestError) {
            bestError = error;
            bestNum = num;
            bestDen = den;
        }
    }
    return {bestNum, bestDen};
}

QString writeFractionSection(const Section& s, double a)
{
    const auto& t = s.tokens;
    std::vector<QString> out(t.size());
    const bool hasWhole = !s.wholeDigits.empty();
    if (a >= 1e15)
        return NumberFormat::general(a);
    double whole = hasWhole ? std::floor(a) : 0;
    const double part = a - whole;
    qint64 num = 0;
    qint64 den = 1;
    if (s.fixedDenominator > 0) {
        den = s.fixedDenominator;
        num = qint64(std::llround(part * double(den)));
    } else {
        qint64 maxDen = 1;
        for (std::size_t i = 0; i < std::min<std::size_t>(s.denominatorDigits.size(), 4); ++i)
            maxDen *= 10;
        std::tie(num, den) = closestFraction(part, maxDen - 1);
    }
    if (hasWhole && num == den) {
        whole += 1;
        num = 0;
    }
    const qint64 wholeValue = qint64(whole);
    if (hasWhole) {
        writeInteger(out, t, s.wholeDigits, wholeValue == 0 ? QString() : QString::number(wholeValue), s.grouping);
        if (wholeValue == 0 && num == 0)
            out[std::size_t(s.wholeDigits.back())] = QStringLiteral("0");
    }
    const QString denominator = QString::number(den);
    const bool blank = hasWhole && num == 0;  // spaces keep the column of the fraction not shown
    if (!blank)
        writeInteger(out, t, s.numeratorDigits, QString::number(num), false);
    for (int j = 0; j < int(s.denominatorDigits.size()); ++j) {
        // Written from the left; unused '?' places become spaces after it.
        const int slot = s.denominatorDigits[std::size_t(j)];
        out[std::size_t(slot)] = j == 0                              ? denominator
                                 : j < denominator.size()            ? QString()
                                 : t[std::size_t(slot)].ch == '?' ? QStringLiteral(" ")
                                                                     : QString();
    }
    const int blankWidth = int(s.numeratorDigits.size()) + 1 +
                           (s.fixedDenominator > 0 ? denominator.size() : int(s.denominatorDigits.size()));
    QString text;
    bool slashSeen = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind == Kind::Slash && !slashSeen) {
            slashSeen = true;
            if (blank)
                text += QString(blankWidth, ' ');
            else
                text += QStringLiteral("/") + (s.fixedDenominator > 0 ? denominator : QString());
        } else if (blank && (contains(s.numeratorDigits, int(i)) || contains(s.denominatorDigits, int(i)))) {
            continue;
        } else {
            text += t[i].kind == Kind::Literal ? t[i].text : t[i].kind == Kind::Slash ? QStringLiteral("/") : out[i];
        }
    }
    return text;
}

QString writeNumberSection(const Section& s, double a)
{
    if (s.isFraction)
        return writeFractionSection(s, a);
    const auto& t = s.tokens;
    std::vector<QString> out(t.size());
    const int shift = 2 * s.percent - 3 * s.scaling;
    const int fraction = int(s.fractionDigits.size());
    if (s.exponent >= 0) {
        const Decimal value = Decimal::of(a).shifted(shift);
        const int places = int(s.integerDigits.size());
        bool hash = false;
        for (int slot : s.integerDigits)
            hash = hash || t[std::size_t(slot)].ch != '0';
        int power = 0;
        Decimal mantissa;
        if (!value.isZero()) {
            int e = value.point - 1;
            for (int attempt = 0; attempt < 2; ++attempt) {
                if (places == 0)
                    power = e + 1;
                else if (hash && places > 1)
                    power = int(std::floor(double(e) / places)) * places;
                else
                    power = e - (places - 1);
                mantissa = value.shifted(-power).rounded(fraction);
                const int expected = places == 0 ? 0 : e - power + 1;
                if (mantissa.point <= expected || mantissa.isZero())
                    break;
                ++e;  // rounding carried into one more digit
            }
        }
        writeInteger(out, t, s.integerDigits, mantissa.integerDigits(), false);
        writeFraction(out, t, s.fractionDigits, mantissa.fractionDigits(fraction));
        int zeros = 0;
        for (int slot : s.exponentDigits)
            zeros += t[std::size_t(slot)].ch == '0' ? 1 : 0;
        const QString sign = power < 0 ? QStringLiteral("-") : t[std::size_t(s.exponent)].plus ? QStringLiteral("+") : QString();
        out[std::size_t(s.exponent)] = t[std::size_t(s.exponent)].text + sign +
                                       padded(std::abs(power), std::max(zeros, 1));
        for (int slot : s.exponentDigits)
            out[std::size_t(slot)] = QString();
    } else {
        const Decimal value = Decimal::of(a).shifted(shift).rounded(fraction);
        const QString whole = value.integerDigits();
        if (s.integerDigits.empty()) {
            // No integer places: the digits still stand before the point (or the fraction).
            for (std::size_t i = 0; i < t.size(); ++i) {
                if (t[i].kind == Kind::Point || (!s.fractionDigits.empty() && int(i) == s.fractionDigits.front())) {
                    out[i] = whole;
                    break;
                }
            }
        } else {
            writeInteger(out, t, s.integerDigits, whole, s.grouping);
        }
        std::vector<QString> fractionOut(t.size());
        writeFraction(fractionOut, t, s.fractionDigits, value.fractionDigits(fraction));
        for (int slot : s.fractionDigits)
            out[std::size_t(slot)] += fractionOut[std::size_t(slot)];
    }
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind == Kind::Point)
            out[i] += QStringLiteral(".");
        else if (t[i].kind == Kind::Percent)
            out[i] = QStringLiteral("%");
        else if (t[i].kind == Kind::General || t[i].kind == Kind::At)
            out[i] = NumberFormat::general(a);
    }
    return joined(t, out);
}

QString writeDateSection(const Section& s, double a, bool date1904)
{
    const int p = s.subSecondDigits;
    qint64 step = 1;
    for (int i = p; i < 3; ++i)
        step *= 10;
    const qint64 ms = qint64(std::llround(a * double(msPerDay)));
    const qint64 units = (ms + step / 2) / step;  // in 10^-p seconds
    qint64 perSecond = 1;
    for (int i = 0; i < p; ++i)
        perSecond *= 10;
    const qint64 perDay = 86400 * perSecond;
    const qint64 days = units / perDay;
    const qint64 inDay = units % perDay;
    const qint64 seconds = inDay / perSecond;
    const qint64 sub = inDay % perSecond;
    const CalendarDay day = calendarDay(days, date1904);
    const qint64 totalSeconds = units / perSecond;
    bool elapsedHours = false;
    bool elapsedMinutes = false;
    for (const Token& t : s.tokens) {
        elapsedHours = elapsedHours || t.kind == Kind::ElapsedHour;
        elapsedMinutes = elapsedMinutes || t.kind == Kind::ElapsedMinute;
    }
    const int hour = int(seconds / 3600);
    QString text;
    for (const Token& t : s.tokens) {
        switch (t.kind) {
        case Kind::Year:
            text += t.count == 2 ? padded(day.year % 100, 2) : padded(day.year, 4);
            break;
        case Kind::Month:
            if (t.count <= 2)
                text += padded(day.month, t.count);
            else if (t.count == 3)
                text += QString::fromLatin1(monthNames[std::size_t(day.month - 1)]).left(3);
            else if (t.count == 4)
                text += QString::fromLatin1(monthNames[std::size_t(day.month - 1)]);
            else
                text += QString::fromLatin1(monthNames[std::size_t(day.month - 1)]).left(1);
            break;
        case Kind::Day:
            if (t.count <= 2)
                text += padded(day.day, t.count);
            else if (t.count == 3)
                text += QString::fromLatin1(dayNames[std::size_t(day.weekday)]).left(3);
            else
                text += QString::fromLatin1(dayNames[std::size_t(day.weekday)]);
            break;
        case Kind::Hour: {
            int h = hour;
            if (s.twelveHour)
                h = h % 12 == 0 ? 12 : h % 12;
            text += padded(h, t.count);
            break;
        }
        case Kind::Minute:
            text += padded(elapsedMinutes ? totalSeconds / 60 : elapsedHours ? (totalSeconds / 60) % 60 : (seconds / 60) % 60, t.count);
            break;
        case Kind::Second:
            text += padded(seconds % 60, t.count);
            break;
        case Kind::ElapsedHour:
            text += padded(totalSeconds / 3600, t.count);
            break;
        case Kind::ElapsedMinute:
            text += padded(elapsedHours ? (totalSeconds / 60) % 60 : totalSeconds / 60, t.count);
            break;
        case Kind::ElapsedSecond:
            text += padded(elapsedHours || elapsedMinutes ? totalSeconds % 60 : totalSeconds, t.count);
            break;
        case Kind::SubSecond:
            text += QStringLiteral(".") + padded(sub, p).left(t.count);
            break;
        case Kind::AmPm: {
            const bool pm = hour >= 12;
            if (t.text.size() == 3)
                text += pm ? t.text.at(2) : t.text.at(0);
            else
                text += pm ? t.text.mid(3, 2) : t.text.left(2);
            break;
        }
        default:
            text += t.text;
        }
    }
    return text;
}

} // namespace

NumberFormat::NumberFormat() = default;
NumberFormat::~NumberFormat() = default;
NumberFormat::NumberFormat(const NumberFormat&) = default;
NumberFormat& NumberFormat::operator=(const NumberFormat&) = default;

NumberFormat::NumberFormat(const QString& code)
    : m_code(code)
{
    if (code.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0 || code.isEmpty())
        return;
    for (Section& s : tokenize(code)) {
        analyse(s);
        m_sections.push_back(std::make_shared<const Section>(std::move(s)));
    }
}

QString NumberFormat::builtinCode(int id)
{
    switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 5: return QStringLiteral("\"$\"#,##0_);(\"$\"#,##0)");
    case 6: return QStringLiteral("\"$\"#,##0_);[Red](\"$\"#,##0)");
    case 7: return QStringLiteral("\"$\"#,##0.00_);(\"$\"#,##0.00)");
    case 8: return QStringLiteral("\"$\"#,##0.00_);[Red](\"$\"#,##0.00)");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 12: return QStringLiteral("# ?/?");
    case 13: return QStringLiteral("# ?\?/??");
    case 14: return QStringLiteral("mm-dd-yy");
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("m/d/yy h:mm");
    case 37: return QStringLiteral("#,##0 ;(#,##0)");
    case 38: return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39: return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40: return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    case 41: return QStringLiteral("_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)");
    case 42: return QStringLiteral("_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)");
    case 43: return QStringLiteral("_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)");
    case 44: return QStringLiteral("_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)");
    case 45: return QStringLiteral("mm:ss");
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mmss.0");
    case 48: return QStringLiteral("##0.0E+0");
    case 49: return QStringLiteral("@");
    default: return QStringLiteral("General");
    }
}

QString NumberFormat::general(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    const double a = std::fabs(value);
    const Decimal d = Decimal::of(a);
    const QString digits = QString::fromStdString(d.digits);
    if (a >= 1e-9 && d.point <= 15) {
        if (d.point <= 0)
            return sign + QStringLiteral("0.") + QString(-d.point, '0') + digits;
        if (d.point >= digits.size())
            return sign + digits + QString(d.point - digits.size(), '0');
        return sign + digits.left(d.point) + QStringLiteral(".") + digits.mid(d.point);
    }
    const int power = d.point - 1;
    QString mantissa = digits.left(1);
    if (digits.size() > 1)
        mantissa += QStringLiteral(".") + digits.mid(1);
    return sign + mantissa + (power < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) + padded(std::abs(power), 2);
}

DateTime NumberFormat::dateTimeFromSerial(double serial, bool date1904)
{
    const qint64 ms = qint64(std::llround(std::fabs(serial) * double(msPerDay)));
    const CalendarDay day = calendarDay(ms / msPerDay, date1904);
    const qint64 inDay = ms % msPerDay;
    DateTime out;
    out.year = day.year;
    out.month = day.month;
    out.day = day.day;
    out.hour = int(inDay / 3600000);
    out.minute = int(inDay / 60000 % 60);
    out.second = int(inDay / 1000 % 60);
    out.microsecond = int(inDay % 1000) * 1000;
    return out;
}

QString NumberFormat::format(double value, bool date1904, const SpecialDateFormatter& special) const
{
    if (m_sections.empty() || !std::isfinite(value))
        return general(value);
    const std::size_t count = std::min<std::size_t>(m_sections.size(), 3);
    const Section* chosen = nullptr;
    bool minus = false;
    const bool conditional = m_sections[0]->op != Op::None || (count > 1 && m_sections[1]->op != Op::None);
    if (conditional) {
        const Section& first = *m_sections[0];
        if (first.conditionHolds(value)) {
            chosen = &first;
        } else if (count > 1 && m_sections[1]->op != Op::None && m_sections[1]->conditionHolds(value)) {
            chosen = m_sections[1].get();
        } else {
            const std::size_t fallback = (first.op != Op::None && count > 1 && m_sections[1]->op != Op::None) ? 2 : 1;
            if (fallback >= count)
                return general(value);
            chosen = m_sections[fallback].get();
        }
        minus = value < 0 && !chosen->conditionOnlyNegative();
    } else if (count == 1) {
        chosen = m_sections[0].get();
        minus = value < 0;
    } else if (value < 0) {
        chosen = m_sections[1].get();
    } else if (value == 0 && count == 3) {
        chosen = m_sections[2].get();
    } else {
        chosen = m_sections[0].get();
    }
    const Section& s = *chosen;
    const double a = std::fabs(value);
    if (s.tokens.empty())
        return {};
    if (s.isDate) {
        if (a >= double(lastSerial + 1))
            return general(value);
        if (!s.systemCode.isEmpty() && special)
            return special(a == 0 ? DateTime{} : dateTimeFromSerial(a, date1904), s.systemCode);
        return writeDateSection(s, a, date1904);
    }
    if (s.isText && !s.hasGeneral)
        return general(value);
    const QString text = writeNumberSection(s, a);
    return minus ? QStringLiteral("-") + text : text;
}

} // namespace app::data::xlsx
