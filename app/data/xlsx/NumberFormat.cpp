/*
 * Writes numbers and serial dates as a spreadsheet format code shows them. The constructor has the
 * code parsed into sections of tokens; format picks the section for a value and hands its absolute
 * value to the number, fraction or date writer. The number writers fill a vector `out` with one
 * text per token, by the slots the section lists for its digit places, and then join it with the
 * literals. Numbers are rounded as decimal digits in Decimal rather than in binary, and whatever a
 * format cannot show falls back to general.
 */
#include "app/data/xlsx/NumberFormat.h"

#include "app/data/xlsx/NumberFormatSection.h"

#include <QDate>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace app::data::xlsx {

using namespace detail;

namespace {

using Section = NumberFormat::Section;

// A non-negative decimal: digits (no leading zeros; empty for zero) and the number of them that
// stand before the point (may be negative or beyond the digits).
struct Decimal
{
    // 1234.5 is "12345" with point 4, 0.05 is "5" with point -1, and 1200 is "12" with point 4.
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
        // The buffer reads d.dddde+XX with 14 digits after the point; the point is left out, and
        // exponent + 1 digits stand before it.
        d.digits = text.substr(0, 1) + text.substr(2, e - 2);
        d.point = std::stoi(text.substr(e + 1)) + 1;
        d.trim();
        return d;
    }

    void trim()
    {
        // Zeros at the end go without touching the point, while each one taken from the front
        // moves it left. Zero always ends as no digits with point 0, which isZero relies on.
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

    // Multiplies by a power of ten exactly, as only the point moves: 0.285 shifted by 2 is 28.5,
    // with no binary error that could tip a later rounding.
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
        // The number of leading digits that stay: "12345" with point 4 and no fraction keeps 4,
        // and the 5 that follows rounds it up to 1235.
        const long keep = long(d.point) + fraction;
        if (d.isZero() || keep >= long(d.digits.size()))
            return d;
        // Even the first digit lies beyond the place after the last one kept, as for 0.004 at one
        // place, so the result is zero.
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
            // Each kept digit was a 9, or none was kept, so a new leading 1 is needed: 9.99 at one
            // place becomes "100" with point 2, which is 10. 0.06 at one place keeps no digit and
            // becomes 0.1.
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
        // Empty rather than "0" below 1, so that the places of the format decide whether a zero is
        // shown.
        if (isZero() || point <= 0)
            return {};
        std::string out = digits.substr(0, std::size_t(std::min<long>(point, long(digits.size()))));
        if (point > int(digits.size()))
            out.append(std::size_t(point - int(digits.size())), '0');
        return QString::fromStdString(out);
    }

    QString fractionDigits(int count) const
    {
        // Positions before or after the stored digits read as 0: 0.05 with three places gives
        // "050".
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
    // The defaults are serial 0 of the 1900 calendar, a day 0 of January that falls on a Saturday.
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
        // Serial 0 of the 1904 calendar, 1 January 1904, was a Friday.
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
        // Two base dates step over the day that never was: serial 59 is 28 February 1900 and
        // serial 61 is 1 March.
        date = serial < 60 ? QDate(1899, 12, 31).addDays(serial) : QDate(1899, 12, 30).addDays(serial);
    }
    out.year = date.year();
    out.month = date.month();
    out.day = date.day();
    return out;
}

// Pads on the left but never cuts: a value wider than `width` keeps all its digits.
QString padded(qint64 value, int width)
{
    return QString::number(value).rightJustified(width, QChar('0'));
}

