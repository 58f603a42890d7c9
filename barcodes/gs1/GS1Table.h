#pragma once

#include <string>
#include <vector>

namespace BarcodesLib {
namespace gs1 {

// The GS1 application identifiers (AIs) the library accepts and the format of each AI's value.
// Everything here only reads a table that is built once, on first use, and never changed: any
// thread may call it without a lock, and nothing throws for any input.

// One field of a value: `charset` 0 digits, 1 GS1 set 39, 2 GS1 set 82; lengths in characters;
// with `checkDigit` the field's last character is the GS1 modulo-10 check digit of the others.
struct PatternItem
{
    int charset;
    int minLength;
    int maxLength;
    bool checkDigit;
};

// One row of the table. The title is for people; no operation reads it. An empty Element (empty
// `ai`, `title` and `pattern`) stands for an AI the table lacks.
struct Element
{
    std::string ai;
    std::string title;
    std::vector<PatternItem> pattern;  // one to three items, concatenated without separator
};

// The 516 rows in ascending byte order of the AI, each AI once.
const std::vector<Element>& elements();

// The characters of set `charset` (0 to 2) as a NUL-terminated string whose first character is
// "0"; null for any other index. NUL itself belongs to no set.
const char* characterSet(int charset);

// A copy of the row of `ai`, or an empty Element.
Element element(const std::string& ai);

// 0 when `value` fits `pattern`, else the ValidationResult of the first faulty item, tested in
// item order and within an item in this order: too short (NotEnoughData), a character outside
// the set (IncorrectSymbols), a wrong check digit (InvalidCheckDigit); characters left after
// the last item give TooMuchData, a charset outside 0 to 2 InvalidPattern. Each item takes as
// many characters as it can, up to its maximum, before the next begins.
int matchPattern(const std::string& value, const std::vector<PatternItem>& pattern);

// `value` repaired to `pattern`: per item, characters outside the set are dropped (a to z first
// try their upper-case form), a short item is padded at the front with "0", a check digit is
// appended (replacing the last character of a full item); what is left after the last item is
// dropped. An empty pattern, or one with a charset outside 0 to 2, returns `value` unchanged.
std::string fixByPattern(const std::string& value, const std::vector<PatternItem>& pattern);

// The pattern in the table's notation, such as "N14c+X..16" (N digits, Y set 39, X set 82;
// "..n" for 0 to n characters, "m..n" for m to n, a trailing "c" for a check digit).
std::string patternText(const std::vector<PatternItem>& pattern);

} // namespace gs1
} // namespace BarcodesLib
