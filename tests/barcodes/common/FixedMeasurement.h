#pragma once

#include "barcodes/ITextMeasurement.h"

#include <algorithm>
#include <string>

namespace barcodestest {

// A measurer with round numbers that still tells texts apart: at `size` points a digit or
// upper-case letter is size / 10 mm wide and size / 4 mm high; other characters have other
// widths and heights (glyphFactors), and a text is as high as its tallest character. So a
// layout that measures one text and places another ("<" for the digits) shows in the geometry.
// The font answers with half the requested size and a scale of 2, so tests see both values
// copied through.
class FixedMeasurement : public BarcodesLib::ITextMeasurement
{
public:
    struct Factors
    {
        double width, height;
    };
    // Relative to a digit: "<" and ">" 0.6 wide and 0.7 high, lower case 0.8 wide and 1.1 high,
    // everything else 0.5 wide and 0.8 high.
    static Factors glyphFactors(char c)
    {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
            return {1, 1};
        if (c == '<' || c == '>')
            return {0.6, 0.7};
        if (c >= 'a' && c <= 'z')
            return {0.8, 1.1};
        return {0.5, 0.8};
    }
    // The text's width and height at 10 and 4 points: the sum of the widths, the largest height.
    static Factors textFactors(const std::string& text)
    {
        Factors total{0, 0};
        for (char c : text) {
            total.width += glyphFactors(c).width;
            total.height = std::max(total.height, glyphFactors(c).height);
        }
        return total;
    }

    BarcodesLib::FontProperties fitText(const std::string& text, const std::string&, const std::string&, int,
                                        double width) const override
    {
        if (text.empty())
            return {0, 0, 0, 1};
        const Factors f = textFactors(text);
        const double size = width * 10 / f.width;
        return {width, f.height * size / 4, size / 2, 2};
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
        const Factors f = textFactors(text);
        return {f.width * size / 10, f.height * size / 4, size / 2, 2};
    }

    mutable std::string lastFamily;
    mutable std::string lastStyle;
    mutable int lastUnderline = -1;
    mutable double lastSize = 0;
};

} // namespace barcodestest
