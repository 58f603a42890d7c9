#pragma once

#include "barcodes/generators/SingleRowGenerator.h"

#include <string>

namespace BarcodesLib {

// BC412, the wafer-marking code: 7 to 18 characters of "0" to "9" and "A" to "Z" without "O",
// 0.111 mm modules, with the repaired text in a line under the bars.
class BC412Generator : public SingleRowGenerator
{
public:
    static constexpr double sdDefLineWidth = 0.111;
    static constexpr double sdDefLineHeight = 2.0;

    BC412Generator();
    ~BC412Generator() override;

    static const char* uniqueId();
    static const char* uniqueName();

    // ASCII letters upper-cased, "O" read as "0", other bytes dropped; "0" put in front up to 7
    // characters, cut to 18.
    std::string DoFixData(const std::string& text) const override;

    // The 35 characters of the symbology.
    static const std::string& alphabet();

protected:
    // NotEnoughData below 7 characters, TooMuchData above 18.
    int validateData(const std::string& text) const override;
};

} // namespace BarcodesLib
