#pragma once

#include "barcodes/BarcodeData.h"
#include "barcodes/Generator2D.h"
#include "barcodes/IAdjustSize.h"
#include "barcodes/IErrorCorrection.h"
#include "barcodes/IGenerator.h"
#include "barcodes/IQRCodeSpecific.h"
#include "barcodes/MainTextMultiline.h"

#include <string>

namespace BarcodesLib {

// A QR Code symbol of the main text's bytes (no ECI, no conversion), drawn as a square of
// symbolWidth() mm without text. The base of every QR generator: the content generators only
// build the main text. With automatic setup libzint chooses the version and level L is asked
// for; otherwise the error-correction and version indexes reach libzint unchecked (libzint
// ignores indexes it does not know). The optional reserved square clears modules in the middle
// of the symbol; Validate() refuses a square larger than the error correction can repair.
class BaseQRGenerator : public IGenerator,
                        public Generator2D,
                        public MainTextMultiline,
                        public IErrorCorrection,
                        public IAdjustSize,
                        public IQRCodeSpecific
{
public:
    BaseQRGenerator();
    ~BaseQRGenerator() override;

    // (symbolWidth, symbolWidth); neither encodes nor measures.
    Size size(const ITextMeasurement* measurement) const override;
    // Square modules over symbolWidth mm; nothing when the encode fails.
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // NotEnoughData for an empty text, else the trial encode's result; InvalidOptions when the
    // reserved square is on and exceeds what the error correction repairs.
    int Validate() const override;

    // "21x21" to "177x177": index k is version k + 1.
    std::string adjustSizeValues() const override;
    int adjustSize() const override;
    void setAdjustSize(int index) override;
    // "Auto" then masks 1 to 8 (libzint's patterns 0 to 7).
    std::string bitMaskValues() const override;
    int bitMaskIndex() const override;
    // Clamped to 0..8.
    void setBitMaskIndex(int index) override;
    bool reserveEmptySpace() const override;
    void setReserveEmptySpace(bool on) override;
    bool centerEmptySpace() const override;
    void setCenterEmptySpace(bool on) override;
    int reduceEmptySpace() const override;
    // A negative value becomes 0.
    void setReduceEmptySpace(int modules) override;
    // Levels L, M, Q, H.
    std::string errorCorrectionValues() const override;
    int errorCorrection() const override;
    void setErrorCorrection(int index) override;

    // Encodes and clears the reserved square when it is on.
    BarcodeData make() const;

    // The reserved square of a symbol `modules` wide: rows and columns first .. first + side - 1.
    // side is 0 when nothing is cleared.
    struct Square
    {
        int first = 0;
        int side = 0;
    };
    Square reservedSquare(int modules) const;

    // The error-correction codewords of a whole symbol of `version` (1 to 40) at `level`
    // (0 L to 3 H); 0 outside those ranges.
    static int errorCorrectionCodewords(int version, int level);

private:
    // libzint's option_1: 1 (level L) under automatic setup, else errorCorrection + 1.
    int levelOption() const;

    int m_adjustSize = 0;
    int m_errorCorrection = 0;
    int m_bitMaskIndex = 0;
    int m_reduceEmptySpace = 4;
    bool m_reserveEmptySpace = false;
    bool m_centerEmptySpace = true;
};

} // namespace BarcodesLib
