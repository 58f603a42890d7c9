/*
 * Turns the text of a number format code into sections whose tokens have settled roles. Control
 * starts in parseSections: tokenize walks the code once from left to right, starts a new section
 * at each ";" and hands bracketed tags to readTag; analyse then treats each section as a date or
 * as a number. The second stage exists because some characters depend on their surroundings: "m"
 * may be a month or a minute, and a comma may group, scale or be plain text. Format errors are
 * thrown in the first stage, before any section is analysed.
 */
#include "app/data/xlsx/NumberFormatSection.h"

#include "toolbox/error/Error.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace app::data::xlsx {

using namespace detail;

namespace {

using Section = NumberFormat::Section;


[[noreturn]] void fail(const QString& what, const QString& code)
{
    // Both texts go into one arg() call, which fills the places in a single pass. With chained
    // calls, a format code that itself holds "%" and a digit could be taken for a place marker.
    throw toolbox::error::exception(
        QStringLiteral("Number format \"%1\": %2").arg(code, what).toStdString());
}

bool isColour(const QString& tag)
{
    static const QStringList names = {"black", "blue",  "cyan",   "green",
                                      "magenta", "red", "white", "yellow"};
    // One or two digits are accepted without a range check, so "Color 5" and "color99" both count
    // as colours.
    static const QRegularExpression indexed(QStringLiteral("^color\\s*[0-9]{1,2}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return names.contains(tag.toLower()) || indexed.match(tag).hasMatch();
}


// Reads one [..] tag into the section; `content` is without the brackets.
void readTag(Section& section, const QString& content, const QString& code)
{
    if (content.startsWith(QLatin1Char('$'))) {
        // The first dash splits currency from locale: in "$€-407" it is at index 2, so mid(1, 1)
        // gives "€" and the rest "407". Without a dash, the length -1 takes everything after the
        // "$".
        const int dash = content.indexOf(QLatin1Char('-'));
        const QString currency = content.mid(1, dash < 0 ? -1 : dash - 1);
        // A tag such as [$-409] has no currency text and adds no token.
        if (!currency.isEmpty())
            section.tokens.push_back({Kind::Literal, currency, {}, 0, false});
        if (dash < 0)
            return;
        const QString lcid = content.mid(dash + 1);
        const QString lower = lcid.toLower();
        // The two named codes are tested before the hexadecimal check, which would reject them
        // because of their "x-".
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
        // Other valid locales are accepted and then dropped: they leave no trace in the section
        // beyond the currency text.
        if (lower == QLatin1String("f400") || lower == QLatin1String("f800"))
            section.systemCode = lcid.toUpper();
        return;
    }
    static const QRegularExpression condition(
        QStringLiteral("^\\s*(<=|>=|<>|<|>|=)\\s*([-+]?[0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?)\\s*$"));
    const auto match = condition.match(content);
    if (match.hasMatch()) {
        // A section holds one operator and one bound, so a second condition is refused rather than
        // silently replacing the first.
        if (section.op != Op::None)
            fail(QStringLiteral("two conditions in one section"), code);
        const QString op = match.captured(1);
        section.op = op == "<"    ? Op::Less
                     : op == "<=" ? Op::LessEqual
                     : op == ">"  ? Op::Greater
                     : op == ">=" ? Op::GreaterEqual
                     : op == "="  ? Op::Equal
                                  : Op::NotEqual;
        // The C locale makes "." the decimal point whatever the user's settings are.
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
        // The count is the number of letters, capped at two: [h] gives 1, [hh] and [hhh] give 2.
        section.tokens.push_back({kind, {}, {}, int(std::min(content.size(), 2)), false});
        return;
    }
    fail(QStringLiteral("unsupported [%1]").arg(content), code);
}

// Counts how many characters from `at` on equal `lower`, ignoring case. The caller must pass a
// lower-case letter, since only the code's side is lowered.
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
    // Starting with one section means that an empty code still yields a section, with no tokens,
    // and that sections.back() is valid from the start.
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
            // There is no escape inside quotes: the next quote mark ends the text.
            const int end = code.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                fail(QStringLiteral("unterminated quote"), code);
            literal(code.mid(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '\\') {
            // A backslash at the very end has nothing to quote and adds no token; the step of two
            // then passes n and ends the loop.
            if (i + 1 < n)
                literal(code.mid(i + 1, 1));
            i += 2;
        } else if (c == '_') {
            // The character after "_" is skipped unread; its width is represented by one space.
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
            // Checked before adding, so three semicolons are the maximum. A trailing one, as in
            // "0;", still opens an empty section.
            if (sections.size() == 4)
                fail(QStringLiteral("more than four sections"), code);
            sections.emplace_back();
            ++i;
        } else if (code.midRef(i, 7).compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) {
            // The whole word has to be matched before the single letters below, or its "g" would
            // be refused as an unsupported code.
            push(Kind::General);
            i += 7;
        } else if (code.midRef(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0 ||
                   code.midRef(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            const int length = code.midRef(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0 ? 5 : 3;
            // The marker is kept as typed, in its own case and in its long or short form.
            sections.back().tokens.push_back({Kind::AmPm, code.mid(i, length), {}, 0, false});
            i += length;
        } else if (lower == 'e' && i + 1 < n && (code.at(i + 1) == '+' || code.at(i + 1) == '-')) {
            // An "e" counts as an exponent only with a sign right after it; a bare one reaches the
            // failure branch below. The flag remembers whether the sign was "+".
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
            // The digits 1 to 9 end up here as one-character literals, while "0" becomes a
            // placeholder. analyseNumber relies on this to recognise a fixed denominator such as
            // the 8 in "# ?/8".
            literal(QString(c));
            ++i;
        }
    }
    return sections;
}

// Tells whether a token from tokenize makes its section a date. Minute and SubSecond are not
// listed because analyseDate creates them later.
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
    // The first pass copies tokens to a new list, since a point and its zeros shrink into one
    // token. Months are settled in a second pass, which has to see what follows as well as what
    // precedes.
    std::vector<Token> out;
    for (std::size_t i = 0; i < s.tokens.size(); ++i) {
        Token t = s.tokens[i];
        // The point must come directly after the seconds; a literal in between, as in "ss .0",
        // leaves it plain text.
        if (t.kind == Kind::Point && !out.empty() &&
            (out.back().kind == Kind::Second || out.back().kind == Kind::ElapsedSecond)) {
            int digits = 0;
            while (i + 1 < s.tokens.size() && s.tokens[i + 1].kind == Kind::Digit && s.tokens[i + 1].ch == '0') {
                ++digits;
                ++i;
            }
            if (digits > 0) {
                // All the zeros are consumed but at most three count: "ss.0000" gives one token
                // with count 3. The section keeps the largest count, the precision to which a time
                // can be shown.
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
        // Number symbols lose their meaning here and become the character they were typed as, so
        // the slashes of "d/m/yyyy" are plain text and not a fraction.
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
        // The index is signed so that a backward search can step to -1 and stop. Literals are
        // skipped, which lets the ":" in "h:mm" stand between the two codes; Literal is returned
        // when nothing else is found.
        for (long j = long(from) + step; j >= 0 && j < long(out.size()); j += step)
            if (out[std::size_t(j)].kind != Kind::Literal)
                return out[std::size_t(j)].kind;
        return Kind::Literal;
    };
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Three or more letters remain a month wherever they stand. In "yyyy-mm-dd hh:mm:ss" the
        // first "mm" lies between year and day and stays a month; the second follows an hour and
        // becomes a minute.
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

// Overwrites the token in its place, so the list keeps its length and positions already recorded
// stay valid. It also clears `ch`, which the scaling comma logic depends on.
void asLiteral(Token& t, const QString& text)
{
    t = {Kind::Literal, text, {}, 0, false};
}

// A placeholder outside the number's parts: what it shows for a missing digit.
QString strayDigit(QChar ch)
{
    return ch == '0' ? QStringLiteral("0") : ch == '?' ? QStringLiteral(" ") : QString();
}

// Accepts both shapes a typed digit can have, so "100" is recognised although it arrives as a
// literal "1" and two "0" placeholders.
bool isDigitLiteral(const Token& t)
{
    if (t.kind == Kind::Digit && t.ch == '0')
        return true;
    return t.kind == Kind::Literal && t.text.size() == 1 && t.text.at(0).isDigit();
}

// Places digits, point, commas and exponent; a slash between placeholders makes a fraction.
void analyseNumber(Section& s)
{
    // Digit lists, and the exponent, hold positions in this token list, so nothing may be inserted
    // or removed from here on; unwanted tokens are turned into literals, sometimes empty ones.
    auto& t = s.tokens;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind == Kind::At)
            s.isText = true;
        else if (t[i].kind == Kind::General)
            s.hasGeneral = true;
        else if (t[i].kind == Kind::Percent)
            ++s.percent;
    }
    // Finds the first exponent, point and slash, with -1 for none. Repeats become plain text, as
    // does a point after the exponent or a slash after a point or exponent: in "0.0/0" the slash
    // is just printed.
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
        // A denominator starting with 1 to 9 is fixed: "# ?/100" collects "100" and blanks those
        // tokens. One starting with a "0" placeholder takes the other branch and is a run of
        // placeholders.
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
        // Both sides are needed for a fraction. "0/" has no denominator, so its slash becomes text
        // and the section goes on as an ordinary number.
        if (!groups.empty() && (!denominator.empty() || !fixed.isEmpty())) {
            s.isFraction = true;
            // The group nearest the slash is the numerator and the one before it the whole part.
            // Earlier groups have no role and are shown as stray digits below.
            s.numeratorDigits = groups.back();
            if (groups.size() > 1)
                s.wholeDigits = groups[groups.size() - 2];
            s.denominatorDigits = denominator;
            // Taking at most nine digits keeps the value below 1,000,000,000, well within the
            // integer type.
            s.fixedDenominator = fixed.left(9).toLongLong();
            for (std::size_t k = 0; k < t.size(); ++k) {
                const bool used = contains(s.numeratorDigits, int(k)) || contains(s.wholeDigits, int(k)) ||
                                  contains(denominator, int(k));
                // A fraction has no scaling: a comma before the slash turns on grouping and
                // disappears, and one after it is printed.
                if (t[k].kind == Kind::Comma && int(k) > slash)
                    asLiteral(t[k], QStringLiteral(","));
                else if (t[k].kind == Kind::Comma)
                    s.grouping = true, asLiteral(t[k], {});
                else if (t[k].kind == Kind::Digit && !used)
                    asLiteral(t[k], strayDigit(t[k].ch));
                else if (t[k].kind == Kind::Point)
                    asLiteral(t[k], QStringLiteral("."));
            }
            // The ordinary integer, fraction and exponent lists stay unfilled for a fraction.
            return;
        }
        asLiteral(t[std::size_t(slash)], QStringLiteral("/"));
    }
    // Digits before the point are integer digits, and those from there to the exponent are
    // fraction digits. "0.00E+00" gives integer {0}, fraction {2, 3} and, further down, exponent
    // {5, 6}.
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
        // A comma looks for placeholders only on its own side of the point, so the one in "0,.0"
        // has none after it and scales.
        const int zoneStart = i < integerEnd ? 0 : integerEnd;
        const int zoneEnd = i < integerEnd ? integerEnd : end;
        for (int k = zoneStart; k < i; ++k)
            digitBefore = digitBefore || t[std::size_t(k)].kind == Kind::Digit;
        for (int k = i + 1; k < zoneEnd; ++k)
            digitAfter = digitAfter || t[std::size_t(k)].kind == Kind::Digit;
        const int previous = i - 1;
        const Token* before = previous >= 0 ? &t[std::size_t(previous)] : nullptr;
        // A scaling comma must directly follow a placeholder or another scaling comma. In "0,,"
        // the second sees the mark left by the first, and scaling reaches 2, two factors of 1000.
        const bool followsDigit =
            before && (before->kind == Kind::Digit || (before->kind == Kind::Literal && before->ch == ','));
        if (digitBefore && digitAfter) {
            // In the fraction part such a comma is swallowed without turning on grouping.
            if (i < integerEnd)
                s.grouping = true;
            asLiteral(token, {});
        } else if (digitBefore && followsDigit) {
            ++s.scaling;
            asLiteral(token, {});
            // Set after asLiteral, which has just cleared it. Literals from the code itself have
            // no `ch`, so a quoted comma is not mistaken for a scaling one.
            token.ch = ',';  // marks a scaling comma for the next one
        } else {
            asLiteral(token, QStringLiteral(","));
        }
    }
    if (s.exponent >= 0) {
        // Only the unbroken run of placeholders right after the exponent belongs to it; later
        // ones, as in the last "0" of "0E+0 0", are turned into fixed text.
        for (std::size_t i = std::size_t(s.exponent) + 1; i < t.size() && t[i].kind == Kind::Digit; ++i)
            s.exponentDigits.push_back(int(i));
        for (std::size_t i = std::size_t(s.exponent) + 1 + s.exponentDigits.size(); i < t.size(); ++i)
            if (t[i].kind == Kind::Digit)
                asLiteral(t[i], strayDigit(t[i].ch));
    }
}

// One date code anywhere makes the whole section a date, so the kind must be known before either
// analysis rewrites the tokens.
void analyse(Section& s)
{
    for (const Token& t : s.tokens)
        s.isDate = s.isDate || isDateKind(t.kind);
    if (s.isDate)
        analyseDate(s);
    else
        analyseNumber(s);
}


} // namespace

std::vector<NumberFormat::Section> detail::parseSections(const QString& code)
{
    std::vector<Section> sections = tokenize(code);
    // Each section is analysed by itself, so a date section can stand beside a number section.
    // Their order is that of the code.
    for (Section& s : sections)
        analyse(s);
    return sections;
}

} // namespace app::data::xlsx
