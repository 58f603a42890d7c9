/*
 * Encodes, measures, draws and validates one-row barcodes from a symbology, an input mode and an
 * alphabet test given at construction. A subclass adds DoFixData(), which repairs the text, and
 * validateData(), which judges it. Bars and printed text both come from the repaired text, whereas
 * Validate() first examines the text as entered. Each call to size() or draw() encodes anew.
 */
#include "barcodes/generators/SingleRowGenerator.h"

#include "barcodes/Drawer.h"
#include "barcodes/PlainSymbol.h"
#include "barcodes/ZintBridge.h"

#include <algorithm>

namespace BarcodesLib {

// `inAlphabet` is kept as a plain function pointer and called for each character in Validate(), so
// it must not be null.
SingleRowGenerator::SingleRowGenerator(int symbology, int inputMode, bool (*inAlphabet)(char), double lineWidth,
                                       double lineHeight, const std::string& sample, double textSize)
    : BarHeight(lineWidth, lineHeight)
    , m_symbology(symbology)
    , m_inputMode(inputMode)
    , m_inAlphabet(inAlphabet)
{
    setMainText(sample);
    setDefHumanReadableTextSize(textSize);
}

SingleRowGenerator::~SingleRowGenerator() = default;

std::string SingleRowGenerator::fixedMainText() const
{
    return DoFixData(mainText());
}

std::string SingleRowGenerator::simpleText() const
{
    return DoFixData(mainText());
}

void SingleRowGenerator::Fix()
{
    setMainText(fixedMainText());
}

BarcodeData SingleRowGenerator::make() const
{
    return encodePlainSymbol(m_symbology, m_inputMode, simpleText());
}

Size SingleRowGenerator::size(const ITextMeasurement* measurement) const
{
    return simpleTextExpandSize({lineWidth() * make().width, lineHeight()}, measurement);
}

void SingleRowGenerator::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    const BarcodeData data = make();
    const double moduleWidth = lineWidth();
    const double height = lineHeight();
    // The text is laid out first because this call returns the corner where the bars go; drawing
    // at `position` would ignore the room the text takes.
    const Point corner = simpleTextDraw(canvas, {moduleWidth * data.width, height}, measurement, position);
    Drawer(canvas, moduleWidth).drawBarcodeData(data.lines, corner.x, corner.y, {height}, widthAdjustment());
}

int SingleRowGenerator::Validate() const
{
    const std::string text = mainText();
    // The checks on the entered text come before the encode, since make() repairs the text and
    // would hide what is wrong with it. An empty text passes here and is left to validateData(),
    // which may thus rely on the alphabet.
    if (!std::all_of(text.begin(), text.end(), m_inAlphabet))
        return ValidationResult::IncorrectSymbols;
    const int result = validateData(text);
    if (result != ValidationResult::Valid)
        return result;
    return encodeValidationResult(make());
}

} // namespace BarcodesLib
