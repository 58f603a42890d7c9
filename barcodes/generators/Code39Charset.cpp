/*
 * Decides which characters the two symbologies accept, what each one weighs against a length
 * limit, and which bars stand in for an encode without rows. No state is kept here: the mode and
 * the limit arrive with each call, so callers must pass the same mode throughout.
 */
#include "barcodes/generators/Code39Charset.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/ValidationResult.h"

namespace BarcodesLib {

namespace {

const char* standardSet()
{
    static const char* const set = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    return set;
}

bool isDigitOrUpper(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

bool isFullASCIIChar(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return isDigitOrUpper(c) || isLower(c) || (b >= 32 && b <= 47) || (b >= 58 && b <= 60) || b == 62 || b == 63
        || b == 96 || (b >= 123 && b <= 126);
}

} // namespace

bool Code39Charset::isBadChar(char c, bool fullASCII)
{
    if (fullASCII)
        return !isFullASCIIChar(c);
    // Lower case can be accepted in standard mode because fixData turns it into upper case.
    return !(contains(standardSet(), c) || isLower(c));
}

int Code39Charset::sizeOfChar(char c, bool fullASCII)
{
    if (isDigitOrUpper(c))
        return 1;
    if (!fullASCII && isLower(c))
        return 1;
    // Punctuation gets here in both modes, lower case only in full ASCII: "Ab-" weighs 1 + 1 + 2 =
    // 4 in standard mode and 1 + 2 + 2 = 5 in full ASCII.
    return 2;
}

std::string Code39Charset::fixData(const std::string& text, bool fullASCII, int maxWeight)
{
    std::string filtered;
    for (char c : text) {
        if (isBadChar(c, fullASCII))
            continue;
        filtered += (!fullASCII && isLower(c)) ? static_cast<char>(c - 'a' + 'A') : c;
    }
    size_t keep = 0;
    int weight = 0;
    for (char c : text) {
        weight += sizeOfChar(c, fullASCII);
        if (weight > maxWeight)
            break;
        ++keep;
    }
    return filtered.substr(0, keep);
}

int Code39Charset::validate(const std::string& text, bool fullASCII, int maxWeight)
{
    if (text.empty())
        return ValidationResult::NotEnoughData;
    int weight = 0;
    for (char c : text) {
        if (isBadChar(c, fullASCII))
            return ValidationResult::IncorrectSymbols;
        weight += sizeOfChar(c, fullASCII);
    }
    // The weight is compared only after the whole text was scanned, so an invalid character is
    // reported even when the text is also too heavy.
    return weight > maxWeight ? ValidationResult::TooMuchData : ValidationResult::Valid;
}

std::vector<bool> Code39Charset::placeholderRow()
{
    // Both characters begin and end with a bar; without the "0" between them those bars would
    // merge into one.
    static const char* const pattern = "100101101101" "0" "100101101101";
    std::vector<bool> row;
    for (const char* p = pattern; *p; ++p)
        row.push_back(*p == '1');
    return row;
}

void Code39Charset::fillPlaceholder(BarcodeData& data)
{
    if (!data.lines.empty())
        return;
    data.lines = {placeholderRow()};
    data.width = static_cast<int>(data.lines.front().size());
    data.rows = 1;
}

} // namespace BarcodesLib
