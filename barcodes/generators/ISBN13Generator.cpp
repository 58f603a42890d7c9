/*
 * Turns a stored book number and price into the main digits, the add-on digits and the text line
 * of the symbol. The setters keep the text as given; eanMainText() and eanAddonText() repair it on
 * each call, while Validate() judges the stored text itself. Fix() writes repaired digits back.
 * size() and draw() both take the text line's font from isbnFontProperties(), so the space
 * reserved and the space used agree. List indices are clamped by the setters and then index the
 * tables directly.
 */
#include "barcodes/generators/ISBN13Generator.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/ICanvas.h"
#include "barcodes/ITextMeasurement.h"
#include "barcodes/ValidationResult.h"
#include "barcodes/generators/EanUpcLayout.h"
#include "barcodes/generators/RatioValues.h"

#include <locale>
#include <sstream>

namespace BarcodesLib {

namespace {

constexpr int kLeadModules = 9;  // the lead digit's margin, and the light-margin mark's box
constexpr double kLineGap = 1;   // between the text line and the symbol, in mm

const char* const sPrefixes[] = {"978", "979"};
// The position in this list is the stored price type. sPriceLeadDigits and sMaxPrices run parallel
// to it, so a new type needs an entry in all three, and kNone, kUSA and kCustom must still match.
const char* const sPriceTypes[] = {"None", "USA", "UK (0)", "UK (1)", "Australia", "New Zealand", "Canada", "Custom"};
const char* const sPriceLeadDigits = "-501346-";
const double sMaxPrices[] = {99.99, 499.99, 99.99, 99.99, 99.99, 99.99, 99.99, 99.99};
// Entry 0 is empty and turns the text line off; size() and draw() test for index 0.
const char* const sTextTypes[] = {"", "ISBN 13: [ISBN]", "ISBN-13: [ISBN]", "ISBN: [ISBN]", "ISBN [ISBN]"};
const char* const sFormatTypes[] = {"###-##########",    "###-#-####-####-#", "###-#-##-######-#",
                                    "###-#-###-#####-#", "###-#-#######-#-#", "###-#-######-##-#",
                                    "###-#-#####-###-#", "###-##-#####-##-#", "###-###-###-###-#"};
constexpr int kNone = 0;
constexpr int kUSA = 1;
constexpr int kCustom = 7;

template <size_t N>
constexpr int count(const char* const (&)[N])
{
    return static_cast<int>(N);
}

// The comma depends on the index, not on the text so far, so the empty first text type stays as an
// empty first item. Otherwise the list positions would shift by one.
template <size_t N>
std::string joinValues(const char* const (&values)[N])
{
    std::string joined;
    for (size_t i = 0; i < N; ++i)
        joined += std::string(i ? "," : "") + values[i];
    return joined;
}

// Formatted input of a number in the C locale: leading white space is skipped and reading stops
// at the first character that cannot continue the number. The program's process locale may
// write decimals with a comma; prices are always written with a point.
bool priceFromString(const std::string& text, double* value)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> *value;
    return !in.fail();
}

} // namespace

ISBN13Generator::ISBN13Generator() = default;

ISBN13Generator::~ISBN13Generator() = default;

const char* ISBN13Generator::uniqueId()
{
    return "isbn-13";
}

const char* ISBN13Generator::uniqueName()
{
    return "ISBN-13";
}

std::string ISBN13Generator::prefixes() const
{
    return joinValues(sPrefixes);
}

int ISBN13Generator::prefix() const
{
    return m_prefix;
}

void ISBN13Generator::setPrefix(int index)
{
    m_prefix = clampIndex(index, count(sPrefixes));
}

std::string ISBN13Generator::mainText() const
{
    return m_mainText;
}

void ISBN13Generator::setMainText(const std::string& text)
{
    m_mainText = text;
}

std::string ISBN13Generator::priceTypes() const
{
    return joinValues(sPriceTypes);
}

int ISBN13Generator::priceType() const
{
    return m_priceType;
}

void ISBN13Generator::setPriceType(int index)
{
    m_priceType = clampIndex(index, count(sPriceTypes));
}

std::string ISBN13Generator::textTypes() const
{
    return joinValues(sTextTypes);
}

int ISBN13Generator::textType() const
{
    return m_textType;
}

void ISBN13Generator::setTextType(int index)
{
    m_textType = clampIndex(index, count(sTextTypes));
}

std::string ISBN13Generator::formatTypes() const
{
    return joinValues(sFormatTypes);
}

