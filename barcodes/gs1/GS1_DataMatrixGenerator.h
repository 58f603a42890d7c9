#pragma once

#include "barcodes/BarcodeData.h"
#include "barcodes/IAdjustSize.h"
#include "barcodes/IGenerator2D.h"
#include "barcodes/ISquareSymbol.h"
#include "barcodes/gs1/BaseGS1Data.h"

#include <string>

namespace BarcodesLib {

// GS1 DataMatrix: Data Matrix ECC 200 in GS1 mode encoding the element list, square modules,
// symbolWidth() mm wide, no text. With automatic setup libzint picks the size (square ones only
// while squareSymbol() is on); otherwise adjustSize() picks one of the 30 sizes of
// adjustSizeValues(), and data that does not fit it fails to encode. A failed encode measures
// 10 x 10 mm and draws nothing. Lengths in mm.
class GS1_DataMatrixGenerator : public BaseGS1Data, public IGenerator2D, public IAdjustSize, public ISquareSymbol
{
public:
    GS1_DataMatrixGenerator();
    ~GS1_DataMatrixGenerator() override;

    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    int makeError() const override;

    double symbolWidth() const override;
    // A NaN, infinite or non-positive width keeps the current one.
    void setSymbolWidth(double width) override;
    bool automaticSetup() const override;
    void setAutomaticSetup(bool on) override;
    // "10x10" to "144x144", then the rectangular "8x18" to "16x48" (rows x columns).
    std::string adjustSizeValues() const override;
    int adjustSize() const override;
    void setAdjustSize(int index) override;  // stored unchecked; libzint ignores a size it lacks
    bool squareSymbol() const override;
    void setSquareSymbol(bool on) override;

    static const char* uniqueId();
    static const char* uniqueName();

    // Encodes the encoder form of the element string under the encoding lock.
    BarcodeData make() const;

private:
    bool m_automaticSetup = true;
    bool m_squareSymbol = true;
    int m_adjustSize = 0;
    double m_symbolWidth = 10.0;
};

} // namespace BarcodesLib
