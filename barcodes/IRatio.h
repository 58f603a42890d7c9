#pragma once

#include <string>

namespace BarcodesLib {

// Wide-to-narrow element ratio chosen from a list (labels separated by ",").
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IRatio
{
public:
    virtual std::string ratioValues() const = 0;
    virtual int ratio() const = 0;
    virtual void setRatio(int index) = 0;

protected:
    ~IRatio() = default;
};

} // namespace BarcodesLib
