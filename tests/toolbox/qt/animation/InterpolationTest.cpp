/*
 * Pins down the arithmetic of linear and smooth, the QVariant conversion that KeyInterpolator puts
 * around such a function, and the lookup of interpolators by type id and name. The first three
 * tests work on values alone. The last one works on the shared registry behind
 * Interpolation::instance(), so its entries outlive the test and its steps depend on their order.
 */
#include "toolbox/qt/animation/Interpolation.h"

#include "toolbox/error/Error.h"

#include <gtest/gtest.h>

#include <climits>

using namespace toolbox::qt::model::animation;

TEST(Interpolation, LinearFunctions)
{
    struct IntCase { int a, b; double p; int expected; };
    // With 1, 2 and 0.99 the exact result is 1.99, and the fraction is dropped. From INT_MIN to
    // INT_MAX the midpoint is -0.5, which becomes 0, not -1. The last row goes 0.75 of 4000000000
    // up from -2000000000.
    const IntCase ints[] = {
        {1, 2, 0.99, 1},  // truncated
        {0, 100, 0.5, 50},
        {100, 200, 0.5, 150},
        {0, -3, 0.5, -1},  // towards zero
        {INT_MIN, INT_MAX, 0.5, 0},  // the difference does not fit 32 bits
        {INT_MAX, INT_MIN, 0.0, INT_MAX},
        {-2000000000, 2000000000, 0.75, 1000000000},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.p);
        EXPECT_EQ(Interpolation::linear<int>(c.a, c.b, c.p), c.expected);
    }
    EXPECT_FLOAT_EQ(Interpolation::linear<float>(0.f, 1.f, 0.5), 0.5f);
    EXPECT_DOUBLE_EQ(Interpolation::linear<double>(2.0, 4.0, 0.25), 2.5);
}

TEST(Interpolation, SmoothStartsAtFirstValueAndRisesMonotonically)
{
    EXPECT_EQ(Interpolation::smooth<int>(10, 110, 0.0), 10);
    EXPECT_DOUBLE_EQ(Interpolation::smooth<double>(0.0, 1.0, 0.0), 0.0);
    EXPECT_NEAR(Interpolation::smooth<double>(0.0, 1.0, 0.999999), 1.0, 1e-6);
    // Starts below the first value, which is 0, so that the strict comparison also holds for i =
    // 0.
    double previous = -1.0;
    for (int i = 0; i < 100; ++i) {
        const double value = Interpolation::smooth<double>(0.0, 1.0, i / 100.0);
        EXPECT_GT(value, previous);
        EXPECT_LT(value, 1.0);
        previous = value;
    }
    EXPECT_FLOAT_EQ(Interpolation::smooth<float>(0.f, 2.f, 1.0 / 3.0), 1.f);  // sin(pi/6) = 0.5
}

TEST(Interpolation, KeyInterpolatorConvertsItsValues)
{
    const KeyInterpolator<int> interpolator("lin", Interpolation::linear<int>);
    EXPECT_EQ(interpolator.name(), "lin");
    EXPECT_EQ(interpolator.valueType(), 2);
    // Both ends are converted to the interpolator's own type first, so the string counts as 100
    // and the result is an int variant: 0 + 0.5 * 100 = 50.
    const QVariant v = interpolator.interpolate(QVariant(0), QVariant(QStringLiteral("100")), 0.5);
    EXPECT_EQ(v.userType(), QMetaType::Int);
    EXPECT_EQ(v.toInt(), 50);
    // Text that is no number counts as 0 and raises no error, which makes this the midpoint of 0
    // and 10.
    EXPECT_EQ(interpolator.interpolate(QVariant(QStringLiteral("abc")), QVariant(10), 0.5).toInt(), 5);
    EXPECT_EQ(KeyInterpolator<float>("f", Interpolation::linear<float>).valueType(), 38);
    EXPECT_EQ(KeyInterpolator<double>("d", Interpolation::linear<double>).valueType(), 6);
}

TEST(Interpolation, RegistryDefaultsAndUniqueNames)
{
    Interpolation& registry = Interpolation::instance();
    // Registering the defaults twice throws, as checked below, so they are added here just when
    // the shared registry does not have them yet.
    if (!registry.findInterpolator(QMetaType::Int, "int.smooth"))
        Interpolation::registerDefaultInterpolations();

    ASSERT_TRUE(registry.findInterpolator(2, "int.smooth"));
    EXPECT_EQ(registry.findInterpolator(2, "int.smooth")->name(), "int.smooth");
    EXPECT_EQ(registry.findInterpolator(38, "float.smooth")->valueType(), 38);
    EXPECT_EQ(registry.findInterpolator(6, "double.smooth")->valueType(), 6);
    EXPECT_FALSE(registry.findInterpolator(2, "int.nothing"));
    // Strings have no interpolator, so even the empty name finds nothing for them.
    EXPECT_FALSE(registry.findInterpolator(QMetaType::QString, ""));

    // An empty name gives the first by name; one registered before it takes its place.
    registry.registerInterpolator("a.first", QMetaType::Double,
                                  std::make_shared<KeyInterpolator<double>>(
                                      "a.first", Interpolation::linear<double>));
    EXPECT_EQ(registry.findInterpolator(6, "")->name(), "a.first");
    // The same name under another type is fine.
    registry.registerInterpolator("a.first", QMetaType::Float,
                                  std::make_shared<KeyInterpolator<float>>(
                                      "a.first", Interpolation::linear<float>));

    try {
        registry.registerInterpolator(
            "int.smooth", 2,
            std::make_shared<KeyInterpolator<int>>("int.smooth", Interpolation::linear<int>));
        FAIL() << "expected an exception";
    } catch (const toolbox::error::exception& e) {
        EXPECT_FALSE(e.fatal);
        EXPECT_STREQ(e.what(), "Name int.smooth is already taken for the interpolation function, "
                               "each interpolator must have unique name.");
    }
    EXPECT_THROW(Interpolation::registerDefaultInterpolations(), toolbox::error::exception);
    EXPECT_EQ(registry.findInterpolator(2, "int.smooth")->name(), "int.smooth");
}
