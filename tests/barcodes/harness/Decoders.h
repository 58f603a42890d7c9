#pragma once

#include <QImage>

#include <optional>
#include <string>

namespace barcodestest {

// ZXing's reading options beyond the symbology.
struct ZXingHints
{
    // Read an EAN/UPC add-on and append it to the text after a blank ("1234567890128 12345");
    // otherwise it is left out.
    bool readEanAddOn = false;
    // Read Code 39 as Code 39 Full ASCII.
    bool code39FullASCII = false;
};

// The text ZXing-cpp reads from `image`, or nothing when it finds no symbol. A non-empty `format`
// (ZXing's name, such as "Code93") is the only symbology looked for, so a symbol that merely
// reads as some other code does not pass.
std::optional<std::string> decodeWithZXing(const QImage& image, const std::string& format = {},
                                           const ZXingHints& extra = {});

// The text zbarimg reads from `image`; nothing when zbarimg finds no symbol. `available` is set
// to false when zbarimg is not installed. A non-empty `symbology` (zbar's name, such as "code93",
// or several separated by ",", such as "ean13,ean5") are the only ones enabled.
std::optional<std::string> decodeWithZbar(const QImage& image, bool* available, const std::string& symbology = {});

} // namespace barcodestest
