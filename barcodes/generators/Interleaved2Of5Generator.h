#pragma once

#include "barcodes/BarHeight.h"
#include "barcodes/BarcodeData.h"
#include "barcodes/BaseSimpleText.h"
#include "barcodes/Generator1D.h"
#include "barcodes/ICheckDigit.h"
#include "barcodes/IFix.h"
#include "barcodes/IGenerator.h"
#include "barcodes/IRatio.h"
#include "barcodes/MainText.h"

#include <string>
#include <vector>

namespace BarcodesLib {

// Interleaved 2 of 5: an even number of digits in pairs, narrow elements 0.254 mm and wide ones
// the chosen ratio (2.00, 2.25 to 3.00) times that, no side spaces. An optional modulo-10 check
// digit of its own is appended. One text line shows the encoded digits. Lengths in mm.
class Interleaved2Of5Generator : public IGenerator,
                                 public BaseSimpleText,
                                 public Generator1D,
                                 public MainText,
                                 public BarHeight,
                                 public IFix,
                                 public ICheckDigit,
                                 public IRatio
{
public:
    static constexpr double sdDefLineWidth = 0.254;
    static constexpr double sdDefLineHeight = 5.0;

    Interleaved2Of5Generator();
    ~Interleaved2Of5Generator() override;

    Size size(const ITextMeasurement* measurement) const override;
    // Nothing, not even the text line, when the encode fails.
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // NotEnoughData when empty, IncorrectSymbols for a non-digit, NotEnoughData for an odd number
    // of digits, TooMuchData above 89, else the trial encode's result. The check digit plays no part.
    int Validate() const override;
    // simpleText(): with the check digit on, it carries the check digit.
    std::string fixedMainText() const override;
    // Stores the repaired digits without the generated check digit, so a second Fix changes
    // nothing and the check digit is never taken for data.
    void Fix() override;
    bool addCheckDigit() const override;
    void setAddCheckDigit(bool on) override;
    std::string ratioValues() const override;
    int ratio() const override;
    void setRatio(int index) override;  // clamped to 0..16
    // The encoded digits.
    std::string simpleText() const override;

    static const char* uniqueId();
    static const char* uniqueName();

    BarcodeData make() const;
    // The digits, at most the first 88, with "0" in front of an odd count; "00" without digits.
    std::string DoFixData(const std::string& text) const;
    // The bars' width: narrow elements lineWidth(), wide ones (three modules of libzint's row)
    // ratio times that; 0 for a failed encode.
    double barcodeWidth(const BarcodeData& data) const;

private:
    double ratioValue() const;

    bool m_addCheckDigit = false;
    int m_ratio = 5;
    std::vector<double> m_ratioValues;
};

// The decimal text of `value` in the C locale; `ok`, when given, tells whether writing succeeded.
std::string intToString(int value, bool* ok);

} // namespace BarcodesLib
