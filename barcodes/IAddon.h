#pragma once

#include <string>

namespace BarcodesLib {

// The text of an EAN/UPC add-on: justification, automatic size, size in points, font family and style.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IAddon
{
public:
    virtual bool addonJustify() const = 0;
    virtual void setAddonJustify(bool on) = 0;
    virtual bool addonAutoTextSize() const = 0;
    virtual void setAddonAutoTextSize(bool on) = 0;
    virtual double addonTextSize() const = 0;
    virtual void setAddonTextSize(double points) = 0;
    virtual std::string addonFontFamily() const = 0;
    virtual void setAddonFontFamily(const std::string& family) = 0;
    virtual std::string addonFontStyle() const = 0;
    virtual void setAddonFontStyle(const std::string& style) = 0;

protected:
    ~IAddon() = default;
};

} // namespace BarcodesLib
