#pragma once

#include "barcodes/BarcodeData.h"
#include "barcodes/IAdjustSize.h"
#include "barcodes/IGenerator.h"
#include "barcodes/IGenerator2D.h"
#include "barcodes/IMainTextMultiline.h"
#include "barcodes/ISquareSymbol.h"

#include <string>

namespace BarcodesLib {

// Data Matrix ECC 200 of the main text's bytes, drawn symbolWidth() mm wide with square modules
// and no text. With automatic setup libzint chooses the size (square sizes only while
// squareSymbol() is set); otherwise adjustSize() picks one of 24 square and 6 rectangular sizes.
class DataMatrixGenerator : public IGenerator,
                            public IGenerator2D,
                            public IMainTextMultiline,
                            public IAdjustSize,
                            public ISquareSymbol
{
public:
    DataMatrixGenerator();
    ~DataMatrixGenerator() override;

    // symbolWidth() wide and as high as the encoded rows make it; 10 x 10 mm when the encode fails.
    Size size(const ITextMeasurement* measurement) const override;
    // Nothing when the encode fails.
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // NotEnoughData for an empty text, else the trial encode's result.
    int Validate() const override;

    double symbolWidth() const override;
    // A NaN, infinite or non-positive width keeps the current one.
    void setSymbolWidth(double width) override;
    bool automaticSetup() const override;
    void setAutomaticSetup(bool on) override;
    // "10x10" to "144x144" (indexes 0 to 23), then "8x18" to "16x48" (24 to 29): rows x columns.
    std::string adjustSizeValues() const override;
    int adjustSize() const override;
    void setAdjustSize(int index) override;
    std::string mainText() const override;
    void setMainText(const std::string& text) override;
    // The main text unchanged: Data Matrix takes any bytes.
    std::string fixedMainText() const override;
    bool squareSymbol() const override;
    void setSquareSymbol(bool on) override;

    static const char* uniqueId();
    static const char* uniqueName();

    // Encodes under the encoding lock; an empty text gives error 6 without calling libzint.
    BarcodeData make() const;

private:
    bool m_automaticSetup = true;
    bool m_squareSymbol = true;
    int m_adjustSize = 0;
    std::string m_mainText = "Sample Text";
    double m_symbolWidth = 10.0;
};

} // namespace BarcodesLib
