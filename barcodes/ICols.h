#pragma once

#include <string>

namespace BarcodesLib {

// The number of data columns chosen from a list (labels separated by ","), used while automatic
// setup is off.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class ICols
{
public:
    virtual std::string GetColsValues() const = 0;
    virtual int GetCols() const = 0;
    virtual void SetCols(int index) = 0;

protected:
    ~ICols() = default;
};

} // namespace BarcodesLib
