#pragma once

#include "barcodes/IMainText.h"

#include <string>

namespace BarcodesLib {

// Stores the data text (a copy); starts empty. fixedMainText() is left to each generator.
class MainText : public IMainText
{
public:
    std::string mainText() const override;
    void setMainText(const std::string& text) override;

private:
    std::string m_mainText;
};

} // namespace BarcodesLib
