#pragma once

#include "barcodes/BarcodeData.h"
#include "barcodes/Generator2D.h"
#include "barcodes/ICols.h"
#include "barcodes/IErrorCorrection.h"
#include "barcodes/IGenerator.h"
#include "barcodes/MainTextMultiline.h"

#include <string>

namespace BarcodesLib {

// PDF417 of the main text's bytes, drawn symbolWidth() mm wide with rows three modules high and
// no text. With automatic setup libzint chooses the error-correction level and the columns;
// otherwise errorCorrection() is the level (2^(index + 1) codewords) and GetCols() + 1 the
// number of data columns. Too few columns for the data are widened by a second encode with
// automatic columns; GetCols() keeps its value.
class PDF417Generator : public IGenerator,
                        public Generator2D,
                        public MainTextMultiline,
                        public ICols,
                        public IErrorCorrection
{
public:
    PDF417Generator();
    ~PDF417Generator() override;

    // symbolWidth() wide, rows x 3 modules high; 10 x 10 mm when the encode fails.
    Size size(const ITextMeasurement* measurement) const override;
    // Nothing when the encode fails.
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // NotEnoughData for an empty text, else the result of the (retried) trial encode.
    int Validate() const override;

    int GetCols() const override;
    // "1 column" to "20 columns".
    std::string GetColsValues() const override;
    void SetCols(int index) override;
    // "2 words" to "512 words": levels 0 to 8.
    std::string errorCorrectionValues() const override;
    int errorCorrection() const override;
    void setErrorCorrection(int index) override;

    static const char* uniqueId();
    static const char* uniqueName();

    // Encodes; an empty text gives error 6 without calling libzint.
    BarcodeData make() const;

private:
    int m_cols = 0;
    int m_errorCorrection = 0;
};

} // namespace BarcodesLib
