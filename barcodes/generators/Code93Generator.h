#pragma once

#include "barcodes/BarHeight.h"
#include "barcodes/BarcodeData.h"
#include "barcodes/BaseSimpleText.h"
#include "barcodes/Generator1D.h"
#include "barcodes/IFix.h"
#include "barcodes/IFullASCIICharSet.h"
#include "barcodes/IGenerator.h"
#include "barcodes/MainText.h"

#include <string>

namespace BarcodesLib {

// Code 93 with its two check characters (added by the encoder), data shown in one text line
// under the bars without check characters. Standard mode takes the 43 characters
// "0-9A-Z-. $/+%" (lower-case letters are turned into upper case); full ASCII mode also takes
// lower case and most printable ASCII (not "=", "@", "[" to "_", controls or bytes >= 127).
// Full ASCII changes only what is accepted and how it is counted: both modes encode the same
// symbology. Data libzint rejects (or empty data) is drawn as a 25-module placeholder row.
// Lengths in mm.
class Code93Generator : public IGenerator,
                        public BaseSimpleText,
                        public MainText,
                        public Generator1D,
                        public BarHeight,
                        public IFix,
                        public IFullASCIICharSet
{
public:
    static constexpr double sdDefLineWidth = 0.254;
    static constexpr double sdDefLineHeight = 8.799;
    static constexpr double sdDefWidth = 12.954;
    static constexpr double sdDefHeight = 8.0;
    static constexpr double sdMinCustomHeight = 6.6;
    static constexpr double sdMaxCustomHeight = 99.0;

    Code93Generator();
    ~Code93Generator() override;

    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // NotEnoughData for empty data, IncorrectSymbols for a character outside the mode's set,
    // TooMuchData above a weight of 105, else the result of a trial encode.
    int Validate() const override;
    std::string fixedMainText() const override;
    void Fix() override;
    bool fullASCII() const override;
    void setFullASCII(bool on) override;
    std::string simpleText() const override;

    static const char* uniqueId();
    static const char* uniqueName();

    // Encodes the repaired data.
    BarcodeData make() const;
    // The valid characters of `text` (upper-cased in standard mode), cut where the input's
    // running weight passes 104.
    std::string DoFixData(const std::string& text) const;
    bool isBadChar(char c) const;
    // 1 for digits and upper-case letters (and lower-case letters in standard mode), else 2.
    int sizeOfChar(char c) const;

private:
    Size barsSize(const BarcodeData& data) const;

    bool m_fullASCII = false;
};

} // namespace BarcodesLib
