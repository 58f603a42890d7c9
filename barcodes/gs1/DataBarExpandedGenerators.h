#pragma once

#include "barcodes/BarHeight.h"
#include "barcodes/BarcodeData.h"
#include "barcodes/BaseSimpleText.h"
#include "barcodes/Generator1D.h"
#include "barcodes/IDataBarExpandedStacked.h"
#include "barcodes/gs1/BaseGS1Data.h"

#include <string>

namespace BarcodesLib {

// GS1 DataBar Expanded: one row of bars encoding the element list, with the printed element
// string in one text line. A list without a usable element fails with libzint's invalid-data
// code without reaching libzint; a failed encode draws the text line alone. Module width
// 0.254 mm; the bar height is the height of the row. Lengths in mm.
class DataBarExpandedGenerator : public BaseGS1Data, public BaseSimpleText, public Generator1D, public BarHeight
{
public:
    static constexpr double sdDefLineWidth = 0.254;
    static constexpr double sdDefLineHeight = 8.636;
    static constexpr double sdMinCustomHeight = 6.6;
    static constexpr double sdMaxCustomHeight = 99.0;

    DataBarExpandedGenerator();
    ~DataBarExpandedGenerator() override;

    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    int makeError() const override;
    std::string simpleText() const override;

    static const char* uniqueId();
    static const char* uniqueName();

    // Encodes the encoder form of the element string.
    BarcodeData make() const;

private:
    Size barsSize(const BarcodeData& data) const;
};

// GS1 DataBar Expanded Stacked: data rows of the bar height, each pair of them parted by three
// separator rows of one module. A failed encode measures the text line alone and draws
// nothing. Module width 0.254 mm; lengths in mm.
class DataBarExpandedStackedGenerator : public BaseGS1Data,
                                        public BaseSimpleText,
                                        public Generator1D,
                                        public BarHeight,
                                        public IDataBarExpandedStacked
{
public:
    static constexpr double sdDefLineWidth = 0.254;
    static constexpr double sdDefLineHeight = 8.636;
    static constexpr double sdDefSeparatorHeight = 0.762;  // the three separator rows together

    DataBarExpandedStackedGenerator();
    ~DataBarExpandedStackedGenerator() override;

    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    int makeError() const override;
    std::string simpleText() const override;

    // "Auto,2 segments,4 segments,...,20 segments".
    std::string rowWidthValues() const override;
    int rowWidth() const override;
    void setRowWidth(int index) override;

    static const char* uniqueId();
    static const char* uniqueName();

    // Encodes the encoder form of the element string.
    BarcodeData make() const;

private:
    Size barsSize(const BarcodeData& data) const;

    int m_rowWidth = 0;
};

} // namespace BarcodesLib
