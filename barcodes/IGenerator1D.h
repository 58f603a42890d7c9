#pragma once

namespace BarcodesLib {

// Width adjustment of a linear symbol, in [-1, 1], handed to the canvas with every bar.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IGenerator1D
{
public:
    virtual double widthAdjustment() const = 0;
    virtual void setWidthAdjustment(double value) = 0;

protected:
    ~IGenerator1D() = default;
};

} // namespace BarcodesLib
