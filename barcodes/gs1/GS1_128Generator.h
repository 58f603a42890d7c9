#pragma once

#include "barcodes/BarHeight.h"
#include "barcodes/BarcodeData.h"
#include "barcodes/BaseSimpleTextWithLightMargins.h"
#include "barcodes/Generator1D.h"
#include "barcodes/LightMarginIndicator.h"
#include "barcodes/gs1/BaseGS1Data.h"

#include <string>

namespace BarcodesLib {

// GS1-128: one row of bars encoding the element list, with the printed element string such as
// "(01)98898765432106" in one text line. Data libzint refuses (an empty list among it) leaves
// the bars zero modules wide; the text line is still drawn. Lengths in mm.
class GS1_128Generator : public BaseGS1Data,
                         public BaseSimpleTextWithLightMargins,
                         public Generator1D,
                         public LightMarginIndicator,
                         public BarHeight
{
public:
    static constexpr double sdDefLineWidth = 0.254;
    static constexpr double sdDefLineHeight = 8.0;
    static constexpr double sdMinCustomHeight = 6.6;
    static constexpr double sdMaxCustomHeight = 99.0;

    GS1_128Generator();
    ~GS1_128Generator() override;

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

} // namespace BarcodesLib
