#pragma once

#include "barcodes/generators/PostalGenerator.h"

#include <string>

namespace BarcodesLib {

// Australia Post customer barcode: an 8-digit delivery point identifier, optionally followed by
// customer information of 5 or 10 characters of the letters, digits, " " and "#", or of 8 or 15
// digits. Four-state bars 0.5 mm wide with 0.55 mm gaps; no text line. Any data is drawn repaired
// to one of the lengths 8, 13, 16, 18 and 23, the first 8 characters digits. Lengths in mm.
class AustralianPostGenerator : public PostalGenerator
{
public:
    static constexpr double sdDefLineWidth = 0.5;
    static constexpr double sdDefLineHeight = 5.0;
    static constexpr double sdGap = 0.55;

    AustralianPostGenerator();
    ~AustralianPostGenerator() override;

    // Does not encode: the repair always gives data libzint takes.
    int Validate() const override;

    static const char* uniqueId();
    static const char* uniqueName();

    BarcodeData make() const override;
    std::string DoFixData(const std::string& text) const override;
};

} // namespace BarcodesLib
