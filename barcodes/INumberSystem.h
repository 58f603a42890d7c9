#pragma once

#include <string>

namespace BarcodesLib {

// The number system of a UPC-E symbol, 0 or 1, offered as the labels "0,1".
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class INumberSystem
{
public:
    virtual std::string numberSystems() const = 0;
    virtual int numberSystem() const = 0;
    // Stores 1 for any value above 0, else 0.
    virtual void setNumberSystem(int numberSystem) = 0;

protected:
    ~INumberSystem() = default;
};

} // namespace BarcodesLib
