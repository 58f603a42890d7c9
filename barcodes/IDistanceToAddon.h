#pragma once

namespace BarcodesLib {

// The gap between an EAN symbol's end guard and its add-on, in modules; stored unchanged.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IDistanceToAddon
{
public:
    virtual int distanceToAddon() const = 0;
    virtual void setDistanceToAddon(int modules) = 0;

protected:
    ~IDistanceToAddon() = default;
};

} // namespace BarcodesLib
