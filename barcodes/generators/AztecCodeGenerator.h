#pragma once

#include "barcodes/BarcodeData.h"
#include "barcodes/Generator2D.h"
#include "barcodes/IAdjustSize.h"
#include "barcodes/IErrorCorrection.h"
#include "barcodes/IGenerator.h"
#include "barcodes/MainTextMultiline.h"

#include <string>

namespace BarcodesLib {

// Aztec Code of the main text's bytes, drawn as a square of symbolWidth() mm without text. With
// automatic setup libzint chooses the size at the lowest error-correction level; otherwise the
// level and size indexes reach libzint unchecked (a fixed size decides the error correction).
class AztecCodeGenerator : public IGenerator,
                           public Generator2D,
                           public MainTextMultiline,
                           public IErrorCorrection,
                           public IAdjustSize
{
public:
    AztecCodeGenerator();
    ~AztecCodeGenerator() override;

    // (symbolWidth, symbolWidth); neither encodes nor measures.
    Size size(const ITextMeasurement* measurement) const override;
    // Square modules over symbolWidth mm; nothing when the encode fails.
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // NotEnoughData for an empty text, else the trial encode's result.
    int Validate() const override;

    // Four compact sizes ("15x15 Compact" to "27x27 Compact"), then 32 full-range ones ("19x19"
    // to "151x151"); index i is libzint's size i + 1.
    std::string adjustSizeValues() const override;
    int adjustSize() const override;
    void setAdjustSize(int index) override;
    // Index i is libzint's level i + 1.
    std::string errorCorrectionValues() const override;
    int errorCorrection() const override;
    void setErrorCorrection(int index) override;

    static const char* uniqueId();
    static const char* uniqueName();

    BarcodeData make() const;

private:
    int m_adjustSize = 0;
    int m_errorCorrection = 0;
};

} // namespace BarcodesLib
