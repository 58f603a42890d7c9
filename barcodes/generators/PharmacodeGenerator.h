#pragma once

#include "barcodes/BarHeight.h"
#include "barcodes/BarcodeData.h"
#include "barcodes/BaseSimpleText.h"
#include "barcodes/Generator1D.h"
#include "barcodes/IFix.h"
#include "barcodes/IGenerator.h"
#include "barcodes/MainText.h"

#include <string>

namespace BarcodesLib {

// One-track Pharmacode: a whole number from 3 to 131070 as narrow and wide bars, 0.5 mm modules,
// with the number in a text line under the bars. Any data is drawn repaired into that range.
class PharmacodeGenerator : public IGenerator,
                            public Generator1D,
                            public BaseSimpleText,
                            public MainText,
                            public BarHeight,
                            public IFix
{
public:
    static constexpr double sdDefLineWidth = 0.5;
    static constexpr double sdDefLineHeight = 8.0;
    static constexpr double sdMinCustomHeight = 6.6;
    static constexpr double sdMaxCustomHeight = 99.0;

    PharmacodeGenerator();
    ~PharmacodeGenerator() override;

    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // IncorrectSymbols for a non-digit, NotEnoughData below 3 (empty included), TooMuchData
    // above 131070, else the trial encode's result.
    int Validate() const override;
    std::string fixedMainText() const override;
    void Fix() override;
    std::string simpleText() const override;

    static const char* uniqueId();
    static const char* uniqueName();

    BarcodeData make() const;
    // The digits read as a number and clamped to 3..131070, without leading zeros; "3" without digits.
    std::string DoFixData(const std::string& text) const;
};

} // namespace BarcodesLib
