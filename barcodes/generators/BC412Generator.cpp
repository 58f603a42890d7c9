/*
 * Supplies the alphabet, the repair and the length check for a single-row symbol whose encoding
 * and drawing are left to SingleRowGenerator. The repair always ends with 7 to 18 characters of
 * the alphabet, and the length check uses the same two limits.
 */
#include "barcodes/generators/BC412Generator.h"

#include "barcodes/ValidationResult.h"

#include <zint.h>

namespace BarcodesLib {

namespace {

constexpr size_t kMinLength = 7;
constexpr size_t kMaxLength = 18;

bool inAlphabet(char c)
{
    return BC412Generator::alphabet().find(c) != std::string::npos;
}

} // namespace

const std::string& BC412Generator::alphabet()
{
    static const std::string characters = "0123456789ABCDEFGHIJKLMNPQRSTUVWXYZ";
    return characters;
}

BC412Generator::BC412Generator()
    : SingleRowGenerator(BARCODE_BC412, DATA_MODE, inAlphabet, sdDefLineWidth, sdDefLineHeight, "12345678", 4)
{
}

BC412Generator::~BC412Generator() = default;

const char* BC412Generator::uniqueId()
{
    return "bc412";
}

const char* BC412Generator::uniqueName()
{
    return "BC412";
}

std::string BC412Generator::DoFixData(const std::string& text) const
{
    // "lot7" becomes "L0T7" and then "000L0T7". Upper-casing has to come before the "O" test, or a
    // small "o" would turn into an "O" and be dropped.
    std::string fixed;
    for (char c : text) {
        // ASCII only: bytes of 128 and above stay as they are (and are dropped below).
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c == 'O')
            c = '0';
        if (inAlphabet(c))
            fixed += c;
    }
    if (fixed.size() < kMinLength)
        fixed.insert(0, kMinLength - fixed.size(), '0');
    if (fixed.size() > kMaxLength)
        fixed.resize(kMaxLength);
    return fixed;
}

int BC412Generator::validateData(const std::string& text) const
{
    // Looks at the length alone; the constructor hands inAlphabet to the base class for the
    // characters.
    if (text.size() < kMinLength)
        return ValidationResult::NotEnoughData;
    if (text.size() > kMaxLength)
        return ValidationResult::TooMuchData;
    return ValidationResult::Valid;
}

} // namespace BarcodesLib
