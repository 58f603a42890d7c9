#pragma once

#include "barcodes/IMainText.h"

namespace BarcodesLib {

// Marks the generators whose text is encoded in a two-dimensional symbol (several lines allowed).
class IMainTextMultiline : public IMainText
{
protected:
    ~IMainTextMultiline() = default;
};

} // namespace BarcodesLib
