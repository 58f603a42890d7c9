#pragma once

namespace BarcodesLib {

// The thickness of an ITF-14 symbol's bearer bars, in mm.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IBorderWidth
{
public:
    virtual double borderWidth() const = 0;
    virtual void setBorderWidth(double width) = 0;

protected:
    ~IBorderWidth() = default;
};

} // namespace BarcodesLib
