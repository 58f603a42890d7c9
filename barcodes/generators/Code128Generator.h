#pragma once

#include "barcodes/BarHeight.h"
#include "barcodes/BarcodeData.h"
#include "barcodes/BaseSimpleTextWithLightMargins.h"
#include "barcodes/Generator1D.h"
#include "barcodes/ICodeSet.h"
#include "barcodes/IFix.h"
#include "barcodes/IGenerator.h"
#include "barcodes/LightMarginIndicator.h"
#include "barcodes/MainText.h"
#include "barcodes/generators/Code128Pattern.h"

#include <string>
#include <vector>

namespace BarcodesLib {

// Code 128 (ISO/IEC 15417), data shown in one text line under the bars. In the code set Auto
// libzint chooses code sets, shifts and check character; in the fixed sets A (bytes 0-95),
// B (32-127) and C (an even number of digits), and for empty data in any set, the own encoder
// writes the whole text in one set without libzint. At most
// 80 bytes; invalid bytes (every byte above 127 among them) are dropped before encoding. Lengths in mm.
class Code128Generator : public IGenerator,
                         public BaseSimpleTextWithLightMargins,
                         public Generator1D,
                         public MainText,
                         public LightMarginIndicator,
                         public BarHeight,
                         public IFix,
                         public ICodeSet
{
public:
    static constexpr double sdDefLineWidth = 0.254;
    static constexpr double sdDefLineHeight = 8.0;
    static constexpr double sdMinCustomHeight = 6.6;
    static constexpr double sdMaxCustomHeight = 99.0;

    Code128Generator();
    ~Code128Generator() override;

    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // IncorrectSymbols for a byte outside the code set, TooMuchData above 80 bytes,
    // InvalidDataFormat for an odd number of digits in set C, Valid for empty data, else the
    // result of a trial encode (always Valid in the fixed sets).
    int Validate() const override;
    std::string fixedMainText() const override;
    void Fix() override;
    int getCodeSet() const override;
    std::string getCodeSetValues() const override;
    void setCodeSet(int index) override;
    std::string simpleText() const override;

    static const char* uniqueId();
    static const char* uniqueName();

    // Encodes the repaired data: through libzint in Auto, else with the
    // own encoder.
    BarcodeData make() const;
    // The bytes valid in the code set, in set C without a last odd digit, cut to 80 bytes.
    std::string DoFixData(const std::string& text) const;
    // The own encoder: start, one symbol per byte (set C: per digit pair), check, stop; one entry
    // per module, true for a bar. The text must hold only bytes of the start's code set.
    std::vector<bool> encodeLines(eCODE128 start, const std::string& text) const;
    // The symbol value at `pos` in set 0 (A), 1 (B) or 2 (C); set C reads the digit pair at `pos`
    // and advances `pos` by one, so that the caller's own step moves to the next pair.
    unsigned char fromAllSetToChar(const std::string& text, int set, size_t& pos) const;
    // The check value: (start + the sum of i times the i-th data symbol's value) mod 103.
    int crc(eCODE128 start, const std::string& text) const;
    // Appends the eleven modules of one row of the pattern table.
    void encodeLines(std::vector<bool>& modules, int value) const;

    bool isBadChar(int c) const;
    static bool isSetA(int c);
    static bool isSetB(int c);
    static bool isSetC(int c);

private:
    Size barsSize(const BarcodeData& data) const;
    // The data symbols' values of `text` in the set that `start` opens.
    std::vector<int> dataValues(eCODE128 start, const std::string& text) const;

    eCODE128 m_codeSet = eCODE128::AUTO;
};

} // namespace BarcodesLib