int ISBN13Generator::formatType() const
{
    return m_formatType;
}

void ISBN13Generator::setFormatType(int index)
{
    m_formatType = clampIndex(index, count(sFormatTypes));
}

std::string ISBN13Generator::price() const
{
    return m_price;
}

void ISBN13Generator::setPrice(const std::string& price)
{
    m_price = price;
}

std::string ISBN13Generator::fixedMain(std::string text, int prefix, bool addCheckDigit)
{
    const std::string lead = sPrefixes[clampIndex(prefix, count(sPrefixes))];
    // The check digit covers the prefix too: "123456789" with 978 is computed over "978123456789",
    // which gives 7 and so "1234567897".
    return repairWithCheckDigit(text, 9, addCheckDigit,
                                [&lead](const std::string& nine) { return computeCrcEAN13(lead + nine); });
}

std::string ISBN13Generator::eanMainText() const
{
    return sPrefixes[m_prefix] + fixedMain(m_mainText, m_prefix, true);
}

std::string ISBN13Generator::fixedMainText() const
{
    return eanMainText();
}

std::string ISBN13Generator::formattedISBN() const
{
    return fillDigitPattern(sFormatTypes[m_formatType], eanMainText());
}

std::string ISBN13Generator::isbnText() const
{
    std::string text = sTextTypes[m_textType];
    const size_t at = text.find("[ISBN]");
    if (at != std::string::npos)
        text.replace(at, 6, formattedISBN());
    return text;
}

std::string ISBN13Generator::fixedAddon(std::string price, int priceType)
{
    priceType = clampIndex(priceType, count(sPriceTypes));
    if (price.empty())
        price = "0";
    if (priceType == kCustom) {
        std::string digits = digitsOnly(price);
        // The digit count chooses the add-on length: "7" gives a 2-digit add-on, while "12.99" has
        // four digits and is brought to five.
        return digits.size() >= 3 ? repairDigits(digits, 5, 5) : repairDigits(digits, 2, 2);
    }
    if (priceType == kNone)
        return std::string();
    double value = 0;
    // The limit of 99.99 keeps the cents of the types other than USA at four digits, which with
    // the lead digit make five.
    if (!priceFromString(price, &value) || value < 0 || value > sMaxPrices[priceType])
        return "90000";
    // Adding 0.5 rounds to the nearest cent before the fraction is cut off; 19.99 * 100 can come
    // out just below 1999 and would lose a cent.
    const long cents = static_cast<long>(value * 100 + 0.5);
    std::string digits = std::to_string(cents);
    // Small prices are filled up on the left: 0.05 is 5 cents, becomes "0005" and, for USA,
    // "50005".
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), '0');
    // Judged on the rounded cents: a USA price that rounds up to 100.00 has five digits of cents
    // already, and a lead digit would make six, which libzint encodes as an EAN-8.
    if (priceType == kUSA && cents >= 10000)
        return digits;
    return sPriceLeadDigits[priceType] + digits;
}

std::string ISBN13Generator::eanAddonText() const
{
    return fixedAddon(m_price, m_priceType);
}

std::string ISBN13Generator::fixedAddonText() const
{
    return eanAddonText();
}

// Takes an empty text, a price with a point or a 5-digit add-on. A refused text leaves price and
// type unchanged.
bool ISBN13Generator::parseAddonAndPrice(const std::string& text)
{
    if (text.empty()) {
        m_price.clear();
        m_priceType = kNone;
        return true;
    }
    // A text with a point is a plain price and keeps the current price type. Zero is refused, so
    // "0.00" returns false.
    if (text.find('.') != std::string::npos) {
        double value = 0;
        if (!priceFromString(text, &value) || value == 0)
            return false;
        m_price = text;
        return true;
    }
    if (text.size() != 5 || !allAsciiDigits(text))
        return false;
    for (int type = 0; type < count(sPriceTypes); ++type) {
        // The first digit picks the type: "51299" is USA with 12.99, and "00599" is UK (0) with
        // 5.99 once the leading zero is gone.
        if (sPriceLeadDigits[type] == text[0]) {
            m_priceType = type;
            std::string price = text.substr(1, 2) + "." + text.substr(3, 2);
            if (price[0] == '0')
                price.erase(0, 1);
            m_price = price;
            return true;
        }
    }
    // No type has this lead digit, as in "90000", so the five digits are kept unchanged as a
    // Custom add-on.
    m_price = text;
    m_priceType = kCustom;
    return true;
}

