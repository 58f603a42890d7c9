#pragma once

#include "barcodes/BarHeight.h"
#include "barcodes/BarcodeData.h"
#include "barcodes/Generator1D.h"
#include "barcodes/IFix.h"
#include "barcodes/IGenerator.h"
#include "barcodes/MainText.h"

#include <string>

namespace BarcodesLib {

// Australia Post customer barcode: an 8-digit delivery point identifier, optionally followed by
// customer information of 5 or 10 characters of the letters, digits, " " and "#", or of 8 or 15
// digits. Four-state bars 0.5 mm wide with 0.55 mm gaps; no text line. Any data is drawn repaired
// to one of the lengths 8, 13, 16, 18 and 23, the first 8 characters digits. Lengths in mm.
class AustralianPostGenerator : public IGenerator, public MainText, public Generator1D, public BarHeight, public IFix
{
public:
    static constexpr double sdDefLineWidth = 0.5;
    static constexpr double sdDefLineHeight = 5.0;
    static constexpr double sdGap = 0.55;

    AustralianPostGenerator();
    ~AustralianPostGenerator() override;

    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // Does not encode: the repair always gives data libzint takes.
    int Validate() const override;
    std::string fixedMainText() const override;
    void Fix() override;

    static const char* uniqueId();
    static const char* uniqueName();

    BarcodeData make() const;
    std::string DoFixData(const std::string& text) const;
};

} // namespace BarcodesLib
