#pragma once

#include "barcodes/BarcodeData.h"

#include <string>
#include <vector>

namespace BarcodesLib {

// The character rules that Code 39 and Code 93 share. Standard mode takes the 43 characters
// "0-9A-Z-. $/+%" and lower-case letters, which it turns into upper case; full ASCII mode takes
// digits, both cases and most printable ASCII, but not "=", "@", "[" to "_", control characters
// or bytes from 127 up. A character weighs 1 (digits, upper case, and lower case in standard
// mode) or 2 (everything else), the symbol characters it roughly takes.
class Code39Charset
{
public:
    static bool isBadChar(char c, bool fullASCII);
    static int sizeOfChar(char c, bool fullASCII);
    // The valid characters of `text` (upper-cased in standard mode), cut where the input's
    // running weight, invalid characters included, passes `maxWeight`.
    static std::string fixData(const std::string& text, bool fullASCII, int maxWeight);
    // NotEnoughData for an empty text, IncorrectSymbols for an invalid character, TooMuchData
    // above `maxWeight`, else Valid.
    static int validate(const std::string& text, bool fullASCII, int maxWeight);
    // What is drawn when there are no rows: Code 39's start/stop character, a space, and the
    // character again, 25 modules (narrow elements one module, wide ones two).
    static std::vector<bool> placeholderRow();
    // Puts the placeholder row into an encode without rows; the error code stays.
    static void fillPlaceholder(BarcodeData& data);
};

} // namespace BarcodesLib
