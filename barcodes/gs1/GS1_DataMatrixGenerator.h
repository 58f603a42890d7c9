#pragma once

#include "barcodes/BarcodeData.h"
#include "barcodes/BaseDataMatrix.h"
#include "barcodes/gs1/BaseGS1Data.h"

#include <string>

namespace BarcodesLib {

// GS1 DataMatrix: Data Matrix ECC 200 in GS1 mode encoding the element list, square modules,
// symbolWidth() mm wide, no text. With automatic setup libzint picks the size (square ones only
// while squareSymbol() is on); otherwise adjustSize() picks one of the 30 sizes of
// adjustSizeValues(), and data that does not fit it fails to encode. A failed encode measures
// 10 x 10 mm and draws nothing. A NaN, infinite or non-positive symbol width keeps the current
// one. Lengths in mm.
class GS1_DataMatrixGenerator : public BaseGS1Data, public BaseDataMatrix
{
public:
    GS1_DataMatrixGenerator();
    ~GS1_DataMatrixGenerator() override;

    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    int makeError() const override;

    static const char* uniqueId();
    static const char* uniqueName();

    // Encodes the encoder form of the element string.
    BarcodeData make() const;
};

} // namespace BarcodesLib
