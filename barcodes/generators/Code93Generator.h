#pragma once

#include "barcodes/generators/Code39FamilyGenerator.h"

#include <string>

namespace BarcodesLib {

// Code 93 with its two check characters (added by the encoder), data shown in one text line
// under the bars without check characters. Standard mode takes the 43 characters
// "0-9A-Z-. $/+%" (lower-case letters are turned into upper case); full ASCII mode also takes
// lower case and most printable ASCII (not "=", "@", "[" to "_", controls or bytes >= 127).
// Full ASCII changes only what is accepted and how it is counted: both modes encode the same
// symbology.
// Validate refuses data above a weight of 105; the repair keeps 104.
class Code93Generator : public Code39FamilyGenerator
{
public:
    Code93Generator();
    ~Code93Generator() override;

    // The repaired data.
    std::string fixedMainText() const override;
    std::string simpleText() const override;

    static const char* uniqueId();
    static const char* uniqueName();

    // Encodes the repaired data.
    BarcodeData make() const override;
};

} // namespace BarcodesLib
