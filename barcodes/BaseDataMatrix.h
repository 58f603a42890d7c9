#pragma once

#include "barcodes/BarcodeData.h"
#include "barcodes/Generator2D.h"
#include "barcodes/IAdjustSize.h"
#include "barcodes/ISquareSymbol.h"
#include "barcodes/Point.h"
#include "barcodes/Size.h"

#include <string>

namespace BarcodesLib {

class ICanvas;

// The options and layout of the Data Matrix generators: symbolWidth() mm wide (10 at first) with
// square modules and no text. With automatic setup libzint chooses the size (square sizes only
// while squareSymbol() is set); otherwise adjustSize() picks one of 24 square and 6 rectangular
// sizes, stored unchecked (libzint ignores a size it lacks).
class BaseDataMatrix : public Generator2D, public IAdjustSize, public ISquareSymbol
{
public:
    // "10x10" to "144x144" (indexes 0 to 23), then "8x18" to "16x48" (24 to 29): rows x columns.
    std::string adjustSizeValues() const override;
    int adjustSize() const override;
    void setAdjustSize(int index) override;
    bool squareSymbol() const override;
    void setSquareSymbol(bool on) override;

protected:
    BaseDataMatrix();
    ~BaseDataMatrix() = default;

    // libzint's option_2: 0 while automatic, else the size's number, which starts at 1.
    int sizeOption() const;
    // libzint's option_3: square sizes only, or any.
    int shapeOption() const;
    // symbolWidth() wide and as high as the encoded rows make it; 10 x 10 mm when the encode failed.
    Size symbolSize(const BarcodeData& data) const;
    // The modules at `position`; nothing when the encode failed.
    void drawSymbol(ICanvas* canvas, const BarcodeData& data, const Point& position) const;

private:
    bool m_squareSymbol = true;
    int m_adjustSize = 0;
};

} // namespace BarcodesLib
