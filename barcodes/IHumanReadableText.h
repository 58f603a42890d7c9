#pragma once

#include <string>

namespace BarcodesLib {

// The human-readable text: shown, automatic size, size in points, font family and style.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IHumanReadableText
{
public:
    virtual bool showHumanReadableText() const = 0;
    virtual void setShowHumanReadableText(bool on) = 0;
    virtual bool autoHumanReadableTextSize() const = 0;
    virtual void setAutoHumanReadableTextSize(bool on) = 0;
    virtual double humanReadableTextSize() const = 0;
    virtual void setHumanReadableTextSize(double points) = 0;
    virtual std::string humanReadableTextFontFamily() const = 0;
    virtual void setHumanReadableTextFontFamily(const std::string& family) = 0;
    virtual std::string humanReadableTextFontStyle() const = 0;
    virtual void setHumanReadableTextFontStyle(const std::string& style) = 0;

protected:
    ~IHumanReadableText() = default;
};

} // namespace BarcodesLib
