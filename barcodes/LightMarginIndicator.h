#pragma once

#include "barcodes/ILightMarginIndicator.h"

namespace BarcodesLib {

// The light-margin marks switch; starts off.
class LightMarginIndicator : public ILightMarginIndicator
{
public:
    bool lightMarginIndicator() const override;
    void setLightMarginIndicator(bool on) override;

private:
    bool m_lightMarginIndicator = false;
};

} // namespace BarcodesLib
