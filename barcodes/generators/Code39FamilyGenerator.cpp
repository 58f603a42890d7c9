/*
 * Measures, draws and checks a one-row barcode whose modules the derived class supplies through
 * make(). The full ASCII flag held here steers every character rule, and size(), draw() and
 * Validate() each encode afresh, so a new text or mode takes effect at the next call.
 */
#include "barcodes/generators/Code39FamilyGenerator.h"

#include "barcodes/Drawer.h"
#include "barcodes/ValidationResult.h"
#include "barcodes/ZintBridge.h"
#include "barcodes/generators/Code39Charset.h"

namespace BarcodesLib {

Code39FamilyGenerator::Code39FamilyGenerator(int maxWeight)
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
    , m_maxWeight(maxWeight)
{
    setMainText("barcode");
    setDefHumanReadableTextSize(8);
}

Code39FamilyGenerator::~Code39FamilyGenerator() = default;

bool Code39FamilyGenerator::fullASCII() const
{
    return m_fullASCII;
}

void Code39FamilyGenerator::setFullASCII(bool on)
{
    m_fullASCII = on;
}

bool Code39FamilyGenerator::isBadChar(char c) const
{
    return Code39Charset::isBadChar(c, m_fullASCII);
}

int Code39FamilyGenerator::sizeOfChar(char c) const
{
    return Code39Charset::sizeOfChar(c, m_fullASCII);
}

std::string Code39FamilyGenerator::DoFixData(const std::string& text) const
{
    return Code39Charset::fixData(text, m_fullASCII, m_maxWeight - 1);
}

void Code39FamilyGenerator::Fix()
{
    // In standard mode this stores upper case, so "barcode" becomes "BARCODE" and a later switch
    // to full ASCII does not bring the lower case back.
    setMainText(DoFixData(mainText()));
}

Size Code39FamilyGenerator::size(const ITextMeasurement* measurement) const
{
    // Where make() falls back to the placeholder, the width is 25 modules, 6.35 mm at a line width
    // of 0.254.
    return simpleTextExpandSize({lineWidth() * make().width, lineHeight()}, measurement);
}

void Code39FamilyGenerator::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    const BarcodeData data = make();
    const Point corner = simpleTextDraw(canvas, {lineWidth() * data.width, lineHeight()}, measurement, position);
    Drawer(canvas, lineWidth()).drawBarcodeData(data.lines, corner.x, corner.y, {lineHeight()}, widthAdjustment());
}

int Code39FamilyGenerator::Validate() const
{
    const int result = Code39Charset::validate(mainText(), m_fullASCII, m_maxWeight);
    if (result != ValidationResult::Valid)
        return result;
    // Rows alone cannot reveal a failed encode, since make() fills in the placeholder; the error
    // code it leaves in place can.
    return encodeValidationResult(make());
}

} // namespace BarcodesLib
