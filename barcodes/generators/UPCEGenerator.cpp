/*
 * Repairs the stored six or seven digits and encodes them together with a separately held number
 * system. Check digits are found by expanding the six digits to their UPC-A form, so they depend
 * on m_numberSystem as well as on the text. Reading, sizing and drawing leave the stored state
 * alone; only Fix reads an 8-digit text as carrying its own number system. Without Fix, such a
 * text is simply cut to its first seven digits when drawn.
 */
#include "barcodes/generators/UPCEGenerator.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/Drawer.h"
#include "barcodes/ICanvas.h"
#include "barcodes/ITextMeasurement.h"
#include "barcodes/PlainSymbol.h"
#include "barcodes/ValidationResult.h"
#include "barcodes/generators/EanUpcLayout.h"

#include <zint.h>

#include <algorithm>
#include <vector>

namespace BarcodesLib {

namespace {

constexpr int kModules = 51;
constexpr int kSideModules = 9;

// A 3-module start guard, six digits of 7 modules and a 6-module end guard: 3 + 42 + 6 = 51.
const std::vector<BarRange> kRanges = {{0, 3, true}, {3, 45, false}, {45, 51, true}};

} // namespace

UPCEGenerator::UPCEGenerator()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    setDefHumanReadableTextSize(8);
    setMainText("0123456");
}

UPCEGenerator::~UPCEGenerator() = default;

const char* UPCEGenerator::uniqueId()
{
    return "upc-e";
}

const char* UPCEGenerator::uniqueName()
{
    return "UPC-E";
}

std::string UPCEGenerator::numberSystems() const
{
    return "0,1";
}

int UPCEGenerator::numberSystem() const
{
    return m_numberSystem;
}

void UPCEGenerator::setNumberSystem(int numberSystem)
{
    m_numberSystem = numberSystem > 0 ? 1 : 0;
}

std::string UPCEGenerator::numberSystemString() const
{
    return m_numberSystem ? "1" : "0";
}

double UPCEGenerator::borderLineHeight() const
{
    return lineHeight() + sdDefBorderLineHeightDelta;
}

// The zero-suppression of ISO/IEC 15420: d6 says where the manufacturer number's zeros went.
std::string UPCEGenerator::toUPCA(const std::string& six) const
{
    // Exactly six digits are needed for the indexing and substrings below. Each branch then yields
    // ten: "123452" gives "1220000345", "123453" gives "1230000045", "123454" gives "1234000005"
    // and "123456" gives "1234500006".
    const std::string d = repairDigits(six, 6, 6);
    switch (d[5]) {
    case '0':
    case '1':
    case '2': return d.substr(0, 2) + d[5] + "0000" + d.substr(2, 3);
    case '3': return d.substr(0, 3) + "00000" + d.substr(3, 2);
    case '4': return d.substr(0, 4) + "00000" + d[4];
    default: return d.substr(0, 5) + "0000" + d[5];
    }
}

char UPCEGenerator::crc(int numberSystem, const std::string& six) const
{
    // For system 0 and "123456" the number is "01234500006", whose weighted sum 3 * 12 + 9 = 45
    // gives 5. System 1 raises the sum to 48 and gives 2, so a stored seventh digit can turn wrong
    // when the number system changes.
    return computeCrcUPCA((numberSystem ? "1" : "0") + toUPCA(six));
}

bool UPCEGenerator::checkAgainstUPCERequirements(const std::string& six)
{
    if (six.size() != 6)
        return false;
    switch (six[5]) {
    case '0':
    case '1':
    case '2': return true;
    // These exclusions leave one short form per number. "120453" would expand to "1200000045",
    // which "120450" already stands for; likewise "123054" repeats "123053", and "123405" repeats
    // "123454".
    case '3': return six[2] != '0' && six[2] != '1' && six[2] != '2';
    case '4': return six[3] != '0';
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': return six[4] != '0';
    default: return false;
    }
}

std::string UPCEGenerator::fixedContent(std::string text, bool addCheckDigit) const
{
    return repairWithCheckDigit(text, 6, addCheckDigit,
                                [this](const std::string& six) { return crc(m_numberSystem, six); });
}

