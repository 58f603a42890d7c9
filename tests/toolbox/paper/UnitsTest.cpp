/*
 * Pins the unit tables that length values rely on: conversion factors, the preferred source units
 * for a conversion, and the short and long unit names. Factors are compared bit for bit, since a
 * tiny change would alter stored lengths. Values outside the four units throw in the conversion
 * functions and in parseUnitName, but only yield an empty text when a name is asked for.
 */
#include "toolbox/paper/Units.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace toolbox::physical::units;

TEST(LengthUnits, ConversionFactors)
{
    // Documents were written with 2.834646 pt per mm taken as a double; the factors must match
    // those bits exactly or stored values drift on every load and save.
    struct Case {
        length from;
        length to;
        long double factor;
    };
    // The reciprocals are divided in long double from a constant rounded to double, and both steps
    // matter to the last bits. The factors do not chain exactly: points to millimetres is 1 /
    // 2.834646, about 0.35277774, while going through inches gives 25.4 / 72, about 0.35277778.
    const Case cases[] = {
        {points, millimeters, 1.0L / static_cast<double>(2.834646)},
        {points, centimeters, 1.0L / static_cast<double>(28.34646)},
        {points, inches, 1.0L / 72.0L},
        {millimeters, points, static_cast<double>(2.834646)},
        {millimeters, centimeters, 0.1L},
        {millimeters, inches, 1.0L / static_cast<double>(25.4)},
        {centimeters, points, static_cast<double>(28.34646)},
        {centimeters, millimeters, 10.0L},
        {centimeters, inches, 1.0L / static_cast<double>(2.54)},
        {inches, points, 72.0L},
        {inches, millimeters, static_cast<double>(25.4)},
        {inches, centimeters, static_cast<double>(2.54)},
        {points, points, 1.0L},
        {millimeters, millimeters, 1.0L},
        {centimeters, centimeters, 1.0L},
        {inches, inches, 1.0L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_EQ(getConversion(c.from, c.to), c.factor);
    }
    // The two reciprocals whose digits are documented.
    EXPECT_NEAR(static_cast<double>(getConversion(points, millimeters)), 0.35277773662037514456, 1e-17);
    // Keeps the stored factor from being replaced by the exact one, 72 / 25.4, which is about
    // 2.8346457.
    EXPECT_NE(getConversion(millimeters, points), 72.0L / 25.4L);
}

TEST(LengthUnits, ConversionRejectsNonUnits)
{
    // A non-unit is refused on either side of the conversion; 4 and -1 lie just outside the valid
    // range of 0 to 3.
    EXPECT_THROW(getConversion(none, points), std::invalid_argument);
    EXPECT_THROW(getConversion(points, static_cast<length>(4)), std::invalid_argument);
    EXPECT_THROW(getConversion(static_cast<length>(-1), points), std::invalid_argument);
    EXPECT_THROW(getBestConversionSource(none), std::invalid_argument);
}

// Each list names the other three units in order of preference. The order decides results when a
// value holds several inconsistent numbers: for millimetres, centimetres come before points.
TEST(LengthUnits, BestConversionSources)
{
    using Sources = std::array<length, 3>;
    EXPECT_EQ(getBestConversionSource(points), (Sources{inches, centimeters, millimeters}));
    EXPECT_EQ(getBestConversionSource(millimeters), (Sources{centimeters, points, inches}));
    EXPECT_EQ(getBestConversionSource(centimeters), (Sources{millimeters, points, inches}));
    EXPECT_EQ(getBestConversionSource(inches), (Sources{points, centimeters, millimeters}));
}

TEST(LengthUnits, Names)
{
    struct Case {
        length unit;
        const char* shortName;
        const char* longName;
    };
    const Case cases[] = {
        {points, "pt", "points"},
        {millimeters, "mm", "millimeters"},
        {centimeters, "cm", "centimeters"},
        {inches, "in", "inches"},
        {none, "", ""},
        {static_cast<length>(4), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(lengthToString(c.unit), QString::fromLatin1(c.shortName));
        EXPECT_EQ(lengthToLongString(c.unit), QString::fromLatin1(c.longName));
        // Non-units have empty names, and parseUnitName throws on an empty text, so only real
        // units can make the way back.
        if (isLengthUnit(c.unit)) {
            EXPECT_EQ(parseUnitName(QString::fromLatin1(c.shortName)), c.unit);
            EXPECT_EQ(parseUnitName(QString::fromLatin1(c.longName)), c.unit);
        }
    }
}

TEST(LengthUnits, UnknownNamesThrowWithTheName)
{
    // Matching is exact: no other case, no surrounding spaces, no other spelling. The message
    // repeats the name unchanged, so stray spaces remain visible in it.
    for (const char* name : {"Inch", "MM", "Points", "inch", "mm ", " mm", "", "feet", "millimetres"}) {
        SCOPED_TRACE(name);
        try {
            parseUnitName(QString::fromLatin1(name));
            // Reached only if parseUnitName returns; without this line a wrongly accepted name
            // would pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Incorrect size units specified (") + name + ")");
        }
    }
}
