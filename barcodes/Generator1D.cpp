#include "barcodes/Generator1D.h"

#include <algorithm>

namespace BarcodesLib {

double Generator1D::widthAdjustment() const
{
    return m_widthAdjustment;
}

void Generator1D::setWidthAdjustment(double value)
{
    m_widthAdjustment = value < -1 ? -1 : std::min(value, 1.0);
}

} // namespace BarcodesLib
