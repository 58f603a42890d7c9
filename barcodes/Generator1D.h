#pragma once

#include "barcodes/IGenerator1D.h"

namespace BarcodesLib {

// Width adjustment of a linear generator, clamped to [-1, 1]; starts at 0.
// Setting a NaN keeps the current value.
class Generator1D : public IGenerator1D
{
public:
    double widthAdjustment() const override;
    void setWidthAdjustment(double value) override;

private:
    double m_widthAdjustment = 0;
};

} // namespace BarcodesLib
