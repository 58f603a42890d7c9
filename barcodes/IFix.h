#pragma once

namespace BarcodesLib {

// Replaces the data by its repaired form (usually `IMainText::fixedMainText()`).
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IFix
{
public:
    virtual void Fix() = 0;

protected:
    ~IFix() = default;
};

} // namespace BarcodesLib
