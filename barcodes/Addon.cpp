/*
 * Keeps the text settings of an add-on as independent values: no setter changes or checks another
 * one.
 */
#include "barcodes/Addon.h"

namespace BarcodesLib {

bool Addon::addonJustify() const
{
    return m_addonJustify;
}

void Addon::setAddonJustify(bool on)
{
    m_addonJustify = on;
}

bool Addon::addonAutoTextSize() const
{
    return m_addonAutoTextSize;
}

void Addon::setAddonAutoTextSize(bool on)
{
    m_addonAutoTextSize = on;
}

// Returns the stored size even while automatic sizing is on; the flag has to be read separately
// through addonAutoTextSize().
double Addon::addonTextSize() const
{
    return m_addonTextSize;
}

void Addon::setAddonTextSize(double points)
{
    m_addonTextSize = points;
}

std::string Addon::addonFontFamily() const
{
    return m_addonFontFamily;
}

void Addon::setAddonFontFamily(const std::string& family)
{
    m_addonFontFamily = family;
}

std::string Addon::addonFontStyle() const
{
    return m_addonFontStyle;
}

void Addon::setAddonFontStyle(const std::string& style)
{
    m_addonFontStyle = style;
}

} // namespace BarcodesLib
