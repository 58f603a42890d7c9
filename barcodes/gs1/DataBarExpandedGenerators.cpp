/*
 * Encodes a list of GS1 elements as a single-row or a stacked DataBar Expanded symbol and draws it
 * with its text line. In both generators make() is the centre: makeError(), size() and draw() each
 * call it, and the encoded data is not kept, so a change to the elements or the row width shows in
 * the next call. barsSize() turns module counts into lengths for measuring and drawing alike,
 * which keeps the reserved area and the drawn bars in agreement.
 */
#include "barcodes/gs1/DataBarExpandedGenerators.h"

#include "barcodes/Drawer.h"
#include "barcodes/PlainSymbol.h"

#include <zint.h>

#include <vector>

namespace BarcodesLib {

namespace {

// An element string without a usable element never reaches libzint.
BarcodeData encode(const std::string& printed, const std::string& encoded, const SymbolSettings& settings)
{
    // The printed and the encoder form leave out the same elements, so an empty printed text means
    // an empty encoder text as well.
    if (printed.empty()) {
        BarcodeData nothing;
        nothing.error = ZINT_ERROR_INVALID_DATA;
        return nothing;
    }
    return encodeSymbol(settings, encoded);
}

} // namespace

DataBarExpandedGenerator::DataBarExpandedGenerator()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    setDefHumanReadableTextSize(8);
    // The leading 0 is a placeholder status; setGS1Items() replaces it with the result of
    // validating the element.
    setGS1Items({{0, "01", "12345678901231"}});
}

DataBarExpandedGenerator::~DataBarExpandedGenerator() = default;

const char* DataBarExpandedGenerator::uniqueId()
{
    return "databar-expanded";
}

const char* DataBarExpandedGenerator::uniqueName()
{
    return "DataBar Expanded";
}

std::string DataBarExpandedGenerator::simpleText() const
{
    // The qualified call is needed: a bare simpleText() would call this override again without
    // end.
    return BaseGS1Data::simpleText();
}

BarcodeData DataBarExpandedGenerator::make() const
{
    SymbolSettings settings{BARCODE_DBAR_EXP, UNICODE_MODE};
    settings.whitespaceWidth = 20;
    settings.borderWidth = 8;
    settings.outputOptions = BARCODE_BOX;
    return encode(simpleText(), encoderText(), settings);
}

int DataBarExpandedGenerator::makeError() const
{
    // Runs a complete encode and keeps the code alone; BaseGS1Data::Validate() depends on it for
    // its last step.
    return make().error;
}

Size DataBarExpandedGenerator::barsSize(const BarcodeData& data) const
{
    // The height is that of the row even when the encode failed; in that case the width alone
    // tells that there are no bars.
    return {lineWidth() * data.width, lineHeight()};
}

Size DataBarExpandedGenerator::size(const ITextMeasurement* measurement) const
{
    return simpleTextExpandSize(barsSize(make()), measurement);
}

void DataBarExpandedGenerator::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    // One encode supplies both the area given to the text layout and the bars, which start at the
    // corner that layout returns.
    const BarcodeData data = make();
    const Point corner = simpleTextDraw(canvas, barsSize(data), measurement, position);
    Drawer(canvas, lineWidth()).drawBarcodeData(data.lines, corner.x, corner.y, {lineHeight()}, widthAdjustment());
}

DataBarExpandedStackedGenerator::DataBarExpandedStackedGenerator()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    setDefHumanReadableTextSize(8);
    setGS1Items({{0, "01", "90614141000015"}, {0, "17", "140704"}, {0, "10", "AB-123"}});
}

DataBarExpandedStackedGenerator::~DataBarExpandedStackedGenerator() = default;

const char* DataBarExpandedStackedGenerator::uniqueId()
{
    return "databar-expanded-stacked";
}

const char* DataBarExpandedStackedGenerator::uniqueName()
{
    return "DataBar Expanded Stacked";
}

std::string DataBarExpandedStackedGenerator::simpleText() const
{
    return BaseGS1Data::simpleText();
}

std::string DataBarExpandedStackedGenerator::rowWidthValues() const
{
    // The order matters, because the position of an entry is the row width index: entry n stands
    // for 2n segments, and entry 0 leaves the choice to libzint.
    return "Auto,2 segments,4 segments,6 segments,8 segments,10 segments,12 segments,14 segments,16 segments,"
           "18 segments,20 segments";
}

int DataBarExpandedStackedGenerator::rowWidth() const
{
    return m_rowWidth;
}

void DataBarExpandedStackedGenerator::setRowWidth(int index)
{
    m_rowWidth = index;
}

BarcodeData DataBarExpandedStackedGenerator::make() const
{
    SymbolSettings settings{BARCODE_DBAR_EXPSTK, UNICODE_MODE};
    settings.outputOptions = BARCODE_BOX;
    // libzint counts the row width in columns of two segments, so the index serves unchanged:
    // index 3, "6 segments", asks for three columns.
    settings.option2 = rowWidth();
    return encode(simpleText(), encoderText(), settings);
}

int DataBarExpandedStackedGenerator::makeError() const
{
    return make().error;
}

// Module rows from the top: a data row, then three separator rows and a data row per further
// data row.
Size DataBarExpandedStackedGenerator::barsSize(const BarcodeData& data) const
{
    // Without this return the height would still be one data row, since (0 - 1) / 4 is 0 in
    // integer division.
    if (data.lines.empty())
        return {0, 0};
    // Nine module rows are 1 + 2 * 4, so two further data rows; at a bar height of 8.636 the total
    // is (0.762 + 8.636) * 2 + 8.636 = 27.432 mm.
    const int further = (data.rows - 1) / 4;
    return {sdDefLineWidth * data.width, (sdDefSeparatorHeight + lineHeight()) * further + lineHeight()};
}

Size DataBarExpandedStackedGenerator::size(const ITextMeasurement* measurement) const
{
    return simpleTextExpandSize(barsSize(make()), measurement);
}

void DataBarExpandedStackedGenerator::draw(ICanvas* canvas, const ITextMeasurement* measurement,
                                           const Point& position) const
{
    const BarcodeData data = make();
    // Leaves before simpleTextDraw(), so the text line is skipped along with the bars.
    if (data.lines.empty())
        return;
    const Point corner = simpleTextDraw(canvas, barsSize(data), measurement, position);
    const double separator = sdDefLineWidth;  // one module
    std::vector<double> heights{lineHeight()};
    // Steps through the groups of four that barsSize() counts: nine module rows give r = 1 and 5,
    // hence nine heights. Both calculations must change together, or the bars no longer fill the
    // measured area.
    for (int r = 1; r < data.rows; r += 4)
        heights.insert(heights.end(), {separator, separator, separator, lineHeight()});
    Drawer(canvas, sdDefLineWidth).drawBarcodeData(data.lines, corner.x, corner.y, heights, widthAdjustment());
}

} // namespace BarcodesLib
