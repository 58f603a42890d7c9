#include "pdf/backend/ContentStreamWriter.h"

#include "toolbox/error/Error.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace pdf::backend {

ContentStreamWriter::ContentStreamWriter()
{
    m_data.reserve(1024);
}

namespace {

void requireFinite(double value)
{
    if (!std::isfinite(value))
        throw toolbox::error::exception(
            "Cannot write a number that is not finite into a content stream.");
}

constexpr int kDecimals = 5;

// Numbers below this size are written by `formatSmall`.
constexpr double kSmall = 1e12;

// Writes a finite number below kSmall with at most `decimals` decimals (5 or 6) so that it ends
// just before `end`, and returns where it starts (at most 32 characters). Page coordinates are
// small: rounding to the last decimal in integers is much faster than formatting the double, and
// like std::to_chars it never looks at the locale.
char* formatSmall(char* end, double value, int decimals)
{
    bool negative = false;
    unsigned long long whole = 0;
    unsigned long long fraction = 0;
    int digits = 0;
    // Barcode modules and steps are mostly whole numbers: no rounding for them.
    if (value == static_cast<double>(static_cast<long long>(value))) {
        const long long integer = static_cast<long long>(value);
        negative = integer < 0;
        whole = negative ? 0ULL - static_cast<unsigned long long>(integer) : static_cast<unsigned long long>(integer);
    } else {
        const unsigned long long unit = decimals == 6 ? 1000000ULL : 100000ULL;
        const long long scaled = std::llround(value * static_cast<double>(unit));
        negative = scaled < 0;
        const unsigned long long magnitude =
            negative ? 0ULL - static_cast<unsigned long long>(scaled) : static_cast<unsigned long long>(scaled);
        fraction = magnitude % unit;
        whole = magnitude / unit;
        digits = decimals;
    }
    char* p = end;
    if (fraction != 0) {
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        for (int i = 0; i < digits; ++i) {
            *--p = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        *--p = '.';
    }
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    // Negative only when something other than 0 was written: no "-0".
    if (negative)
        *--p = '-';
    return p;
}

// Appends the number with at most `decimals` decimals (5 or 6); the caller has checked that it
// is finite.
void appendNumber(std::string& out, double value, int decimals = kDecimals)
{
    if (std::fabs(value) < kSmall) {
        char buffer[32];
        char* end = buffer + sizeof buffer;
        const char* start = formatSmall(end, value, decimals);
        out.append(start, static_cast<std::size_t>(end - start));
        return;
    }
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        throw toolbox::error::exception("Cannot format a number for a content stream.");
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    if (text.find('.') != std::string_view::npos) {
        while (text.back() == '0')
            text.remove_suffix(1);
        if (text.back() == '.')
            text.remove_suffix(1);
    }
    if (text == "-0")
        text = "0";
    out.append(text.data(), text.size());
}

void appendMatrix(std::string& out, const Transform2D& m, int decimals)
{
    // All six are checked before any is written, so a refused matrix leaves no trace.
    for (const double v : {m.a, m.b, m.c, m.d, m.e, m.f})
        requireFinite(v);
    appendNumber(out, m.a, decimals);
    for (const double v : {m.b, m.c, m.d, m.e, m.f}) {
        out += ' ';
        appendNumber(out, v, decimals);
    }
}

} // namespace

std::string ContentStreamWriter::formatNumber(double value)
{
    requireFinite(value);
    std::string text;
    appendNumber(text, value);
    return text;
}

QPDFObjectHandle ContentStreamWriter::boxArray(const RectTemplate<double>& box)
{
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (const double v : {box.left, box.bottom, box.right, box.top})
        array.appendItem(QPDFObjectHandle::newReal(formatNumber(v)));
    return array;
}

std::string ContentStreamWriter::encodeName(std::string_view name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        const bool delimiter = c == '#' || c == '/' || c == '%' || c == '(' || c == ')' ||
                               c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
                               c == '}';
        if (c < 0x21 || c > 0x7e || delimiter) {
            out += '#';
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        } else {
            out += ch;
        }
    }
    return out;
}

ContentStreamWriter& ContentStreamWriter::number(double value)
{
    requireFinite(value);
    appendNumber(m_data, value);
    return *this;
}

ContentStreamWriter& ContentStreamWriter::integer(long long value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_data.append(buffer, result.ptr);
    return *this;
}

ContentStreamWriter& ContentStreamWriter::matrix(const Transform2D& m)
{
    appendMatrix(m_data, m, kDecimals);
    return *this;
}

ContentStreamWriter& ContentStreamWriter::fineMatrix(const Transform2D& m)
{
    appendMatrix(m_data, m, 6);
    return *this;
}

ContentStreamWriter& ContentStreamWriter::point(double x, double y)
{
    requireFinite(x);
    requireFinite(y);
    appendNumber(m_data, x);
    m_data += ' ';
    appendNumber(m_data, y);
    return *this;
}

ContentStreamWriter& ContentStreamWriter::closedBox(double left, double bottom, double right, double top)
{
    for (const double v : {left, bottom, right, top})
        requireFinite(v);
    if (!(std::fabs(left) < kSmall && std::fabs(bottom) < kSmall && std::fabs(right) < kSmall
          && std::fabs(top) < kSmall)) {
        point(left, bottom).raw(" m ").point(left, top).raw(" l ").point(right, top).raw(" l ");
        return point(right, bottom).raw(" l h");
    }
    // Each number once, the figure in one piece: barcodes write thousands of these a page. Every
    // piece is copied whole (a fixed size the compiler copies in two moves) and the end moved on
    // by its length, instead of a call to memcpy for each.
    constexpr std::size_t kPiece = 32;
    char numbers[4][2 * kPiece];
    const char* starts[4];
    std::size_t lengths[4];
    const double values[4] = {left, bottom, right, top};
    for (int i = 0; i < 4; ++i) {
        char* end = numbers[i] + kPiece;
        starts[i] = formatSmall(end, values[i], kDecimals);
        lengths[i] = static_cast<std::size_t>(end - starts[i]);
    }
    // left bottom m left top l right top l right bottom l h
    static constexpr int order[8] = {0, 1, 0, 3, 2, 3, 2, 1};
    static constexpr char after[8][4] = {{' '}, {' ', 'm', ' '}, {' '}, {' ', 'l', ' '},
                                         {' '}, {' ', 'l', ' '}, {' '}, {' ', 'l', ' ', 'h'}};
    static constexpr std::size_t afterLength[8] = {1, 3, 1, 3, 1, 3, 1, 4};
    char text[8 * (kPiece + 4)];
    char* p = text;
    for (int i = 0; i < 8; ++i) {
        std::memcpy(p, starts[order[i]], kPiece);
        p += lengths[order[i]];
        std::memcpy(p, after[i], 4);
        p += afterLength[i];
    }
    m_data.append(text, static_cast<std::size_t>(p - text));
    return *this;
}

ContentStreamWriter& ContentStreamWriter::name(std::string_view name)
{
    m_data += '/';
    m_data += encodeName(name);
    return *this;
}

ContentStreamWriter& ContentStreamWriter::raw(std::string_view text)
{
    m_data += text;
    return *this;
}

void ContentStreamWriter::truncate(std::size_t size)
{
    if (size < m_data.size())
        m_data.resize(size);
}

std::string ContentStreamWriter::take()
{
    std::string out;
    out.swap(m_data);
    return out;
}

} // namespace pdf::backend
