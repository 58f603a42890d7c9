#pragma once

namespace BarcodesLib {

// Whether a check character is appended to the data.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class ICheckDigit
{
public:
    virtual bool addCheckDigit() const = 0;
    virtual void setAddCheckDigit(bool on) = 0;

protected:
    ~ICheckDigit() = default;
};

} // namespace BarcodesLib
