#pragma once

#include <string>

namespace BarcodesLib {

// The options of the ISBN-13 generator: the "978"/"979" prefix, the book number, the price
// add-on (a price type and a price) and the text line above the symbol. List options are
// offered as labels separated by "," and set by a 0-based index, clamped to the list.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IPropertiesISBN
{
public:
    virtual std::string prefixes() const = 0;
    virtual int prefix() const = 0;
    virtual void setPrefix(int index) = 0;
    // The book number without prefix, as stored: 9 digits, or 10 with the check digit.
    virtual std::string mainText() const = 0;
    virtual void setMainText(const std::string& text) = 0;
    // The 13 digits drawn: prefix, nine digits and the check digit.
    virtual std::string fixedMainText() const = 0;
    // The text line above the symbol; empty when the text type is 0.
    virtual std::string isbnText() const = 0;
    // The 13 digits hyphenated by the current format.
    virtual std::string formattedISBN() const = 0;
    // The add-on digits drawn; empty for no add-on.
    virtual std::string fixedAddonText() const = 0;
    virtual std::string priceTypes() const = 0;
    virtual int priceType() const = 0;
    virtual void setPriceType(int index) = 0;
    virtual std::string textTypes() const = 0;
    virtual int textType() const = 0;
    virtual void setTextType(int index) = 0;
    virtual std::string formatTypes() const = 0;
    virtual int formatType() const = 0;
    virtual void setFormatType(int index) = 0;
    // A decimal number with "." (read the same in every locale), or for the price type "Custom"
    // the add-on digits themselves; stored unchanged.
    virtual std::string price() const = 0;
    virtual void setPrice(const std::string& price) = 0;
    // Takes five add-on digits (setting the price type by the lead digit) or a price with "."
    // (keeping the price type); an empty text means no add-on. Returns false and changes nothing
    // for anything else.
    virtual bool parseAddonAndPrice(const std::string& text) = 0;

protected:
    ~IPropertiesISBN() = default;
};

} // namespace BarcodesLib
