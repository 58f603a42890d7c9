/*
 * Tests the table of GS1 application identifiers and the functions that work on its patterns. A
 * pattern is a list of items, each with a character set, a shortest and longest length and a
 * check-digit flag. matchPattern() judges a value against such a list and fixByPattern() bends a
 * value until it matches, so the repair tests feed results of the second back into the first. Rows
 * are found by exact AI, and a failed lookup gives an empty row instead of an error.
 */
#include "barcodes/gs1/GS1Table.h"

#include "barcodes/ValidationResult.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>

using namespace BarcodesLib;

namespace {

// An unknown AI has to be reported here, because the empty pattern it yields is legal and would
// give misleading results later. EXPECT is used since ASSERT cannot return from a function with a
// result.
std::vector<gs1::PatternItem> patternOf(const std::string& ai)
{
    const gs1::Element e = gs1::element(ai);
    EXPECT_FALSE(e.pattern.empty()) << "no row for " << ai;
    return e.pattern;
}

} // namespace

TEST(GS1Table, HoldsEveryAIOnceInAscendingOrder)
{
    const auto& table = gs1::elements();
    // The size is asserted because front() and back() below need a table that is not empty.
    ASSERT_EQ(table.size(), 516u);
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].ai);
        EXPECT_GE(table[i].ai.size(), 2u);
        EXPECT_LE(table[i].ai.size(), 4u);
        EXPECT_EQ(table[i].ai.find_first_not_of("0123456789"), std::string::npos);
        EXPECT_FALSE(table[i].title.empty());
        EXPECT_GE(table[i].pattern.size(), 1u);
        EXPECT_LE(table[i].pattern.size(), 3u);
        if (i > 0) {
            // This is text order, not numeric order: 3105 comes before 90.
            EXPECT_LT(table[i - 1].ai, table[i].ai);  // strictly: no AI twice
        }
        // Only the first item of a pattern of several may not have a fixed length.
        for (size_t k = 0; k + 1 < table[i].pattern.size(); ++k)
            EXPECT_EQ(table[i].pattern[k].minLength, table[i].pattern[k].maxLength);
    }
    EXPECT_EQ(table.front().ai, "00");
    EXPECT_EQ(table.back().ai, "99");
}

TEST(GS1Table, CountsRowsPerPattern)
{
    // N stands for digits, X for the set of 82 and Y for the set of 39 characters. A number alone
    // is a fixed length, two dots mark a largest length, c marks a check digit and a plus joins
    // items. The counts add up to 516, the size of the table, so a row that changes its pattern
    // shows up in two entries.
    const std::map<std::string, int> expected{
        {"N18c", 3}, {"N14c", 2}, {"N13c", 8}, {"N17c", 1}, {"N14c+X..16", 1}, {"N13c+X..17", 1},
        {"N13c+N..12", 1}, {"N14", 1}, {"N14+N2+N2", 2}, {"N13", 1}, {"N10", 3}, {"N8+N..4", 1},
        {"N6", 337}, {"N6..12", 1}, {"N4", 5}, {"N3", 3}, {"N2", 1}, {"N1", 3}, {"N..15", 20},
        {"N3+N..15", 20}, {"N..12", 1}, {"N3+N..12", 2}, {"N..10", 1}, {"N..8", 2}, {"N..6", 1},
        {"N..4", 1}, {"N3+X..9", 1}, {"N3+X..27", 10}, {"N1+X3", 1}, {"Y..30", 1}, {"X..90", 9},
        {"X..70", 13}, {"X..50", 1}, {"X..35", 5}, {"X..34", 1}, {"X..30", 14}, {"X..28", 1},
        {"X2+X..28", 10}, {"X..25", 1}, {"X..20", 18}, {"X..12", 1}, {"X..10", 1}, {"X..3", 2},
        {"X..2", 1}, {"X2", 2},
    };
    std::map<std::string, int> counted;
    for (const auto& row : gs1::elements())
        ++counted[gs1::patternText(row.pattern)];
    // Comparing whole maps also catches a pattern that is not in the expected list.
    EXPECT_EQ(counted, expected);
}

