#pragma once

#include "barcodes/IBarHeight.h"

namespace BarcodesLib {

// Module width and bar height of a linear generator, in mm. The bar height drawn is the
// default one while autoBarHeight() is on, else the custom barHeight(), clamped to [1, 100].
class BarHeight : public IBarHeight
{
public:
    BarHeight(double lineWidth, double lineHeight);

    bool autoBarHeight() const override;
    void setAutoBarHeight(bool on) override;  // leaves barHeight() as it is
    double barHeight() const override;
    void setBarHeight(double height) override;  // clamps, ignores a NaN; does not switch autoBarHeight off

    // The module width.
    double lineWidth() const;
    // The bar height to draw.
    double lineHeight() const;

private:
    double m_lineWidth;
    double m_defaultLineHeight;
    bool m_autoBarHeight = true;
    double m_barHeight;
};

} // namespace BarcodesLib
