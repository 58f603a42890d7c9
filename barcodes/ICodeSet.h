#pragma once

#include <string>

namespace BarcodesLib {

// The Code 128 code set chosen from "Auto,A,B,C" by index.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class ICodeSet
{
public:
    virtual int getCodeSet() const = 0;
    virtual std::string getCodeSetValues() const = 0;
    // 1, 2 and 3 select A, B and C; every other index selects Auto.
    virtual void setCodeSet(int index) = 0;

protected:
    ~ICodeSet() = default;
};

} // namespace BarcodesLib
