#include "barcodes/BarHeight.h"

#include <algorithm>
#include <cmath>

namespace BarcodesLib {

BarHeight::BarHeight(double lineWidth, double lineHeight)
    : m_lineWidth(lineWidth)
    , m_defaultLineHeight(lineHeight)
    , m_barHeight(lineHeight)
{
}

bool BarHeight::autoBarHeight() const
{
    return m_autoBarHeight;
}

void BarHeight::setAutoBarHeight(bool on)
{
    m_autoBarHeight = on;
}

double BarHeight::barHeight() const
{
    return m_barHeight;
}

void BarHeight::setBarHeight(double height)
{
    // A NaN has no place in the range; the clamp below would store it and draw NaN bars.
    if (std::isnan(height))
        return;
    m_barHeight = height < 1 ? 1 : std::min(height, 100.0);
}

double BarHeight::lineWidth() const
{
    return m_lineWidth;
}

double BarHeight::lineHeight() const
{
    return m_autoBarHeight ? m_defaultLineHeight : m_barHeight;
}

} // namespace BarcodesLib
