#pragma once

#include "barcodes/IMainTextMultiline.h"

#include <string>

namespace BarcodesLib {

// Stores the data text of a two-dimensional symbol (a copy); starts empty. Such symbols take any
// bytes, so fixedMainText() is the text unchanged unless a generator narrows it.
class MainTextMultiline : public IMainTextMultiline
{
public:
    std::string mainText() const override;
    void setMainText(const std::string& text) override;
    std::string fixedMainText() const override;

private:
    std::string m_mainText;
};

} // namespace BarcodesLib
