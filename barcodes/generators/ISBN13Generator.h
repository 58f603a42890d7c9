#pragma once

#include "barcodes/FontProperties.h"
#include "barcodes/IFix.h"
#include "barcodes/IPropertiesISBN.h"
#include "barcodes/generators/EAN13Impl.h"

#include <string>

namespace BarcodesLib {

// The EAN-13 symbol of a book number (ISBN-13, prefix "978" or "979") with the 5-digit price
// add-on of the book trade and an optional text line above the symbol, such as
// "ISBN-13: 978-1234567897". The symbol, add-on and digits are laid out by EAN13Impl. Prices are
// read with "." as the decimal point whatever the process locale. Whatever is stored is drawn
// repaired; an unreadable, negative or too high price draws the add-on "90000".
class ISBN13Generator : public EAN13Impl, public IPropertiesISBN, public IFix
{
public:
    ISBN13Generator();
    ~ISBN13Generator() override;

    // The EAN-13 layout, with the text line and 1 mm above it unless the text type is 0. The
    // line fits into maxContentWidth() while the automatic text size is on; a wider line at a
    // set size widens the symbol.
    Size size(const ITextMeasurement* measurement) const override;
    // The text line left-aligned above the bars' left edge, then the EAN-13 layout below it.
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // Without encoding: IncorrectSymbols for a non-digit in the book number; with the prefix in
    // front NotEnoughData below 12 digits, TooMuchData above 13, InvalidCheckDigit for a wrong
    // 13th; then the price: PriceIsInvalid, or PriceIsTooHigh above the price type's highest
    // price (for "Custom" anything but 2 or 5 digits is PriceIsInvalid).
    int Validate() const override;
    std::string eanMainText() const override;
    // fixedAddon(price(), priceType()).
    std::string eanAddonText() const override;
    // Takes a prefix off a 12- or 13-digit number, stores fixedMain(main text, prefix, false)
    // and, for "Custom", the repaired add-on digits as the price.
    void Fix() override;

    std::string prefixes() const override;
    int prefix() const override;
    void setPrefix(int index) override;
    std::string mainText() const override;
    void setMainText(const std::string& text) override;
    std::string fixedMainText() const override;
    std::string isbnText() const override;
    std::string formattedISBN() const override;
    std::string fixedAddonText() const override;
    std::string priceTypes() const override;
    int priceType() const override;
    void setPriceType(int index) override;
    std::string textTypes() const override;
    int textType() const override;
    void setTextType(int index) override;
    std::string formatTypes() const override;
    int formatType() const override;
    void setFormatType(int index) override;
    std::string price() const override;
    void setPrice(const std::string& price) override;
    bool parseAddonAndPrice(const std::string& text) override;

    // The digits of `text`, padded with "0" to 9 or cut to 10; 10 digits get their correct check
    // digit (of the prefix and the first nine), 9 get one appended only when `addCheckDigit` is set.
    static std::string fixedMain(std::string text, int prefix, bool addCheckDigit);
    // The add-on digits of a price: empty for "None"; the digits themselves (2 or 5) for
    // "Custom"; otherwise the price type's lead digit and the price in cents, or the cents alone
    // from 100.00 USA on, or "90000" for an unreadable, negative or too high price. Always
    // empty, 2 or 5 digits.
    static std::string fixedAddon(std::string price, int priceType);
    // Removes the non-digits from the main text and, when 12 or more digits remain, takes a
    // leading "978" or "979" off into the prefix.
    void tryParsingPrefix();
    // The text line's font: at the digits' size, or fitted into maxContentWidth() when wider and
    // the automatic text size is on.
    FontProperties isbnFontProperties(const ITextMeasurement* measurement) const;
    // `width` without the lead-digit margin and the mark's box: the room for the text line.
    double maxContentWidth(double width) const;

    static const char* uniqueId();
    static const char* uniqueName();

private:
    int m_prefix = 0;
    int m_textType = 2;
    int m_formatType = 0;
    int m_priceType = 1;
    std::string m_mainText = "123456789";
    std::string m_price = "10";
};

} // namespace BarcodesLib
