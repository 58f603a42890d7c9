/*
 * Holds a plain flag: the setter only stores it and draws nothing itself.
 */
#include "barcodes/LightMarginIndicator.h"

namespace BarcodesLib {

bool LightMarginIndicator::lightMarginIndicator() const
{
    return m_lightMarginIndicator;
}

void LightMarginIndicator::setLightMarginIndicator(bool on)
{
    m_lightMarginIndicator = on;
}

} // namespace BarcodesLib
