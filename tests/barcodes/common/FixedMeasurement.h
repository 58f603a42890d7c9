#pragma once

#include "barcodes/ITextMeasurement.h"

#include <string>

namespace barcodestest {

// A measurer with round numbers: each byte of text is `size` / 10 mm wide and a line is
// `size` / 4 mm high; "<" and ">" are as wide as any other character. The font answers with
// half the requested size and a scale of 2, so tests see both values copied through.
class FixedMeasurement : public BarcodesLib::ITextMeasurement
{
public:
    BarcodesLib::FontProperties fitText(const std::string& text, const std::string&, const std::string&, int,
                                        double width) const override
    {
        if (text.empty())
            return {0, 0, 0, 1};
        const double size = width * 10 / static_cast<double>(text.size());
        return {width, size / 4, size / 2, 2};
    }
    BarcodesLib::FontProperties measureText(const std::string& text, const std::string& family,
                                            const std::string& style, int underline, double size) const override
    {
        lastFamily = family;
        lastStyle = style;
        lastUnderline = underline;
        lastSize = size;
        if (text.empty())
            return {0, 0, 0, 1};
        return {static_cast<double>(text.size()) * size / 10, size / 4, size / 2, 2};
    }

    mutable std::string lastFamily;
    mutable std::string lastStyle;
    mutable int lastUnderline = -1;
    mutable double lastSize = 0;
};

} // namespace barcodestest