TEST(GS1Table, LooksUpRowsByExactAI)
{
    const struct { const char* ai; const char* pattern; } present[] = {
        {"00", "N18c"}, {"01", "N14c"}, {"8200", "X..70"}, {"3100", "N6"}, {"3105", "N6"}, {"3695", "N6"},
        {"3959", "N6"}, {"3943", "N4"}, {"3909", "N..15"}, {"3939", "N3+N..15"}, {"7007", "N6..12"},
        {"8006", "N14+N2+N2"}, {"7039", "N3+X..27"}, {"7239", "X2+X..28"}, {"90", "X..30"}, {"99", "X..90"},
    };
    for (const auto& c : present) {
        SCOPED_TRACE(c.ai);
        const gs1::Element e = gs1::element(c.ai);
        EXPECT_EQ(e.ai, c.ai);
        EXPECT_EQ(gs1::patternText(e.pattern), c.pattern);
    }
    EXPECT_EQ(gs1::element("00").title, "Serial Shipping Container Code (SSCC)");
    EXPECT_EQ(gs1::element("21").title, "Serial number");
    EXPECT_EQ(gs1::element("3103").title, "Net weight, kilograms (variable measure trade item)");
    EXPECT_EQ(gs1::element("95").title, "Company internal information");

    // Near misses: neighbours just past a run, such as 3106 after 3105, prefixes and extensions of
    // real AIs, and a trailing space. None may fall back to a similar row.
    for (const char* ai : {"", "14", "3106", "3944", "1", "010", "3176", "3380", "3960", "01 ", "0", "100", "9999",
                           "8201"}) {
        SCOPED_TRACE(ai);
        const gs1::Element e = gs1::element(ai);
        EXPECT_TRUE(e.ai.empty());
        EXPECT_TRUE(e.title.empty());
        EXPECT_TRUE(e.pattern.empty());
    }
    // The explicit length keeps the NUL in the string. A comparison that stops at the terminator
    // would wrongly find 01.
    EXPECT_TRUE(gs1::element(std::string("01\0", 3)).pattern.empty());
}

TEST(GS1Table, CharacterSetsHoldTheirCharactersOnly)
{
    const struct { int index; size_t size; } sets[] = {{0, 10}, {1, 39}, {2, 82}};
    for (const auto& s : sets) {
        SCOPED_TRACE(s.index);
        const char* set = gs1::characterSet(s.index);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(std::strlen(set), s.size);
        EXPECT_EQ(set[0], '0');
        // A std::set drops duplicates, so an equal size proves that no character is listed twice.
        EXPECT_EQ(std::set<char>(set, set + s.size).size(), s.size);
    }
    EXPECT_EQ(gs1::characterSet(-1), nullptr);
    EXPECT_EQ(gs1::characterSet(3), nullptr);
    // Set 82 by ASCII code, besides digits and letters.
    std::string punctuation;
    for (const char* p = gs1::characterSet(2); *p; ++p) {
        // The cast is needed because isalnum() is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(*p)))
            punctuation += *p;
    }
    // These 20 signs with 10 digits and 52 letters make up the 82.
    EXPECT_EQ(punctuation, "!\"%&'()*+,-./:;<=>?_");

    // NUL is in no set, though every set is a C string.
    for (int charset = 0; charset < 3; ++charset) {
        SCOPED_TRACE(charset);
        const std::vector<gs1::PatternItem> pattern{{charset, 0, 5, false}};
        // The length is given so that the NUL counts as a second character. A search with strchr()
        // would find the terminator of the set and accept it.
        EXPECT_EQ(gs1::matchPattern(std::string("0\0", 2), pattern), ValidationResult::IncorrectSymbols);
        // The escape takes three octal digits, so the literal is 1, NUL and 2, not a NUL written
        // with four digits.
        EXPECT_EQ(gs1::fixByPattern(std::string("1\0002", 3), pattern), "12");
    }
}

