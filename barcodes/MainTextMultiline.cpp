/*
 * Keeps the text unchecked and returns it by value.
 */
#include "barcodes/MainTextMultiline.h"

namespace BarcodesLib {

std::string MainTextMultiline::mainText() const
{
    return m_mainText;
}

void MainTextMultiline::setMainText(const std::string& text)
{
    m_mainText = text;
}

std::string MainTextMultiline::fixedMainText() const
{
    // Virtual call: an override of mainText() changes this result too.
    return mainText();
}

} // namespace BarcodesLib
