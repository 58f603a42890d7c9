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

// BC412, the wafer-marking code: 7 to 18 characters of "0" to "9" and "A" to "Z" without "O",
// 0.111 mm modules, with the repaired text in a line under the bars.
class BC412Generator : public IGenerator,
                       public Generator1D,
                       public BaseSimpleText,
                       public MainText,
                       public BarHeight,
                       public IFix
{
public:
    static constexpr double sdDefLineWidth = 0.111;
    static constexpr double sdDefLineHeight = 2.0;

    BC412Generator();
    ~BC412Generator() override;

    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // IncorrectSymbols for a byte outside the alphabet (tested first), NotEnoughData below 7,
    // TooMuchData above 18, else the trial encode's result.
    int Validate() const override;
    std::string fixedMainText() const override;
    void Fix() override;
    std::string simpleText() const override;

    static const char* uniqueId();
    static const char* uniqueName();

    BarcodeData make() const;
    // ASCII letters upper-cased, "O" read as "0", other bytes dropped; "0" put in front up to 7
    // characters, cut to 18.
    std::string DoFixData(const std::string& text) const;

    // The 35 characters of the symbology.
    static const std::string& alphabet();
};

} // namespace BarcodesLib
