/*
 * Tests the conversion between sRGB and press CMYK, where components run from 0 to 1. The
 * converter is a shared object that instance() makes on first use from a profile stored as a Qt
 * resource and that destroyInstance() deletes. The colour tests compare known patches, round
 * trips, ranges and odd arguments. The last two tests tear the shared object down and have to
 * leave it usable for whatever runs after them.
 */
#include "pdf/ColorConverter.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

void expectNear(const QList<double>& actual, const QList<double>& expected, double tolerance)
{
    // Stops this helper before the loop could index past the shorter list. ASSERT returns from the
    // helper alone, so the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// NaN fails here as well, since both comparisons are false for it.
void expectInUnitRange(const QList<double>& values)
{
    for (double v : values) {
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 1.0);
    }
}

} // namespace

// Reference values of the committed FOGRA39 press profile (perceptual intent): paper white maps
// to sRGB white, solid black to a neutral dark grey, the process primaries to their sRGB hues,
// and sRGB black to a rich black within the printing condition's 330 % ink limit.
TEST(ColorConverter, KnownPatchesOfTheProfile)
{
    const ColorConverter* converter = ColorConverter::instance();
    // Both tables below use this field order, so in toCmyk the expected ink values stand before
    // the RGB input.
    struct Patch
    {
        const char* label;
        QList<double> cmyk;
        QList<double> rgb;
    };
    const Patch toRgb[] = {
        {"paper white", {0, 0, 0, 0}, {1, 1, 1}},
        {"solid black", {0, 0, 0, 1}, {0.12, 0.12, 0.11}},
        {"cyan", {1, 0, 0, 0}, {0, 0.62, 0.89}},
        {"magenta", {0, 1, 0, 0}, {0.90, 0, 0.49}},
        {"yellow", {0, 0, 1, 0}, {1, 0.93, 0}},
        {"all inks", {1, 1, 1, 1}, {0, 0, 0}},
    };
    for (const Patch& p : toRgb) {
        SCOPED_TRACE(p.label);
        // The tolerance is about 8 steps of 255, which leaves room for rounding in the transform.
        expectNear(converter->cmyk2rgb(p.cmyk), p.rgb, 0.03);
    }
    const Patch toCmyk[] = {
        {"white", {0, 0, 0, 0}, {1, 1, 1}},
        {"black", {0.97, 0.80, 0.48, 1}, {0, 0, 0}},
        {"red", {0, 0.96, 0.93, 0.01}, {1, 0, 0}},
        {"green", {0.57, 0, 0.92, 0}, {0, 1, 0}},
        {"blue", {0.96, 0.64, 0, 0.11}, {0, 0, 1}},
        {"mid grey", {0.18, 0.15, 0.14, 0.53}, {0.5, 0.5, 0.5}},
    };
    for (const Patch& p : toCmyk) {
        SCOPED_TRACE(p.label);
        expectNear(converter->rgb2cmyk(p.rgb), p.cmyk, 0.03);
    }
    const QList<double> richBlack = converter->rgb2cmyk({0, 0, 0});
    // The listed values for black add up to 0.97 + 0.80 + 0.48 + 1 = 3.25, below the limit of
    // 3.30.
    EXPECT_LE(richBlack[0] + richBlack[1] + richBlack[2] + richBlack[3], 3.30 + 0.01);

    const QList<double> black = converter->cmyk2rgb({0, 0, 0, 1});
    // Compares the channels with each other, so a colour cast is noticed even when each channel is
    // within the wider patch tolerance.
    EXPECT_NEAR(black[0], black[1], 0.02);
    EXPECT_NEAR(black[1], black[2], 0.02);
}

TEST(ColorConverter, RoundTripsStayCloseInGamut)
{
    const ColorConverter* converter = ColorConverter::instance();
    // Muted colours that the press can print. A saturated one would be moved to the nearest
    // printable colour on the way to CMYK and could not come back.
    const QList<double> rgbs[] = {{0.6, 0.4, 0.3}, {0.45, 0.55, 0.6}, {0.8, 0.8, 0.2}, {0.9, 0.9, 0.9}};
    for (const QList<double>& rgb : rgbs) {
        SCOPED_TRACE(testing::PrintToString(std::vector<double>(rgb.begin(), rgb.end())));
        expectNear(converter->cmyk2rgb(converter->rgb2cmyk(rgb)), rgb, 0.04);
    }
}

TEST(ColorConverter, ResultsStayInUnitRange)
{
    const ColorConverter* converter = ColorConverter::instance();
    // Includes values right beside 0 and 1, where interpolation could overshoot. Six steps in
    // three channels give 216 combinations with three conversions apiece.
    const double steps[] = {0, 0.001, 0.25, 0.5, 0.999, 1};
    for (double a : steps) {
        for (double b : steps) {
            for (double c : steps) {
                expectInUnitRange(converter->rgb2cmyk({a, b, c}));
                expectInUnitRange(converter->cmyk2rgb({a, b, c, 1 - a}));
                expectInUnitRange(converter->cmyk2rgb({a, b, c, 1}));
            }
        }
    }
}

