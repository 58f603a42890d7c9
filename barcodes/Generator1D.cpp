#include "barcodes/Generator1D.h"

#include <algorithm>
#include <cmath>

namespace BarcodesLib {

double Generator1D::widthAdjustment() const
{
    return m_widthAdjustment;
}

void Generator1D::setWidthAdjustment(double value)
{
    // A NaN has no place in the range; the clamp below would store it.
    if (std::isnan(value))
        return;
    m_widthAdjustment = value < -1 ? -1 : std::min(value, 1.0);
}

} // namespace BarcodesLib
