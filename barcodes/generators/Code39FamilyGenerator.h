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

// What Code 39 and Code 93 share: Code39Charset's character rules in standard or full ASCII mode,
// a weight limit, one row of bars lineWidth() per module with a text line under them, and a
// 25-module placeholder row for data libzint rejects (or empty data). Lengths in mm.
class Code39FamilyGenerator : public IGenerator,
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

    ~Code39FamilyGenerator() override;

    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // NotEnoughData for empty data, IncorrectSymbols for a character outside the mode's set,
    // TooMuchData above the weight limit, else the result of a trial encode.
    int Validate() const override;
    // Stores the repaired data (without a generated check character).
    void Fix() override;
    bool fullASCII() const override;
    void setFullASCII(bool on) override;

    // The symbol; the placeholder row when libzint gives none.
    virtual BarcodeData make() const = 0;
    // The valid characters of `text` (upper-cased in standard mode), cut where the input's
    // running weight passes the limit less one.
    std::string DoFixData(const std::string& text) const;
    bool isBadChar(char c) const;
    // 1 for digits and upper-case letters (and lower-case letters in standard mode), else 2.
    int sizeOfChar(char c) const;

protected:
    // `maxWeight`: the heaviest data Validate accepts.
    explicit Code39FamilyGenerator(int maxWeight);

private:
    int m_maxWeight;
    bool m_fullASCII = false;
};

} // namespace BarcodesLib
