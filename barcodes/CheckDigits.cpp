/*
 * Computes modulo-10 check digits and converts between characters, values and positions in a
 * character set.
 */
#include "barcodes/CheckDigits.h"

#include <cstring>

namespace BarcodesLib {

char computeCrcGS1(const std::string& digits)
{
    const size_t n = digits.size();
    int sum = 0;
    for (size_t i = 0; i < n; ++i) {
        // Parity is counted from the right end: "123" weighs 3, 1, 3, so the sum is 3 + 2 + 9 = 14
        // and the digit '6'.
        const int weight = ((n - i) % 2 == 1) ? 3 : 1;
        sum += (digits[i] - '0') * weight;
    }
    const int r = sum % 10;
    // Remainder 0 needs its own case, since '0' + 10 is no longer a digit.
    return r == 0 ? '0' : static_cast<char>('0' + (10 - r));
}

char computeCrcEAN13(const std::string& digits)
{
    return computeCrcGS1(digits);
}

char computeCrcUPCA(const std::string& digits)
{
    return computeCrcGS1(digits);
}

char computeCrcModulo10(const std::string& digits)
{
    int sum = 0;
    for (char c : digits)
        sum += c - '0';
    const int r = sum % 10;
    return r == 0 ? '0' : static_cast<char>('0' + (10 - r));
}

int ctoi(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    return c - 55;
}

char itoc(int value)
{
    // The cast turns negative values into large ones, so one comparison tests both ends.
    if (static_cast<unsigned>(value) <= 9u)
        return static_cast<char>('0' + value);
    return static_cast<char>(55 + value);
}

bool contains(const char* set, char c)
{
    // strchr also finds the terminating NUL, so that character is ruled out first.
    return c != '\0' && std::strchr(set, c) != nullptr;
}

int cpos(const char* set, char c)
{
    if (c == '\0')
        return 0;
    const char* hit = std::strchr(set, c);
    return hit ? static_cast<int>(hit - set) : 0;
}

} // namespace BarcodesLib
