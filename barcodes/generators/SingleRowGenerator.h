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

// A one-row symbol of equal modules with the repaired data in a text line under the bars, for the
// symbologies that differ only in symbology, input mode, alphabet and data rules. The bars are
// the module count times lineWidth() wide (0 wide when the encode failed, the text line still
// laid out). Lengths in mm.
class SingleRowGenerator : public IGenerator,
                           public Generator1D,
                           public BaseSimpleText,
                           public MainText,
                           public BarHeight,
                           public IFix
{
public:
    ~SingleRowGenerator() override;

    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // IncorrectSymbols for a byte outside the alphabet (tested first), then validateData's
    // result, else the trial encode's result.
    int Validate() const override;
    std::string fixedMainText() const override;
    void Fix() override;
    std::string simpleText() const override;

    // Encodes the repaired data.
    BarcodeData make() const;
    virtual std::string DoFixData(const std::string& text) const = 0;

protected:
    SingleRowGenerator(int symbology, int inputMode, bool (*inAlphabet)(char), double lineWidth, double lineHeight,
                       const std::string& sample, double textSize);
    // Valid, or why data of the alphabet is refused (NotEnoughData, TooMuchData).
    virtual int validateData(const std::string& text) const = 0;

private:
    int m_symbology;
    int m_inputMode;
    bool (*m_inAlphabet)(char);
};

} // namespace BarcodesLib
