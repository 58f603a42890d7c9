#pragma once

#include <string>

namespace BarcodesLib {

// Layout of the human-readable text chosen from a list (labels separated by ",").
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IHumanReadableTextFormat
{
public:
    virtual std::string hrtFormats() const = 0;
    virtual int hrtFormat() const = 0;
    virtual void setHrtFormat(int index) = 0;

protected:
    ~IHumanReadableTextFormat() = default;
};

} // namespace BarcodesLib