void writeInteger(std::vector<QString>& out, const std::vector<Token>& t, const std::vector<int>& places,
                  const QString& whole, bool grouping)
{
    // Digits are dealt out from the right, one to a place. A place without a digit shows 0 for
    // '0', a space for '?' and nothing for '#', so 5 in "000" is "005".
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
        // The leftmost place also takes the digits that have no place of their own. With four
        // places and grouping, 1234567 puts "1,234," there and 5, 6 and 7 in the others.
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
    // Zeros at the end count as absent, so the place decides: the digits "500" in the places 0, #
    // and ? give "5", nothing and a space.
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
    // Starts from the nearest whole number and tries each denominator in turn, stopping at an
    // exact match.
    qint64 bestNum = qint64(std::llround(x));
    qint64 bestDen = 1;
    double bestError = std::fabs(x - double(bestNum));
    for (qint64 den = 2; den <= maxDenominator && bestError > 0; ++den) {
        const qint64 num = qint64(std::llround(x * double(den)));
        const double error = std::fabs(x - double(num) / double(den));
        // Only a smaller error replaces the best, so of equal fractions the one with the lowest
        // denominator wins: 0.5 gives 1/2, not 2/4.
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
    // From here on a double has hardly any fraction left, and far larger values would not fit the
    // qint64 used below.
    if (a >= 1e15)
        return NumberFormat::general(a);
    // Without whole places everything goes into the numerator, so 1.5 becomes 3/2.
    double whole = hasWhole ? std::floor(a) : 0;
    const double part = a - whole;
    qint64 num = 0;
    qint64 den = 1;
    if (s.fixedDenominator > 0) {
        den = s.fixedDenominator;
        num = qint64(std::llround(part * double(den)));
    } else {
        qint64 maxDen = 1;
        // The number of places limits the denominator: two give up to 99. More than four count as
        // four, which keeps the search below 10000 steps.
        for (std::size_t i = 0; i < std::min<std::size_t>(s.denominatorDigits.size(), 4); ++i)
            maxDen *= 10;
        std::tie(num, den) = closestFraction(part, maxDen - 1);
    }
    // The fraction was rounded up to one: 2.97 in eighths gives 8/8, which has to be shown as 3.
    if (hasWhole && num == den) {
        whole += 1;
        num = 0;
    }
    const qint64 wholeValue = qint64(whole);
    if (hasWhole) {
        writeInteger(out, t, s.wholeDigits, wholeValue == 0 ? QString() : QString::number(wholeValue), s.grouping);
        // With neither a whole part nor a fraction the places could leave the text blank, so the
        // last whole place shows the zero.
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
        // The first slash is the fraction bar and brings a fixed denominator with it; for a blank
        // fraction it stands for the whole width, so the digit places themselves are skipped
        // below.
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
    // Each percent sign multiplies by 100 and each scaling comma divides by 1000: 0.125 with one
    // percent sign becomes 12.5.
    const int shift = 2 * s.percent - 3 * s.scaling;
    const int fraction = int(s.fractionDigits.size());
    if (s.exponent >= 0) {
        const Decimal value = Decimal::of(a).shifted(shift);
        const int places = int(s.integerDigits.size());
        // A place other than '0' among several asks for an exponent that is a multiple of their
        // number.
        bool hash = false;
        for (int slot : s.integerDigits)
            hash = hash || t[std::size_t(slot)].ch != '0';
        int power = 0;
        Decimal mantissa;
        if (!value.isZero()) {
            int e = value.point - 1;
            for (int attempt = 0; attempt < 2; ++attempt) {
                // 12345 in "##0.0E+0" has e = 4 and three places, so power is 3 and the text
                // 12.3E+3; in "0.00E+00" power is 4 and the text 1.23E+04. floor keeps this right
                // for small values: 0.012 takes power -3, not 0.
                if (places == 0)
                    power = e + 1;
                else if (hash && places > 1)
                    power = int(std::floor(double(e) / places)) * places;
                else
                    power = e - (places - 1);
                mantissa = value.shifted(-power).rounded(fraction);
                const int expected = places == 0 ? 0 : e - power + 1;
                // 9.996 in "0.00E+00" rounds to 10.00, one digit too many before the point; the
                // second attempt with e = 1 gives 1.00E+01.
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
        // A minus is shown even when the code asks for no sign; a plus only when it has one.
        const QString sign = power < 0                              ? QStringLiteral("-")
                             : t[std::size_t(s.exponent)].plus ? QStringLiteral("+")
                                                                 : QString();
        out[std::size_t(s.exponent)] = t[std::size_t(s.exponent)].text + sign +
                                       padded(std::abs(power), std::max(zeros, 1));
        // The exponent's token already carries all its digits, so their own places stay empty.
        for (int slot : s.exponentDigits)
            out[std::size_t(slot)] = QString();
    } else {
        const Decimal value = Decimal::of(a).shifted(shift).rounded(fraction);
        const QString whole = value.integerDigits();
        if (s.integerDigits.empty()) {
            // No integer places: the digits still stand before the point (or the fraction).
            for (std::size_t i = 0; i < t.size(); ++i) {
                // 12.5 in ".00" puts "12" at the point, and the loop below appends the point
                // itself, giving "12.50".
                if (t[i].kind == Kind::Point || (!s.fractionDigits.empty() && int(i) == s.fractionDigits.front())) {
                    out[i] = whole;
                    break;
                }
            }
        } else {
            writeInteger(out, t, s.integerDigits, whole, s.grouping);
        }
        // Written apart and then appended, because the first fraction place may already hold the
        // whole digits.
        std::vector<QString> fractionOut(t.size());
        writeFraction(fractionOut, t, s.fractionDigits, value.fractionDigits(fraction));
        for (int slot : s.fractionDigits)
            out[std::size_t(slot)] += fractionOut[std::size_t(slot)];
    }
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Appended, not assigned, so that whole digits stored at the point survive.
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
    // The smallest unit shown is 10^-p seconds, or `step` milliseconds, which counts on p being at
    // most 3.
    const int p = s.subSecondDigits;
    qint64 step = 1;
    for (int i = p; i < 3; ++i)
        step *= 10;
    const qint64 ms = qint64(std::llround(a * double(msPerDay)));
    // Rounding comes before the split into days, hours and seconds, so a carry reaches all of
    // them: 23:59:59.6 without subseconds gives 86400 units, which is 00:00:00 of the next day.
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
    // Found out before writing, because an elapsed token changes how the other parts read wherever
    // it stands: 1.5 in "[h]:mm" is 36:00, with the minutes taken from the total.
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
            // Up to two letters give the number, three the short name, four the full name and more
            // only the first letter.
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
            // Hours 0 and 12 both show as 12, and 13 as 1.
            if (s.twelveHour)
                h = h % 12 == 0 ? 12 : h % 12;
            text += padded(h, t.count);
            break;
        }
        case Kind::Minute:
            // Minutes and the seconds in them are cut, not rounded: 12:34:59 shows as 12:34 when
            // the format has no seconds.
            text += padded(elapsedMinutes ? totalSeconds / 60
                           : elapsedHours ? (totalSeconds / 60) % 60
                                          : (seconds / 60) % 60,
                           t.count);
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
            // `sub` has p digits with its leading zeros, and a shorter token takes the first of
            // them: 5 with p = 3 is "005", and two digits of it are "00".
            text += QStringLiteral(".") + padded(sub, p).left(t.count);
            break;
        case Kind::AmPm: {
            const bool pm = hour >= 12;
            // Three characters are of the form A/P, otherwise AM/PM; the letters come from the
            // token itself, so their case is kept.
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

// Copies share the parsed sections, which do not change after the constructor, so copying a format
// is cheap.
NumberFormat::NumberFormat() = default;
NumberFormat::~NumberFormat() = default;
NumberFormat::NumberFormat(const NumberFormat&) = default;
NumberFormat& NumberFormat::operator=(const NumberFormat&) = default;

NumberFormat::NumberFormat(const QString& code)
    : m_code(code)
{
    // General is kept as no sections at all, which format takes as its cue to call general.
    // Whatever parsing throws leaves the constructor; CellText turns it into an issue.
    if (code.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0 || code.isEmpty())
        return;
    for (Section& s : detail::parseSections(code))
        m_sections.push_back(std::make_shared<const Section>(std::move(s)));
}

QString NumberFormat::builtinCode(int id)
{
    // An id that is not listed, 0 among them, gives General.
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
    // This also catches negative zero, which would otherwise be a candidate for a sign.
    if (value == 0)
        return QStringLiteral("0");
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    const double a = std::fabs(value);
    const Decimal d = Decimal::of(a);
    const QString digits = QString::fromStdString(d.digits);
    // Plain notation from 1e-9 up to 15 digits before the point: 0.00012 is "12" with point -3 and
    // gets three zeros after "0.", and 1200 gets two zeros at its end.
    if (a >= 1e-9 && d.point <= 15) {
        if (d.point <= 0)
            return sign + QStringLiteral("0.") + QString(-d.point, '0') + digits;
        if (d.point >= digits.size())
            return sign + digits + QString(d.point - digits.size(), '0');
        return sign + digits.left(d.point) + QStringLiteral(".") + digits.mid(d.point);
    }
    // One digit stands before the point and the exponent has at least two digits, so 1e15 reads
    // 1E+15.
    const int power = d.point - 1;
    QString mantissa = digits.left(1);
    if (digits.size() > 1)
        mantissa += QStringLiteral(".") + digits.mid(1);
    return sign + mantissa + (power < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) + padded(std::abs(power), 2);
}

DateTime NumberFormat::dateTimeFromSerial(double serial, bool date1904)
{
    // Rounded to milliseconds before the day is split off, so 1.999999999 is midnight of day 2,
    // not the last moment of day 1. The sign is dropped.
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
    // Numbers use at most the first three sections; a fourth is never chosen here.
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
            // The section after the conditional ones takes the rest: in "[<100]0.0;0" the value
            // 250 uses the second. Without such a section the value is shown as General.
            const std::size_t fallback = (first.op != Op::None && count > 1 && m_sections[1]->op != Op::None) ? 2 : 1;
            if (fallback >= count)
                return general(value);
            chosen = m_sections[fallback].get();
        }
        // The writers get the absolute value, so a minus is put back unless the section's
        // condition admits only negative values and shows them in its own way.
        minus = value < 0 && !chosen->conditionOnlyNegative();
    } else if (count == 1) {
        chosen = m_sections[0].get();
        minus = value < 0;
    } else if (value < 0) {
        // A section for negatives brings its own marks, so no minus is added: -5 in "0;(0)" is
        // "(5)".
        chosen = m_sections[1].get();
    } else if (value == 0 && count == 3) {
        chosen = m_sections[2].get();
    } else {
        chosen = m_sections[0].get();
    }
    const Section& s = *chosen;
    const double a = std::fabs(value);
    // A section without tokens shows nothing, whatever the value.
    if (s.tokens.empty())
        return {};
    if (s.isDate) {
        // Days after 9999-12-31 are outside the calendar and show as plain numbers.
        if (a >= double(lastSerial + 1))
            return general(value);
        // A system date or time goes to the caller's formatter; without one, the section's own
        // tokens are written.
        if (!s.systemCode.isEmpty() && special)
            return special(a == 0 ? DateTime{} : dateTimeFromSerial(a, date1904), s.systemCode);
        return writeDateSection(s, a, date1904);
    }
    // general writes the sign itself, so this returns before the minus is added below.
    if (s.isText && !s.hasGeneral)
        return general(value);
    const QString text = writeNumberSection(s, a);
    return minus ? QStringLiteral("-") + text : text;
}


} // namespace app::data::xlsx
