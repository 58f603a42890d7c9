#pragma once

namespace BarcodesLib {

// Width of a two-dimensional symbol in mm (the module size follows from it) and whether
// the generator chooses size and level itself.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IGenerator2D
{
public:
    virtual void setSymbolWidth(double width) = 0;
    virtual double symbolWidth() const = 0;
    virtual bool automaticSetup() const = 0;
    virtual void setAutomaticSetup(bool on) = 0;

protected:
    ~IGenerator2D() = default;
};

} // namespace BarcodesLib
