#pragma once

#include "barcodes/BarcodeData.h"
#include "barcodes/Generator2D.h"
#include "barcodes/IAdjustSize.h"
#include "barcodes/IGenerator.h"
#include "barcodes/ISquareSymbol.h"
#include "barcodes/MainTextMultiline.h"

#include <string>

namespace BarcodesLib {

// Data Matrix ECC 200 of the main text's bytes, drawn symbolWidth() mm wide with square modules
// and no text. With automatic setup libzint chooses the size (square sizes only while
// squareSymbol() is set); otherwise adjustSize() picks one of 24 square and 6 rectangular sizes.
class DataMatrixGenerator : public IGenerator,
                            public Generator2D,
                            public MainTextMultiline,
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

    // "10x10" to "144x144" (indexes 0 to 23), then "8x18" to "16x48" (24 to 29): rows x columns.
    std::string adjustSizeValues() const override;
    int adjustSize() const override;
    void setAdjustSize(int index) override;
    bool squareSymbol() const override;
    void setSquareSymbol(bool on) override;

    static const char* uniqueId();
    static const char* uniqueName();

    // Encodes under the encoding lock; an empty text gives error 6 without calling libzint.
    BarcodeData make() const;

private:
    bool m_squareSymbol = true;
    int m_adjustSize = 0;
};

} // namespace BarcodesLib