TEST(ColorConverter, ListArguments)
{
    const ColorConverter* converter = ColorConverter::instance();
    // A list that is too short gives zeros of the target's length: paper white for CMYK, but black
    // for RGB.
    EXPECT_EQ(converter->rgb2cmyk({0.2, 0.4}), (QList<double>{0, 0, 0, 0}));
    EXPECT_EQ(converter->rgb2cmyk({}), (QList<double>{0, 0, 0, 0}));
    EXPECT_EQ(converter->cmyk2rgb({0.1, 0.2, 0.3}), (QList<double>{0, 0, 0}));
    // Surplus components are ignored, even the 7 outside the range in the next check.
    EXPECT_EQ(converter->rgb2cmyk({0.2, 0.4, 0.6, 0.9}), converter->rgb2cmyk({0.2, 0.4, 0.6}));
    EXPECT_EQ(converter->cmyk2rgb({0.1, 0.2, 0.3, 0.4, 7}), converter->cmyk2rgb({0.1, 0.2, 0.3, 0.4}));
}

TEST(ColorConverter, QColorModels)
{
    const ColorConverter* converter = ColorConverter::instance();
    const QColor cmyk = QColor::fromCmykF(0.1, 0.2, 0.3, 0.4, 0.5);
    const QColor rgb = QColor::fromRgbF(0.1, 0.2, 0.3, 0.5);
    // A colour already in the target model comes back unchanged, with no trip through the profile
    // that could shift it.
    EXPECT_EQ(converter->rgbToCmykColor(cmyk), cmyk);
    EXPECT_EQ(converter->cmykToRgbColor(rgb), rgb);

    const QColor hsv = QColor::fromHsvF(0.6, 0.7, 0.8, 0.25);
    const QColor viaRgb = converter->rgbToCmykColor(hsv);
    EXPECT_EQ(viaRgb.spec(), QColor::Cmyk);
    // Other models are first turned into the source model by Qt, so HSV must give the same result
    // as its explicit conversion.
    EXPECT_EQ(viaRgb, converter->rgbToCmykColor(hsv.toRgb()));
    const QColor viaCmyk = converter->cmykToRgbColor(hsv);
    EXPECT_EQ(viaCmyk.spec(), QColor::Rgb);
    EXPECT_EQ(viaCmyk, converter->cmykToRgbColor(hsv.toCmyk()));

    EXPECT_EQ(converter->rgbToCmykColor(rgb).alpha(), rgb.alpha());
    EXPECT_EQ(converter->cmykToRgbColor(cmyk).alpha(), cmyk.alpha());
    EXPECT_EQ(viaRgb.alpha(), hsv.alpha());
    // QColor keeps alpha in 16 bits, so 0.25 survives to within 1e-4. Alpha passed on in 8 bits
    // would be 64 / 255 = 0.251 and fail.
    EXPECT_LT(std::abs(viaRgb.alphaF() - 0.25), 1e-4);
}

TEST(ColorConverter, InstanceIsRemadeAfterDestroy)
{
    // QPointer becomes null when its object is deleted, which shows the deletion without touching
    // freed memory. Comparing old and new addresses would prove nothing, as memory can be reused.
    QPointer<ColorConverter> first = ColorConverter::instance();
    EXPECT_EQ(ColorConverter::instance(), first.data());
    ColorConverter::destroyInstance();
    EXPECT_TRUE(first.isNull());
    ColorConverter::destroyInstance(); // nothing to delete
    ColorConverter* second = ColorConverter::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(second->cmyk2rgb({0, 0, 0, 0})[0], 1.0, 0.01);
}

TEST(ColorConverter, MissingProfileFailsAndIsRetried)
{
    ColorConverter::instance(); // registers the resource
    // The existing object has its profile loaded already, so it must go before a missing resource
    // can be noticed.
    ColorConverter::destroyInstance();
    Q_CLEANUP_RESOURCE(cmyk);
    try {
        ColorConverter::instance();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Can't open file");
    }
    // Puts the profile back for the retry and for later tests in the same process. Qt requires
    // this macro and its cleanup counterpart to be used outside any namespace.
    Q_INIT_RESOURCE(cmyk);
    // The failed attempt must not leave a half-made object behind, or this call would return it.
    // White with no black ink shows that the profile was really loaded.
    ColorConverter* converter = ColorConverter::instance();
    ASSERT_NE(converter, nullptr);
    EXPECT_NEAR(converter->rgb2cmyk({1, 1, 1})[3], 0.0, 0.01);
}
