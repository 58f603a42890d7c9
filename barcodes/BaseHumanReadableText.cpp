/*
 * Stores how the readable text of a barcode is shown. The size exists twice, as a default and as a
 * custom value, and the automatic flag selects which one is reported.
 */
#include "barcodes/BaseHumanReadableText.h"

namespace BarcodesLib {

bool BaseHumanReadableText::showHumanReadableText() const
{
    return m_showHumanReadableText;
}

void BaseHumanReadableText::setShowHumanReadableText(bool on)
{
    m_showHumanReadableText = on;
}

bool BaseHumanReadableText::autoHumanReadableTextSize() const
{
    return m_autoHumanReadableTextSize;
}

// Leaves both sizes alone, so switching automatic sizing off brings the custom size back.
void BaseHumanReadableText::setAutoHumanReadableTextSize(bool on)
{
    m_autoHumanReadableTextSize = on;
}

double BaseHumanReadableText::humanReadableTextSize() const
{
    // With default 8 and custom 12 this gives 8 while automatic, else 12.
    return m_autoHumanReadableTextSize ? m_defHumanReadableTextSize : m_customHumanReadableTextSize;
}

// Does not switch automatic sizing off; until that happens the new size has no effect on
// humanReadableTextSize().
void BaseHumanReadableText::setHumanReadableTextSize(double points)
{
    m_customHumanReadableTextSize = points;
}

std::string BaseHumanReadableText::humanReadableTextFontFamily() const
{
    return m_humanReadableTextFontFamily;
}

void BaseHumanReadableText::setHumanReadableTextFontFamily(const std::string& family)
{
    m_humanReadableTextFontFamily = family;
}

std::string BaseHumanReadableText::humanReadableTextFontStyle() const
{
    return m_humanReadableTextFontStyle;
}

void BaseHumanReadableText::setHumanReadableTextFontStyle(const std::string& style)
{
    m_humanReadableTextFontStyle = style;
}

double BaseHumanReadableText::getDefHumanReadableTextSize() const
{
    return m_defHumanReadableTextSize;
}

// Overwrites the custom size as well, so a size the user chose must be set after this call, or it
// is lost.
void BaseHumanReadableText::setDefHumanReadableTextSize(double points)
{
    m_defHumanReadableTextSize = points;
    m_customHumanReadableTextSize = points;
}

} // namespace BarcodesLib
