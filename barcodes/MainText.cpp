/*
 * Keeps the text exactly as given, unchecked, and returns copies.
 */
#include "barcodes/MainText.h"

namespace BarcodesLib {

std::string MainText::mainText() const
{
    return m_mainText;
}

void MainText::setMainText(const std::string& text)
{
    m_mainText = text;
}

} // namespace BarcodesLib
