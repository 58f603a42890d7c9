#pragma once

namespace BarcodesLib {

// The full ASCII variant of the symbology.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IFullASCIICharSet
{
public:
    virtual bool fullASCII() const = 0;
    virtual void setFullASCII(bool on) = 0;

protected:
    ~IFullASCIICharSet() = default;
};

} // namespace BarcodesLib
