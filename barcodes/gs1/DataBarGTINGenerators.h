#pragma once

#include "barcodes/BarHeight.h"
#include "barcodes/BarcodeData.h"
#include "barcodes/BaseSimpleText.h"
#include "barcodes/Generator1D.h"
#include "barcodes/IFix.h"
#include "barcodes/IGenerator.h"
#include "barcodes/MainText.h"

#include <string>
#include <vector>

namespace BarcodesLib {

// The GS1 DataBar symbols that carry one GTIN. The main text is repaired into 14 digits with a
// correct GS1 check digit (shown in the text line under the bars); libzint encodes the first 13
// and adds the check digit itself. Validate() accepts 13 digits, or 14 with a correct check
// digit. Data libzint refuses leaves the bars zero modules wide; the text line is still drawn.
// Module width 0.254 mm; lengths in mm.
class DataBarGTINGenerator : public IGenerator, public BaseSimpleText, public Generator1D, public MainText, public IFix
{
public:
    static constexpr double sdDefLineWidth = 0.254;

    ~DataBarGTINGenerator() override;

    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // In this order: IncorrectSymbols for a non-digit, TooMuchData above 14 digits, NotEnoughData
    // below 13, (DataBar Limited: IncorrectSymbols for a first digit other than 0 or 1),
    // InvalidCheckDigit for a wrong 14th digit, else the result of a trial encode.
    int Validate() const override;
    // DoFixData(mainText()).
    std::string fixedMainText() const override;
    void Fix() override;
    // DoFixData(mainText()).
    std::string simpleText() const override;

    // Encodes the first 13 digits of simpleText().
    BarcodeData make() const;
    // The digits of `text`, cut to 14 or padded at the end with "0" to 14, the 14th replaced by
    // the check digit; no digit at all gives 14 zeros. DataBar Limited turns a first digit above
    // 1 into "0" and makes 13 zeros of a text without digits.
    std::string DoFixData(const std::string& text) const;
    // Writes the check digit of the first 13 characters (at most) of `text` to `check` when it is
    // not null; 0 when `text` ends with it, else InvalidCheckDigit.
    int crc(const std::string& text, char* check) const;

protected:
    struct Symbol
    {
        int symbology;       // libzint's number
        bool limited;        // DataBar Limited's first-digit rule
        double textSize;     // default human-readable text size in points
        const char* sample;  // the main text of a new generator
    };
    explicit DataBarGTINGenerator(const Symbol& symbol);

    // The height of all rows together.
    virtual double barsHeight() const = 0;
    // The heights of the module rows, used in turn (Drawer::drawBarcodeData).
    virtual std::vector<double> rowHeights() const = 0;

private:
    Size barsSize(const BarcodeData& data) const;

    Symbol m_symbol;
};

// The DataBar GTIN symbols with a bar height option: one row as high as the bars, unless a
// generator splits the height itself.
class DataBarGTINWithBarHeight : public DataBarGTINGenerator, public BarHeight
{
protected:
    DataBarGTINWithBarHeight(const Symbol& symbol, double defaultHeight);

    double barsHeight() const override;
    std::vector<double> rowHeights() const override;
};

// GS1 DataBar Omnidirectional: one row, 33 modules high by default.
class DataBarOmniGenerator : public DataBarGTINWithBarHeight
{
public:
    static constexpr double sdDefLineHeight = 8.382;
    static constexpr double sdMinCustomHeight = 6.6;
    static constexpr double sdMaxCustomHeight = 99.0;

    DataBarOmniGenerator();

    static const char* uniqueId();
    static const char* uniqueName();

};

// GS1 DataBar Truncated: the Omnidirectional symbol drawn 13 modules high.
class DataBarTruncatedGenerator : public DataBarGTINWithBarHeight
{
public:
    static constexpr double sdDefLineHeight = 3.302;
    static constexpr double sdMinCustomHeight = 6.6;
    static constexpr double sdMaxCustomHeight = 99.0;

    DataBarTruncatedGenerator();

    static const char* uniqueId();
    static const char* uniqueName();

};

// GS1 DataBar Stacked: upper row, separator row and lower row of fixed heights; no bar height
// option.
class DataBarStackedGenerator : public DataBarGTINGenerator
{
public:
    static constexpr double sdDefLineHeight = 3.302;
    static constexpr double sdDefSeparatorHeight = 0.254;
    static constexpr double sdDefTopRowHeight = 1.27;
    static constexpr double sdDefBottomRowHeight = 1.778;

    DataBarStackedGenerator();

    static const char* uniqueId();
    static const char* uniqueName();

protected:
    double barsHeight() const override;
    std::vector<double> rowHeights() const override;
};

// GS1 DataBar Stacked Omnidirectional: the bar height is split into two data rows of equal
// height around three separator rows of one module each.
class DataBarOmniStackedGenerator : public DataBarGTINWithBarHeight
{
public:
    static constexpr double sdDefLineHeight = 17.526;
    static constexpr double sdDefSeparatorHeight = 0.762;
    static constexpr double sdDefTopRowHeight = 8.382;
    static constexpr double sdDefBottomRowHeight = 8.382;

    DataBarOmniStackedGenerator();

    static const char* uniqueId();
    static const char* uniqueName();

protected:
    std::vector<double> rowHeights() const override;
};

// GS1 DataBar Limited: GTINs whose first digit is 0 or 1; 10 modules high by default.
class DataBarLimitedGenerator : public DataBarGTINWithBarHeight
{
public:
    static constexpr double sdDefLineHeight = 2.54;
    static constexpr double sdMinCustomHeight = 6.6;
    static constexpr double sdMaxCustomHeight = 99.0;

    DataBarLimitedGenerator();

    static const char* uniqueId();
    static const char* uniqueName();

};

} // namespace BarcodesLib
