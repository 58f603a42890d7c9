#pragma once

#include <string>

namespace BarcodesLib {

// The data text of a generator.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IMainText
{
public:
    virtual std::string mainText() const = 0;
    virtual void setMainText(const std::string& text) = 0;
    // The data as the generator would repair it; the stored text stays unchanged.
    virtual std::string fixedMainText() const = 0;

protected:
    ~IMainText() = default;
};

} // namespace BarcodesLib
