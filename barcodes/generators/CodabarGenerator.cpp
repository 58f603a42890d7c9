/*
 * Encodes digits and a few signs between a start and a stop letter and draws the bars with a
 * selectable wide-to-narrow ratio. fixedData() is the common repair for the encoded text, the
 * shown text and Fix(). The bars always carry both letters; the setting for them affects only the
 * text. libzint's row tells which elements are wide, and their width in mm is worked out here.
 */
#include "barcodes/generators/CodabarGenerator.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/Drawer.h"
#include "barcodes/PlainSymbol.h"
#include "barcodes/ZintBridge.h"
#include "barcodes/generators/RatioValues.h"

#include <zint.h>

#include <algorithm>

namespace BarcodesLib {

namespace {

constexpr size_t kMaxCharacters = 60;
const char* const kDataCharacters = "0123456789-$:/.+";
const char* const kLetters = "ABCD";
constexpr int kLetterCount = 4;

} // namespace

CodabarGenerator::CodabarGenerator()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    fillRatioValues(m_ratioValues, 2.25, 3.0, 0.05);
    setMainText("1234567890");
    setDefHumanReadableTextSize(8);
}

CodabarGenerator::~CodabarGenerator() = default;

const char* CodabarGenerator::uniqueId()
{
    return "codabar";
}

const char* CodabarGenerator::uniqueName()
{
    return "Codabar";
}

std::string CodabarGenerator::ratioValues() const
{
    return ratioLabels(m_ratioValues);
}

int CodabarGenerator::ratio() const
{
    return m_ratio;
}

void CodabarGenerator::setRatio(int index)
{
    m_ratio = clampIndex(index, static_cast<int>(m_ratioValues.size()));
}

bool CodabarGenerator::isEnabledStartStopCharacters() const
{
    return m_startStopShown;
}

void CodabarGenerator::setEnabledStartStopCharacters(bool on)
{
    m_startStopShown = on;
}

std::string CodabarGenerator::getPrefCharacters() const
{
    return kLetters;
}

std::string CodabarGenerator::getSuffCharacters() const
{
    return kLetters;
}

int CodabarGenerator::getPref() const
{
    return m_pref;
}

int CodabarGenerator::getSuff() const
{
    return m_suff;
}

void CodabarGenerator::setPref(int index)
{
    m_pref = clampIndex(index, kLetterCount);
}

void CodabarGenerator::setSuff(int index)
{
    m_suff = clampIndex(index, kLetterCount);
}

bool CodabarGenerator::isBadChar(char c) const
{
    return !contains(kDataCharacters, c);
}

// The letters are not data characters, so any found in the text are dropped and the chosen ones
// added afterwards. With letters A and B selected, "12x3" becomes "A123B", and a text with nothing
// usable becomes "A0B".
std::string CodabarGenerator::fixedData(std::string text, bool withLetters) const
{
    text.erase(std::remove_if(text.begin(), text.end(), [this](char c) { return isBadChar(c); }), text.end());
    if (text.empty())
        text = "0";
    if (withLetters)
        text = kLetters[m_pref] + text + kLetters[m_suff];
    return text;
}

std::string CodabarGenerator::fixedMainText() const
{
    return fixedData(mainText(), m_startStopShown);
}

std::string CodabarGenerator::simpleText() const
{
    return fixedData(mainText(), m_startStopShown);
}

void CodabarGenerator::Fix()
{
    // Stored without the letters, because Validate() rejects them in the main text.
    setMainText(fixedData(mainText(), false));
}

BarcodeData CodabarGenerator::make() const
{
    const std::string text = fixedData(mainText(), true);
    return encodePlainSymbol(BARCODE_CODABAR, UNICODE_MODE, text);
}

double CodabarGenerator::wideWidth() const
{
    // at() throws std::out_of_range for an index outside the filled list.
    return m_ratioValues.at(static_cast<size_t>(m_ratio)) * lineWidth();
}

double CodabarGenerator::barcodeWidth(const BarcodeData& data) const
{
    if (data.lines.empty())
        return 0;
    // libzint writes a narrow element as one module and a wide one as two.
    const std::vector<bool>& row = data.lines.front();
    double width = 0;
    size_t j = 0;
    // Two equal neighbours are one wide element, a change after one module is a narrow one. For
    // the modules 1 0 0 1, a line width of 0.5 and a ratio of 2.5, the loop adds 0.5 and 1.25 and
    // stops at the last module.
    while (j + 1 < row.size()) {
        if (row[j] == row[j + 1]) {
            width += wideWidth();
            j += 2;
        } else {
            width += lineWidth();
            j += 1;
        }
    }
    // The last module has no neighbour to compare with. It counts when a light one precedes it, as
    // it is then a closing bar; a single light module at the end adds no width.
    if (j + 1 == row.size() && j > 0 && !row[j - 1])
        width += lineWidth();
    return width;
}

Size CodabarGenerator::size(const ITextMeasurement* measurement) const
{
    const Size bars{barcodeWidth(make()), lineHeight()};
    return simpleTextExpandSize(bars, measurement, lightMarginIndicator());
}

void CodabarGenerator::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    const BarcodeData data = make();
    if (data.lines.empty())
        return;
    const Size bars{barcodeWidth(data), lineHeight()};
    // The text is placed first, and the corner returned is where the bars start. It needs the same
    // bar width that size() uses.
    const Point corner = simpleTextDraw(canvas, bars, measurement, position, lightMarginIndicator());
    const std::vector<bool>& row = data.lines.front();
    Drawer(canvas, lineWidth(), wideWidth())
        .drawWideNarrowLines(row, 0, static_cast<int>(row.size()), 1, corner.x, corner.y, lineHeight(),
                             widthAdjustment());
}

int CodabarGenerator::Validate() const
{
    const std::string text = mainText();
    // Characters are judged before the length, so a start or stop letter typed into the text gives
    // IncorrectSymbols. The limit of 60 does not include the two letters make() adds.
    for (char c : text) {
        if (isBadChar(c))
            return ValidationResult::IncorrectSymbols;
    }
    if (text.size() > kMaxCharacters)
        return ValidationResult::TooMuchData;
    if (text.empty())
        return ValidationResult::NotEnoughData;
    return encodeValidationResult(make());
}

} // namespace BarcodesLib
