#pragma once

#include <string>

namespace BarcodesLib {

// The bearer-bar style of an ITF-14 symbol, chosen from "None,Bind,Box" by index.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IBorderType
{
public:
    virtual std::string borderTypeValues() const = 0;
    virtual int borderType() const = 0;
    virtual void setBorderType(int index) = 0;

protected:
    ~IBorderType() = default;
};

} // namespace BarcodesLib
