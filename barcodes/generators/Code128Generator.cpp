/*
 * Encodes text as Code 128 bars and draws them above a text line. The stored text goes through
 * DoFixData, and make() turns the result into one row of modules, using libzint for non-empty text
 * in Auto and the own encoder for everything else. size() and draw() call make() afresh, so a
 * changed text or code set needs no refresh step. Validate() judges the text as stored, before any
 * repair.
 */
#include "barcodes/generators/Code128Generator.h"

#include "barcodes/Drawer.h"
#include "barcodes/PlainSymbol.h"
#include "barcodes/ZintBridge.h"

#include <zint.h>

namespace BarcodesLib {

namespace {

// Must stay even: DoFixData drops an odd last digit in set C before it cuts to this length, so an
// odd limit could split a digit pair.
constexpr size_t kMaxBytes = 80;
constexpr int kStop = 106;

int byteOf(char c)
{
    // The cast gives 0 to 255 even where char is signed, so byte 0xE9 arrives as 233, not as a
    // negative number.
    return static_cast<unsigned char>(c);
}

int setIndex(eCODE128 start)
{
    switch (start) {
    case eCODE128::START_A: return 0;
    case eCODE128::START_C: return 2;
    default: return 1;
    }
}

// The first row whose column for `set` holds `symbol`; the valid bytes are always found.
unsigned char rowOf(int set, int symbol)
{
    for (int row = 0; row < 107; ++row) {
        if (Pattern::g_Code128Values[row][set] == symbol)
            return static_cast<unsigned char>(row);
    }
    return 0;
}

int checkOf(eCODE128 start, const std::vector<int>& values)
{
    // The start symbol counts once, like the first data symbol. For "1234" in set C the values are
    // 12 and 34: 105 + 1 * 12 + 2 * 34 = 185, and 185 mod 103 = 82.
    long sum = static_cast<int>(start);
    for (size_t i = 0; i < values.size(); ++i)
        sum += static_cast<long>(i + 1) * values[i];
    return static_cast<int>(sum % 103);
}

int stringToInt(const std::string& text, size_t pos)
{
    return (byteOf(text[pos]) - '0') * 10 + (byteOf(text[pos + 1]) - '0');
}

} // namespace

Code128Generator::Code128Generator()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    setMainText("1234567890");
    setDefHumanReadableTextSize(7);
}

Code128Generator::~Code128Generator() = default;

const char* Code128Generator::uniqueId()
{
    return "code-128";
}

const char* Code128Generator::uniqueName()
{
    return "Code-128";
}

int Code128Generator::getCodeSet() const
{
    switch (m_codeSet) {
    case eCODE128::CODE_A: return 1;
    case eCODE128::CODE_B: return 2;
    case eCODE128::CODE_C: return 3;
    default: return 0;
    }
}

std::string Code128Generator::getCodeSetValues() const
{
    return "Auto,A,B,C";
}

void Code128Generator::setCodeSet(int index)
{
    switch (index) {
    case 1: m_codeSet = eCODE128::CODE_A; break;
    case 2: m_codeSet = eCODE128::CODE_B; break;
    case 3: m_codeSet = eCODE128::CODE_C; break;
    // Index 0 and any index outside the list select Auto.
    default: m_codeSet = eCODE128::AUTO; break;
    }
}

bool Code128Generator::isSetA(int c)
{
    return c >= 0 && c <= 95;
}

bool Code128Generator::isSetB(int c)
{
    return c >= 32 && c <= 127;
}

bool Code128Generator::isSetC(int c)
{
    return c >= '0' && c <= '9';
}

bool Code128Generator::isBadChar(int c) const
{
    switch (m_codeSet) {
    case eCODE128::CODE_A: return !isSetA(c);
    case eCODE128::CODE_C: return !isSetC(c);
    // Auto shares set B's range, so control characters below 32 pass only in set A.
    default: return !isSetB(c);
    }
}

std::string Code128Generator::DoFixData(const std::string& text) const
{
    std::string fixed;
    for (char c : text) {
        if (!isBadChar(byteOf(c)))
            fixed += c;
    }
    // This must follow the filter, which can change the parity: "1a23" becomes "123" and then
    // "12".
    if (m_codeSet == eCODE128::CODE_C && fixed.size() % 2 != 0)
        fixed.pop_back();
    if (fixed.size() > kMaxBytes)
        fixed.resize(kMaxBytes);
    return fixed;
}

