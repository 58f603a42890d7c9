#pragma once

namespace BarcodesLib {

// Whether the "<" and ">" marks are drawn in the light margins.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class ILightMarginIndicator
{
public:
    virtual bool lightMarginIndicator() const = 0;
    virtual void setLightMarginIndicator(bool on) = 0;

protected:
    ~ILightMarginIndicator() = default;
};

} // namespace BarcodesLib
