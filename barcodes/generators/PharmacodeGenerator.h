#pragma once

#include "barcodes/generators/SingleRowGenerator.h"

#include <string>

namespace BarcodesLib {

// One-track Pharmacode: a whole number from 3 to 131070 as narrow and wide bars, 0.5 mm modules,
// with the number in a text line under the bars. Any data is drawn repaired into that range.
class PharmacodeGenerator : public SingleRowGenerator
{
public:
    static constexpr double sdDefLineWidth = 0.5;
    static constexpr double sdDefLineHeight = 8.0;
    static constexpr double sdMinCustomHeight = 6.6;
    static constexpr double sdMaxCustomHeight = 99.0;

    PharmacodeGenerator();
    ~PharmacodeGenerator() override;

    static const char* uniqueId();
    static const char* uniqueName();

    // The digits read as a number and clamped to 3..131070, without leading zeros; "3" without digits.
    std::string DoFixData(const std::string& text) const override;

protected:
    // NotEnoughData below 3 (empty included), TooMuchData above 131070.
    int validateData(const std::string& text) const override;
};

} // namespace BarcodesLib
