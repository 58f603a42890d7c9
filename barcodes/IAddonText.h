#pragma once

#include <string>

namespace BarcodesLib {

// The 2- or 5-digit add-on data of an EAN/UPC symbol and its repaired form.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IAddonText
{
public:
    virtual std::string addonText() const = 0;
    virtual void setAddonText(const std::string& text) = 0;
    virtual std::string fixedAddonText() const = 0;

protected:
    ~IAddonText() = default;
};

} // namespace BarcodesLib
