#pragma once

#include <string>

namespace BarcodesLib {

// The error-correction level chosen from a list (labels separated by ",").
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IErrorCorrection
{
public:
    virtual std::string errorCorrectionValues() const = 0;
    virtual int errorCorrection() const = 0;
    virtual void setErrorCorrection(int index) = 0;

protected:
    ~IErrorCorrection() = default;
};

} // namespace BarcodesLib
