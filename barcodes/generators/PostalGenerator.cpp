/*
 * Lays out and draws postal bars for subclasses that supply make() and DoFixData(). Size and
 * drawing both start from a fresh make(), and the bar and gap widths apply to alternate columns.
 * Fix() stores the repaired text; the other methods here leave the main text as entered.
 */
#include "barcodes/generators/PostalGenerator.h"

#include "barcodes/Drawer.h"

namespace BarcodesLib {

namespace {

constexpr int kFailedBars = 30;

} // namespace

PostalGenerator::PostalGenerator(double lineWidth, double lineHeight, double gap, Rows rows, double mark,
                                 const std::string& sample)
    : BarHeight(lineWidth, lineHeight)
    , m_gap(gap)
    , m_rows(rows)
    , m_mark(mark)
    , m_nominalHeight(lineHeight)
{
    setMainText(sample);
}

PostalGenerator::~PostalGenerator() = default;

std::string PostalGenerator::fixedMainText() const
{
    return DoFixData(mainText());
}

void PostalGenerator::Fix()
{
    setMainText(fixedMainText());
}

std::vector<double> PostalGenerator::rowHeights() const
{
    const double h = lineHeight();
    // The mark scales with the bar height. With a mark of 1.3 at a nominal 5.1, a height of 10.2
    // gives a mark of 2.6.
    const double mark = m_mark * h / m_nominalHeight;
    if (m_rows == Rows::TallShort)
        return {h - mark, mark};
    const double part = (h - mark) * 0.5;
    // The rows run from top to bottom and add up to h: 5.1 with a mark of 1.3 splits into 1.9, 1.3
    // and 1.9.
    return {part, mark, part};
}

Size PostalGenerator::size(const ITextMeasurement*) const
{
    const BarcodeData data = make();
    if (data.error != 0 || data.width <= 0)
        return {kFailedBars * lineWidth(), lineHeight()};
    // The symbol ends with a bar, so the width is odd: 75 modules are 38 bars and 37 gaps.
    const int bars = (data.width + 1) / 2;
    return {bars * lineWidth() + (bars - 1) * m_gap, lineHeight()};
}

void PostalGenerator::draw(ICanvas* canvas, const ITextMeasurement*, const Point& position) const
{
    const BarcodeData data = make();
    if (data.lines.empty())
        return;
    Drawer(canvas, std::vector<double>{lineWidth(), m_gap})
        .drawBarcodeData(data.lines, position.x, position.y, rowHeights(), widthAdjustment());
}

} // namespace BarcodesLib
