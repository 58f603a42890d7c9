/*
 * Pins the check digit sums and the small character helpers to known inputs and results, including
 * empty strings and characters that are not found.
 */
#include "barcodes/CheckDigits.h"

#include <gtest/gtest.h>

using namespace BarcodesLib;

TEST(CheckDigits, Gs1Modulo10)
{
    // Weights 3 and 1 alternate from the right end, so one rule serves every length: 1234567 gives
    // 21 + 6 + 15 + 4 + 9 + 2 + 3 = 60, hence 0, and 9 gives 27, hence 3.
    const struct { std::string digits; char expected; } cases[] = {
        {"400638133393", '1'}, {"03600029145", '2'}, {"1234567", '0'}, {"", '0'},
        {"590123412345", '7'}, {"9", '3'}, {"1", '7'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(computeCrcGS1(c.digits), c.expected);
        EXPECT_EQ(computeCrcEAN13(c.digits), c.expected);
        EXPECT_EQ(computeCrcUPCA(c.digits), c.expected);
    }
}

TEST(CheckDigits, PlainModulo10)
{
    // The unweighted sum is filled up to the next ten: 9 needs 1, while 55 sums to 10 and needs 0,
    // not 10.
    const struct { std::string digits; char expected; } cases[] = {
        {"12345", '5'}, {"", '0'}, {"55", '0'}, {"9", '1'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(computeCrcModulo10(c.digits), c.expected);
    }
}

TEST(CharacterHelpers, ConvertDigitsAndLetters)
{
    EXPECT_EQ(ctoi('7'), 7);
    EXPECT_EQ(ctoi('B'), 11);
    EXPECT_EQ(ctoi('A'), 10);
    EXPECT_EQ(ctoi('Z'), 35);
    EXPECT_EQ(itoc(11), 'B');
    EXPECT_EQ(itoc(0), '0');
    EXPECT_EQ(itoc(9), '9');
    EXPECT_EQ(itoc(10), 'A');
    EXPECT_EQ(itoc(-1), static_cast<char>(54));  // unsigned test: negatives take the letter branch
}

TEST(CharacterHelpers, FindCharactersInSets)
{
    EXPECT_TRUE(contains("ABC", 'B'));
    EXPECT_FALSE(contains("ABC", 'Z'));
    EXPECT_FALSE(contains("", 'A'));
    // The terminating zero is not a member of the set, although a plain strchr would find it.
    EXPECT_FALSE(contains("ABC", '\0'));
    EXPECT_EQ(cpos("ABC", 'C'), 2);
    // 0 means both "not found" and "first position", so a caller that must tell them apart needs
    // contains as well.
    EXPECT_EQ(cpos("ABC", 'Z'), 0);
    EXPECT_EQ(cpos("ABC", 'A'), 0);
    EXPECT_EQ(cpos("ABCB", 'B'), 1);
}