void UPCEGenerator::checkForFullLengthContent()
{
    const std::string text = mainText();
    // The length test comes first, so the fixed indexes below stay in range.
    if (text.size() != 8 || !allAsciiDigits(text) || (text[0] != '0' && text[0] != '1'))
        return;
    const std::string six = text.substr(1, 6);
    const int system = text[0] - '0';
    // The check digit is tested against the system found in the text, not the stored one, and
    // before either setter runs, so a rejected text leaves both values untouched. "01234565"
    // passes and becomes system 0 with main text "1234565".
    if (!checkAgainstUPCERequirements(six) || text[7] != crc(system, six))
        return;
    setNumberSystem(system);
    setMainText(text.substr(1));
}

std::string UPCEGenerator::fixedMainText() const
{
    return fixedContent(mainText(), true);
}

void UPCEGenerator::Fix()
{
    // This has to run before the repair, which would cut eight digits to seven and treat the
    // leading number system as the first data digit.
    checkForFullLengthContent();
    setMainText(fixedContent(mainText(), false));
}

int UPCEGenerator::Validate() const
{
    const std::string text = mainText();
    if (!allAsciiDigits(text))
        return ValidationResult::IncorrectSymbols;
    if (text.size() < 6)
        return ValidationResult::NotEnoughData;
    if (text.size() > 7)
        return ValidationResult::TooMuchData;
    // Only the six data digits are judged here. The check digit comes last, since its value is
    // meaningful only for a valid short form.
    if (!checkAgainstUPCERequirements(text.substr(0, 6)))
        return ValidationResult::InvalidEncoding;
    if (text.size() == 7 && text[6] != crc(m_numberSystem, text.substr(0, 6)))
        return ValidationResult::InvalidCheckDigit;
    return ValidationResult::Valid;
}

FontProperties UPCEGenerator::fontProperties(const ITextMeasurement* measurement) const
{
    return digitLineFont(*this, measurement, "356789", 28 * lineWidth());
}

// The repair may return six or seven digits; taking the first six drops a check digit if there is
// one. With system 0 and "1234565", libzint receives "0123456".
BarcodeData UPCEGenerator::make() const
{
    // libzint adds the check digit itself.
    return encodePlainSymbol(BARCODE_UPCE, DATA_MODE, numberSystemString() + fixedContent(mainText(), false).substr(0, 6));
}

Size UPCEGenerator::size(const ITextMeasurement* measurement) const
{
    const double w = lineWidth();
    const bool shown = showHumanReadableText();
    double height = borderLineHeight();
    if (shown)
        height += std::max(0.0, fontProperties(measurement).height + sdDefTextDelta - sdDefBorderLineHeightDelta);
    // The side boxes hold only digits, so hiding the text narrows the symbol from 69 modules to
    // 51. The bars then start at `position` itself in draw.
    return {(kModules + (shown ? 2 * kSideModules : 0)) * w, height};
}

void UPCEGenerator::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    const BarcodeData data = make();
    if (data.lines.empty())
        return;
    const double w = lineWidth();
    const double h = lineHeight();
    const bool shown = showHumanReadableText();
    const double xb = position.x + (shown ? kSideModules * w : 0);
    drawBarRanges(Drawer(canvas, w), data.lines.front(), kRanges, xb, w, position.y, borderLineHeight(),
                  shown ? h : borderLineHeight(), widthAdjustment());
    if (!shown)
        return;
    const CanvasFont font = measuredFont(humanReadableTextFontFamily(), humanReadableTextFontStyle(),
                                         fontProperties(measurement));
    const std::string text = fixedContent(mainText(), true);
    const double y = position.y + h + sdDefTextDelta;
    // The box runs from module 4 to 45, between the 3-module start guard and the end guard, so the
    // six digits fit beside the long bars.
    canvas->drawText(textPart(text, 0, 6), {xb + 4 * w, y}, font, 1, 1, 41 * w);
    canvas->drawText(textPart(text, 6, 1), {xb + kModules * w, y}, font, 1, 2, kSideModules * w);
    canvas->drawText(numberSystemString(), {position.x, y}, font, 1, 0, kSideModules * w);
}

} // namespace BarcodesLib
