#pragma once

#include "barcodes/IGenerator2D.h"

namespace BarcodesLib {

// Symbol width (mm) and automatic setup of a two-dimensional generator; automatic setup starts
// on. A NaN, infinite or non-positive width keeps the current one, so a module size never
// becomes unusable.
class Generator2D : public IGenerator2D
{
public:
    explicit Generator2D(double symbolWidth);

    void setSymbolWidth(double width) override;
    double symbolWidth() const override;
    bool automaticSetup() const override;
    void setAutomaticSetup(bool on) override;

private:
    double m_symbolWidth;
    bool m_automaticSetup = true;
};

} // namespace BarcodesLib
