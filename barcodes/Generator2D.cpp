/*
 * Stores the symbol width and the automatic-setup switch; the constructor takes its width
 * unchecked, so derived classes must pass a usable one.
 */
#include "barcodes/Generator2D.h"

#include <cmath>

namespace BarcodesLib {

Generator2D::Generator2D(double symbolWidth)
    : m_symbolWidth(symbolWidth)
{
}

void Generator2D::setSymbolWidth(double width)
{
    // The comparison alone would let infinity through.
    if (std::isfinite(width) && width > 0)
        m_symbolWidth = width;
}

double Generator2D::symbolWidth() const
{
    return m_symbolWidth;
}

bool Generator2D::automaticSetup() const
{
    return m_automaticSetup;
}

void Generator2D::setAutomaticSetup(bool on)
{
    m_automaticSetup = on;
}

} // namespace BarcodesLib
