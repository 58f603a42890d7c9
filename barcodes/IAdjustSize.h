#pragma once

#include <string>

namespace BarcodesLib {

// The symbol size chosen from a list (labels separated by ","), used while automatic setup is off.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IAdjustSize
{
public:
    virtual std::string adjustSizeValues() const = 0;
    virtual int adjustSize() const = 0;
    virtual void setAdjustSize(int index) = 0;

protected:
    ~IAdjustSize() = default;
};

} // namespace BarcodesLib
