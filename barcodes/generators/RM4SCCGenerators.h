#pragma once

#include "barcodes/generators/PostalGenerator.h"

#include <string>

namespace BarcodesLib {

// Royal Mail 4-State Customer Code: upper-case letters and digits; libzint adds the start and
// stop bars and the check character. Four-state bars 0.54 mm wide with 0.6907 mm gaps; no text
// line. Lengths in mm.
class RM4SCCRoyalMailGenerator : public PostalGenerator
{
public:
    static constexpr double sdDefLineWidth = 0.54;
    static constexpr double sdDefLineHeight = 5.1;
    static constexpr double sdGap = 0.6906930693069306;

    RM4SCCRoyalMailGenerator();
    ~RM4SCCRoyalMailGenerator() override;

    // NotEnoughData when empty, IncorrectSymbols for a character outside the set, TooMuchData
    // above what libzint encodes (50 characters, KIX 18); does not encode.
    int Validate() const override;
    // The libzint symbology.
    virtual int symbology() const;

    static const char* uniqueId();
    static const char* uniqueName();

    BarcodeData make() const override;
    // The characters of the set; "0" when none is left. No length limit.
    std::string DoFixData(const std::string& text) const override;
};

// The Dutch KIX code: the Royal Mail symbol without start, stop and check bars.
class RM4SCCKlantIndexGenerator : public RM4SCCRoyalMailGenerator
{
public:
    ~RM4SCCKlantIndexGenerator() override;

    int symbology() const override;

    static const char* uniqueId();
    static const char* uniqueName();
};

} // namespace BarcodesLib
