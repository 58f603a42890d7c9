#pragma once

#include "barcodes/BarcodeData.h"
#include "barcodes/BaseDataMatrix.h"
#include "barcodes/IGenerator.h"
#include "barcodes/MainTextMultiline.h"

#include <string>

namespace BarcodesLib {

// Data Matrix ECC 200 of the main text's bytes, drawn symbolWidth() mm wide with square modules
// and no text. With automatic setup libzint chooses the size (square sizes only while
// squareSymbol() is set); otherwise adjustSize() picks one of 24 square and 6 rectangular sizes.
class DataMatrixGenerator : public IGenerator, public BaseDataMatrix, public MainTextMultiline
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

    static const char* uniqueId();
    static const char* uniqueName();

    // Encodes; an empty text gives error 6 without calling libzint.
    BarcodeData make() const;
};

} // namespace BarcodesLib