std::string Code128Generator::fixedMainText() const
{
    return DoFixData(mainText());
}

std::string Code128Generator::simpleText() const
{
    return DoFixData(mainText());
}

void Code128Generator::Fix()
{
    setMainText(fixedMainText());
}

unsigned char Code128Generator::fromAllSetToChar(const std::string& text, int set, size_t& pos) const
{
    if (set == 2) {
        const int pair = stringToInt(text, pos);
        ++pos;
        return rowOf(2, pair);
    }
    return rowOf(set, byteOf(text[pos]));
}

std::vector<int> Code128Generator::dataValues(eCODE128 start, const std::string& text) const
{
    const int set = setIndex(start);
    std::vector<int> values;
    // In set C the callee moves pos by one and the loop by another, so "1234" is read at 0 and 2.
    // The bound pos + 1 keeps stringToInt inside the text; a lone last digit is left out.
    for (size_t pos = 0; set == 2 ? pos + 1 < text.size() : pos < text.size(); ++pos)
        values.push_back(fromAllSetToChar(text, set, pos));
    return values;
}

int Code128Generator::crc(eCODE128 start, const std::string& text) const
{
    return checkOf(start, dataValues(start, text));
}

void Code128Generator::encodeLines(std::vector<bool>& modules, int value) const
{
    for (const char* m = Pattern::g_Code128Pattern[value]; *m; ++m)
        modules.push_back(*m == '1');
}

std::vector<bool> Code128Generator::encodeLines(eCODE128 start, const std::string& text) const
{
    std::vector<bool> modules;
    const std::vector<int> values = dataValues(start, text);
    // Start, data and check symbols take 11 modules each and the stop 13, so two data symbols need
    // 11 * 4 + 13 = 57.
    modules.reserve(11 * (values.size() + 2) + 13);
    encodeLines(modules, static_cast<int>(start));
    for (int value : values)
        encodeLines(modules, value);
    encodeLines(modules, checkOf(start, values));
    encodeLines(modules, kStop);
    modules.push_back(true);  // the stop character's final two-module bar
    modules.push_back(true);
    return modules;
}

BarcodeData Code128Generator::make() const
{
    const std::string text = simpleText();
    // The repaired bytes are plain ASCII and therefore valid UTF-8 for UNICODE_MODE. Empty text
    // skips libzint; in Auto it is written with START_B as start, check (104 mod 103 = 1) and
    // stop, 35 modules in all.
    if (m_codeSet == eCODE128::AUTO && !text.empty()) {
        return encodePlainSymbol(BARCODE_CODE128, UNICODE_MODE, text);
    }

    eCODE128 start = eCODE128::START_B;
    if (m_codeSet == eCODE128::CODE_A)
        start = eCODE128::START_A;
    else if (m_codeSet == eCODE128::CODE_C)
        start = eCODE128::START_C;
    BarcodeData data;
    data.lines.push_back(encodeLines(start, text));
    data.width = static_cast<int>(data.lines.front().size());
    data.rows = 1;
    return data;
}

Size Code128Generator::barsSize(const BarcodeData& data) const
{
    return {lineWidth() * data.width, lineHeight()};
}

Size Code128Generator::size(const ITextMeasurement* measurement) const
{
    return simpleTextExpandSize(barsSize(make()), measurement, lightMarginIndicator());
}

void Code128Generator::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    const BarcodeData data = make();
    // Uses the same bar size and margin setting as size(); change both together, or the drawing no
    // longer matches the measured area.
    const Point corner = simpleTextDraw(canvas, barsSize(data), measurement, position, lightMarginIndicator());
    Drawer(canvas, lineWidth()).drawBarcodeData(data.lines, corner.x, corner.y, {lineHeight()}, widthAdjustment());
}

int Code128Generator::Validate() const
{
    const std::string text = mainText();
    for (char c : text) {
        if (isBadChar(byteOf(c)))
            return ValidationResult::IncorrectSymbols;
    }
    if (text.size() > kMaxBytes)
        return ValidationResult::TooMuchData;
    if (m_codeSet == eCODE128::CODE_C && text.size() % 2 != 0)
        return ValidationResult::InvalidDataFormat;
    if (text.empty())
        return ValidationResult::Valid;
    // Text that gets here passes DoFixData unchanged, so the trial encodes exactly what is stored.
    return encodeValidationResult(make());
}

} // namespace BarcodesLib