TEST(GS1Table, MatchesValuesAgainstPatterns)
{
    // AI 3910 has the pattern N3+N..15, so 3 + 15 = 18 digits still fit and 19 are too many. AI
    // 8006 needs 14 + 2 + 2 = 18, and 16 are too few. The two bytes given for 7240 are one letter
    // in UTF-8, but neither byte is in the set.
    const struct { const char* ai; std::string value; int result; } cases[] = {
        {"01", "98898765432106", ValidationResult::Valid},
        {"01", "98898765432107", ValidationResult::InvalidCheckDigit},
        {"01", "9889876543210", ValidationResult::NotEnoughData},
        {"01", "988987654321061", ValidationResult::TooMuchData},
        {"01", "9889876543210A", ValidationResult::IncorrectSymbols},
        {"01", "", ValidationResult::NotEnoughData},
        // A short value wins over a foreign character, which wins over a wrong check digit.
        {"01", "98898A", ValidationResult::NotEnoughData},
        {"01", "A8898765432107", ValidationResult::IncorrectSymbols},
        {"3910", "978", ValidationResult::Valid},
        {"3910", "9781234", ValidationResult::Valid},
        {"3910", "97", ValidationResult::NotEnoughData},
        {"3910", "978" + std::string(15, '1'), ValidationResult::Valid},
        {"3910", "978" + std::string(16, '1'), ValidationResult::TooMuchData},
        {"8006", "1234567890123401", ValidationResult::NotEnoughData},
        {"8006", "123456789012340102", ValidationResult::Valid},  // N14: no check-digit test
        {"8010", "ab-1", ValidationResult::IncorrectSymbols},
        {"8010", "AB-1", ValidationResult::Valid},
        {"8010", "A#/-", ValidationResult::Valid},
        {"10", "AB(1)", ValidationResult::Valid},
        {"10", "", ValidationResult::Valid},  // every item may be empty
        {"10", "A B", ValidationResult::IncorrectSymbols},
        {"10", std::string(20, 'x'), ValidationResult::Valid},
        {"10", std::string(21, 'x'), ValidationResult::TooMuchData},
        {"11", "2024-12-31", ValidationResult::IncorrectSymbols},
        {"7007", "24123", ValidationResult::NotEnoughData},
        {"7007", "241231", ValidationResult::Valid},
        {"7007", "241231250101", ValidationResult::Valid},
        {"8003", "12345678901231", ValidationResult::Valid},  // the serial part may be empty
        {"8003", "12345678901232SERIAL", ValidationResult::InvalidCheckDigit},
        {"7240", "\xC3\xA9", ValidationResult::IncorrectSymbols},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ai) + " " + c.value);
        EXPECT_EQ(gs1::matchPattern(c.value, patternOf(c.ai)), c.result);
    }
    EXPECT_EQ(gs1::matchPattern("", {}), ValidationResult::Valid);
    // With no items there is nothing to take the character, so it counts as surplus.
    EXPECT_EQ(gs1::matchPattern("1", {}), ValidationResult::TooMuchData);
    EXPECT_EQ(gs1::matchPattern("1", {{3, 0, 5, false}}), ValidationResult::InvalidPattern);
    // The first item uses up the whole value, yet the unknown set of the second is still reported.
    EXPECT_EQ(gs1::matchPattern("12", {{0, 2, 2, false}, {-1, 0, 5, false}}), ValidationResult::InvalidPattern);
    // Patterns the table never holds stay safe: an empty check-digit item, inverted lengths.
    EXPECT_EQ(gs1::matchPattern("", {{0, 0, 4, true}}), ValidationResult::NotEnoughData);
    // The shortest length is what decides when it exceeds the longest.
    EXPECT_EQ(gs1::matchPattern("12", {{0, 3, 1, false}}), ValidationResult::NotEnoughData);
    EXPECT_EQ(gs1::matchPattern("12", {{0, -3, -1, false}}), ValidationResult::TooMuchData);
}

TEST(GS1Table, RepairsValuesToPatterns)
{
    // Digit items are filled with zeros on the left, and a check digit is worked out after that:
    // x1y2 leaves 12, padded to thirteen digits, with the sum 1 + 3 * 2 = 7 and so the check digit
    // 3. Thirteen digits for AI 01 are taken as lacking their check digit, so the final 8 of
    // 1234567890128 stays as data and a 6 follows. Set 1 turns small letters into capitals, while
    // set 2 keeps them.
    const struct { const char* ai; std::string value; std::string fixed; } cases[] = {
        {"01", "123456789012", "01234567890128"},
        {"01", "1234567890128", "12345678901286"},
        {"01", "12345678901234", "12345678901231"},
        {"01", "", "00000000000000"},
        {"01", "12345678901231999", "12345678901231"},
        {"01", "x1y2", "00000000000123"},
        {"11", "2024-12-31", "202412"},
        {"11", "12a34", "001234"},
        {"8010", "ab-1/x#y", "AB-1/X#Y"},
        {"8010", "a b", "AB"},
        {"00", "1234567890", "000000012345678905"},
        {"8006", "1234567890123412", "123456789012341200"},
        {"3910", "97", "097"},
        {"3910", "9781234", "9781234"},
        {"10", "AB(1)", "AB(1)"},
        {"10", "ab cd", "abcd"},
        {"10", std::string(25, 'x'), std::string(20, 'x')},
        {"7007", "2412", "002412"},
        {"8003", "12345678901234serial", "12345678901231serial"},
        // A digit field drops what it cannot hold and goes on taking characters until it is full.
        {"8003", "1234567890123SERIAL", "12345678901231"},
        {"7240", "\xC3\xA9", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ai) + " " + c.value);
        const auto pattern = patternOf(c.ai);
        const std::string fixed = gs1::fixByPattern(c.value, pattern);
        EXPECT_EQ(fixed, c.fixed);
        // A repaired value has to be accepted, and repairing it again must change nothing;
        // otherwise repeated fixes would keep altering the data.
        EXPECT_EQ(gs1::matchPattern(fixed, pattern), ValidationResult::Valid);
        EXPECT_EQ(gs1::fixByPattern(fixed, pattern), fixed);
    }
    EXPECT_EQ(gs1::fixByPattern("a(b", {}), "a(b");
    // An unknown set anywhere in the pattern leaves the value untouched, even the part the first
    // item could have cut.
    EXPECT_EQ(gs1::fixByPattern("12abc", {{0, 2, 2, false}, {3, 0, 5, false}}), "12abc");
    // A check-digit item yields at least its digit, even with both lengths 0.
    EXPECT_EQ(gs1::fixByPattern("", {{0, 0, 0, true}}), "0");
}
