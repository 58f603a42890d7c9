#pragma once

namespace BarcodesLib {

// The default bar height or a custom one, in mm.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IBarHeight
{
public:
    virtual bool autoBarHeight() const = 0;
    virtual void setAutoBarHeight(bool on) = 0;
    virtual double barHeight() const = 0;
    virtual void setBarHeight(double height) = 0;

protected:
    ~IBarHeight() = default;
};

} // namespace BarcodesLib