void ISBN13Generator::tryParsingPrefix()
{
    m_mainText = digitsOnly(m_mainText);
    // Twelve digits are a prefix and nine more; a shorter number may itself begin with 978 and
    // stays whole. "978-1-234-56789-7" leaves "1234567897" and prefix index 0.
    if (m_mainText.size() < 12)
        return;
    for (int i = 0; i < count(sPrefixes); ++i) {
        if (m_mainText.compare(0, 3, sPrefixes[i]) == 0) {
            m_mainText.erase(0, 3);
            m_prefix = i;
            return;
        }
    }
}

void ISBN13Generator::Fix()
{
    // The prefix must come off first: fixedMain() cuts to ten digits and would take a leading
    // "978" for part of the number.
    tryParsingPrefix();
    m_mainText = fixedMain(m_mainText, m_prefix, false);
    // For the priced types fixedAddon() returns a lead digit and cents, not a price: storing it
    // would turn 10 USA into 51000.
    if (m_priceType == kCustom)
        m_price = fixedAddon(m_price, kCustom);
}

int ISBN13Generator::Validate() const
{
    if (!allAsciiDigits(m_mainText))
        return ValidationResult::IncorrectSymbols;
    // Nine stored digits make 12 here and ten make 13. A main text that still holds its own prefix
    // reaches 15 or 16 and is TooMuchData.
    const std::string number = sPrefixes[m_prefix] + m_mainText;
    if (number.size() < 12)
        return ValidationResult::NotEnoughData;
    if (number.size() > 13)
        return ValidationResult::TooMuchData;
    if (number.size() == 13 && number.back() != computeCrcEAN13(number.substr(0, 12)))
        return ValidationResult::InvalidCheckDigit;
    if (m_priceType == kNone)
        return ValidationResult::Valid;
    if (m_priceType == kCustom) {
        const bool digits = allAsciiDigits(m_price) && (m_price.size() == 2 || m_price.size() == 5);
        return digits ? ValidationResult::Valid : ValidationResult::PriceIsInvalid;
    }
    double value = 0;
    if (!priceFromString(m_price, &value) || value < 0)
        return ValidationResult::PriceIsInvalid;
    if (value > sMaxPrices[m_priceType])
        return ValidationResult::PriceIsTooHigh;
    return ValidationResult::Valid;
}

double ISBN13Generator::maxContentWidth(double width) const
{
    if (showHumanReadableText())
        width -= kLeadModules * lineWidth();
    if (lightMarginIndicator())
        width -= kLeadModules * lineWidth();
    return width;
}

FontProperties ISBN13Generator::isbnFontProperties(const ITextMeasurement* measurement) const
{
    const FontProperties digits = mainFontProperties(measurement);
    const std::string text = isbnText();
    const FontProperties line = measurement->measureText(text, humanReadableTextFontFamily(),
                                                         humanReadableTextFontStyle(), 0,
                                                         digits.fontSize * digits.scale);
    if (!autoHumanReadableTextSize())
        return line;
    // The base class is named on purpose: size() of this class calls this method, so asking it
    // here would recurse without end.
    const double room = maxContentWidth(EAN13Impl::size(measurement).width);
    if (line.width < room)
        return line;
    return measurement->fitText(text, humanReadableTextFontFamily(), humanReadableTextFontStyle(), 0, room);
}

Size ISBN13Generator::size(const ITextMeasurement* measurement) const
{
    Size s = EAN13Impl::size(measurement);
    if (m_textType == 0)
        return s;
    const FontProperties line = isbnFontProperties(measurement);
    s.height += kLineGap + line.height;
    const double room = maxContentWidth(s.width);
    if (line.width > room)
        s.width += line.width - room;
    return s;
}

void ISBN13Generator::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    if (m_textType == 0) {
        EAN13Impl::draw(canvas, measurement, position);
        return;
    }
    const FontProperties line = isbnFontProperties(measurement);
    // Starts the text after the margin that maxContentWidth() took off. The shift of the symbol
    // below equals the height that size() added, so these must change together.
    const double x = position.x + (showHumanReadableText() ? kLeadModules * lineWidth() : 0);
    canvas->drawText(isbnText(), {x, position.y},
                     measuredFont(humanReadableTextFontFamily(), humanReadableTextFontStyle(), line), 1, 0, 0);
    EAN13Impl::draw(canvas, measurement, {position.x, position.y + kLineGap + line.height});
}

} // namespace BarcodesLib
