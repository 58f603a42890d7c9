/*
 * Builds PDF colours, hands them to the functions in the colors namespace and checks the results,
 * including the exact exception texts. The small builders feed two kinds of input: well-formed
 * spot colours, and Separation spaces assembled entry by entry so that a single part can be
 * broken. Colours travel as shared pointers, so the tests distinguish comparing pointers (the same
 * object) from comparing pointees (equal values). Conversions to and from variant maps are tested
 * separately and then as a round trip. The collecting and replacing functions run against an
 * in-memory element list. The fixture registers the meta types before the first test.
 */
#include "pdf/Colors.h"

#include "pdf/ColorConverter.h"
#include "pdf/ColorUtility.h"
#include "pdf/Name.h"
#include "pdf/PdfMetaTypes.h"
#include "pdf/Reference.h"
#include "pdf/Stream.h"

#include <gtest/gtest.h>

#include "ErrorText.h"

#include <stdexcept>

using pdf::ColorPtr;
using pdf::ColorUtility;
using pdftest::errorOf;

namespace {

class ColorHelpers : public ::testing::Test
{
protected:
    // Googletest calls this once before the first test of the suite, so the registration is in
    // place before a test puts PDF types into a QVariant.
    static void SetUpTestSuite() { pdf::registerMetaTypes(); }
};

QVariant name(const char* text)
{
    return pdf::Name::variant(pdf::Name(text));
}

// Assembles the four-entry Separation array by hand, at full tint, so a test can supply an
// alternate space or tint function that doesn't fit. spot() below leaves that array to
// ColorUtility.
ColorPtr spotWith(const QVariant& alternate, const QVariant& function)
{
    auto space = std::make_shared<pdf::ColorSpace>(QVariantList{name("Separation"), name("Spot"), alternate, function});
    return ColorUtility::fromSeparationColor(space, 1);
}

// Takes the dictionary first, while the Stream constructor takes the data first.
QVariant tintStream(const QVariantMap& dictionary, const QByteArray& data)
{
    return pdf::Stream::variant(std::make_shared<pdf::Stream>(data, dictionary));
}

// Goes through QVariantList, so it reads both a QVariantList and a QList<double>. A value that
// can't be converted gives an empty vector, which then fails the comparison with the expected
// numbers.
std::vector<double> listOf(const QVariant& value)
{
    std::vector<double> out;
    for (const QVariant& v : value.value<QVariantList>())
        out.push_back(v.toDouble());
    return out;
}

// The tolerance is tighter than 8-bit rounding: 0.1 stored as 26/255 would be 0.102 and fail.
// Previews must also be fully opaque.
void expectColor(const QColor& actual, double r, double g, double b)
{
    EXPECT_NEAR(actual.redF(), r, 1e-3);
    EXPECT_NEAR(actual.greenF(), g, 1e-3);
    EXPECT_NEAR(actual.blueF(), b, 1e-3);
    EXPECT_EQ(actual.alpha(), 255);
}

// Keeps the very pointers it is given, so tests can check object identity after a call. An index
// out of range throws from at() instead of touching other memory.
struct FakeElements : colors::IElementColors
{
    std::vector<ColorPtr> colors;
    int count() const override { return int(colors.size()); }
    ColorPtr color(int index) const override { return colors.at(size_t(index)); }
    void setColor(int index, const ColorPtr& color) override { colors.at(size_t(index)) = color; }
};

// A spot colour at tint 1 whose alternate is DeviceRGB. Each call makes a new colour, even for
// equal arguments; the collecting test relies on that.
ColorPtr spot(const char* colorant, float r, float g, float b)
{
    return ColorUtility::fromSeparationColor(colorant, ColorUtility::fromRGB(r, g, b), 1);
}

} // namespace

TEST_F(ColorHelpers, SpotTestAndName)
{
    const ColorPtr gold = spot("Gold", 1, 0.8f, 0);
    EXPECT_TRUE(colors::isSpotColor(gold));
    EXPECT_EQ(colors::spotColorName(gold), "Gold");
    // The trailing blank and the non-ASCII letter must survive, since the name is returned exactly
    // as stored. Trimming happens only when a colour is read from a variant map.
    EXPECT_EQ(colors::spotColorName(spot("Grün ", 0, 1, 0)), QStringLiteral("Grün "));
    EXPECT_FALSE(colors::isSpotColor(ColorUtility::fromCMYK(0, 0, 0, 1)));
    // Null counts as "not a spot colour" and is no error, so callers may ask without checking
    // first.
    EXPECT_FALSE(colors::isSpotColor(nullptr));
    EXPECT_TRUE(colors::colorSpaceIs(ColorUtility::fromGray(0.5f), pdf::eColorSpaceType::DeviceGray));
    // Asking for the name is stricter than asking for the kind: a process colour throws, so test
    // with isSpotColor() first.
    EXPECT_EQ(errorOf([] { colors::spotColorName(ColorUtility::fromRGB(0, 0, 0)); }),
              "ColorSpaceInfo::separationName() - color space is not a Separation.");
    // Parsing errors pass.
    EXPECT_THROW(colors::isSpotColor(std::make_shared<pdf::Color>()), std::runtime_error);
}

TEST_F(ColorHelpers, AlternativeColorOfSpotColors)
{
    const ColorPtr gold = colors::getSpotAlternativeColor(spot("Gold", 1, 0.8f, 0.3f));
    EXPECT_TRUE(colors::colorSpaceIs(gold, pdf::eColorSpaceType::DeviceRGB));
    ASSERT_EQ(gold->components().size(), 3u);
    // The alternative colour is read back from 8-bit tint samples. 0.8 * 255 is exactly 204, but
    // 0.3 * 255 = 76.5 is stored as 77, so the last component comes back as about 0.302 and not
    // 0.3.
    EXPECT_FLOAT_EQ(gold->components()[1], 204.0f / 255.0f);
    EXPECT_FLOAT_EQ(gold->components()[2], 77.0f / 255.0f);

    // The colour's own tint of 0.5 plays no part: the result is the ink at full strength. Cyan 0.2
    // is stored as 51 and returns as 51/255, not as half of that.
    const ColorPtr cmyk = colors::getSpotAlternativeColor(
        ColorUtility::fromSeparationColor("Ink", ColorUtility::fromCMYK(0.2f, 0, 1, 0), 0.5f));
    EXPECT_TRUE(colors::colorSpaceIs(cmyk, pdf::eColorSpaceType::DeviceCMYK));
    EXPECT_EQ(cmyk->components(), (std::vector<float>{51 / 255.0f, 0, 1, 0}));

    // A calibrated alternate keeps its own colour space and is not turned into DeviceRGB.
    const ColorPtr calRgb = colors::getSpotAlternativeColor(ColorUtility::fromSeparationColor(
        "Cal", ColorUtility::fromCalRGB(0, 1, 0, {0.9505f, 1, 1.089f}, {0, 0, 0}, {1, 1, 1}), 1));
    EXPECT_TRUE(colors::colorSpaceIs(calRgb, pdf::eColorSpaceType::CalRGB));

    // These two colorant names override the alternate: the grey of 0.5 passed in is ignored and
    // the result is black in DeviceRGB.
    for (const char* colorant : {"All", "None"}) {
        SCOPED_TRACE(colorant);
        const ColorPtr black = colors::getSpotAlternativeColor(spot(colorant, 0.5f, 0.5f, 0.5f));
        EXPECT_TRUE(colors::colorSpaceIs(black, pdf::eColorSpaceType::DeviceRGB));
        EXPECT_EQ(black->components(), (std::vector<float>{0, 0, 0}));
    }
}

TEST_F(ColorHelpers, AlternativeColorRefusals)
{
    const QVariant rgb = pdf::Reference::variant(name("DeviceRGB"));
    // Six bytes are two complete RGB samples, so in the grey case the function is fine and only
    // the alternate space can cause the refusal.
    const QVariant goodFunction = tintStream({{"FunctionType", 0}}, QByteArray(6, char(255)));
    const ColorPtr gold = spot("Gold", 1, 0.8f, 0);
    struct Case
    {
        const char* label;
        ColorPtr color;
        const char* error;
    };
    // Each row spoils one property, and the message shows which check stopped it. A null colour
    // gets the same text as a process colour. The dictionary row has the right FunctionType but no
    // stream to read samples from. In the reference row the space still passes as a Separation,
    // but its array is not looked up through the reference, so the entry count fails.
    const Case cases[] = {
        {"process colour", ColorUtility::fromCMYK(0, 0, 0, 1), "colors::getSpotAlternativeColor() got color that isn't separation color."},
        {"no colour", nullptr, "colors::getSpotAlternativeColor() got color that isn't separation color."},
        {"grey alternate", spotWith(pdf::Reference::variant(name("DeviceGray")), goodFunction),
         "colors::getSpotAlternativeColor() alternative color space is not RGB or CMYK."},
        {"function without type", spotWith(rgb, tintStream({}, QByteArray(6, 0))),
         "colors::getSpotAlternativeColor() tint function type isn't 0."},
        {"function of type 2", spotWith(rgb, tintStream({{"FunctionType", 2}}, QByteArray(6, 0))),
         "colors::getSpotAlternativeColor() tint function type isn't 0."},
        {"function is a dictionary", spotWith(rgb, QVariantMap{{"FunctionType", 0}}),
         "colors::getSpotAlternativeColor() can't read Separation color tint function data stream."},
        {"space behind a reference",
         ColorUtility::fromSeparationColor(std::make_shared<pdf::ColorSpace>(pdf::Reference::variant(gold->colorSpace()->data())), 1),
         "colors::getSpotAlternativeColor() color space data doesn't have 4 entries."},
        {"three-element space",
         ColorUtility::fromSeparationColor(std::make_shared<pdf::ColorSpace>(QVariantList{name("Separation"), name("X"), rgb}), 1),
         "colors::getSpotAlternativeColor() color space data doesn't have 4 entries."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // If nothing is thrown, errorOf() returns "no exception", so a lost check appears as a
        // text mismatch under the row's label.
        EXPECT_EQ(errorOf([&] { colors::getSpotAlternativeColor(c.color); }), c.error);
    }
}

// For an RGB alternate, bytes 0 to 2 are the sample for tint 0 and bytes 3 to 5 the one for tint
// 1. Only the second sample is returned, and bytes missing from it count as 0 rather than causing
// an error.
TEST_F(ColorHelpers, ShortTintDataReadsAsZero)
{
    const QVariant rgb = pdf::Reference::variant(name("DeviceRGB"));
    struct Case
    {
        const char* label;
        QByteArray data;
        std::vector<float> components;
    };
    // The tint 0 bytes are 255 so that reading the wrong sample would show up as white. In the
    // third row only byte 3 exists, giving {1, 0, 0}. In the last row bytes 3 to 5 are 51, and
    // 51/255 = 0.2; the two bytes after them are ignored.
    const Case cases[] = {
        {"no data", QByteArray(), {0, 0, 0}},
        {"tint 0 only", QByteArray(3, char(255)), {0, 0, 0}},
        {"one tint-1 byte", QByteArray(3, char(255)) + char(255), {1, 0, 0}},
        {"longer than needed", QByteArray(3, char(255)) + QByteArray(5, char(51)), {0.2f, 0.2f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ColorPtr alt = colors::getSpotAlternativeColor(spotWith(rgb, tintStream({{"FunctionType", 0}}, c.data)));
        EXPECT_EQ(alt->components(), c.components);
    }
}

TEST_F(ColorHelpers, PreviewColors)
{
    const pdf::Components<3, float> white{0.9505f, 1, 1.089f};
    // White point and gamma are not applied: with gamma 2.2 the value 0.25 still previews as 0.25.
    // The CalRGB line below expects the same.
    expectColor(colors::previewColor(ColorUtility::fromCalGray(0.25f, white, {0, 0, 0}, 2.2f)), 0.25, 0.25, 0.25);
    expectColor(colors::previewColor(ColorUtility::fromGray(0.75f)), 0.75, 0.75, 0.75);
    expectColor(colors::previewColor(ColorUtility::fromRGB(0.1f, 0.2f, 0.3f)), 0.1, 0.2, 0.3);
    expectColor(colors::previewColor(ColorUtility::fromCalRGB(0.1f, 0.2f, 0.3f, white, {0, 0, 0}, {1, 1, 1})), 0.1, 0.2, 0.3);
    expectColor(colors::previewColor(spot("Gold", 1, 0.8f, 0)), 1, 0.8, 0);
    // Magenta marks a missing colour, so a null pointer gives a visible result instead of an
    // exception.
    expectColor(colors::previewColor(nullptr), 1, 0, 1);

    // CMYK goes through the shared converter, so the expected value is taken from there and not
    // written as a number. The result must already be in RGB form, and it need only be dark,
    // because converted black may differ from pure 0.
    const QColor black = colors::previewColor(ColorUtility::fromCMYK(0, 0, 0, 1));
    EXPECT_EQ(black, ColorConverter::instance()->cmykToRgbColor(QColor::fromCmykF(0, 0, 0, 1)));
    EXPECT_EQ(black.spec(), QColor::Rgb);
    EXPECT_LT(black.redF(), 0.3);

    // Too few components: the missing ones read as 0, nothing is read past the list.
    expectColor(colors::previewColor(std::make_shared<pdf::Color>(ColorUtility::csDeviceRGB(), std::vector<float>{1})), 1, 0, 0);
    EXPECT_TRUE(colors::previewColor(std::make_shared<pdf::Color>(ColorUtility::csDeviceCMYK(), std::vector<float>{})).isValid());

    // Lab and ICC-based colours are refused rather than approximated. The ICC colour has three
    // components like RGB, which shows that the choice goes by colour space and not by component
    // count.
    const ColorPtr lab = ColorUtility::fromLab(50, 0, 0, white, {0, 0, 0}, {-100, 100, -100, 100});
    EXPECT_EQ(errorOf([&] { colors::previewColor(lab); }), "colors::previewColor() received color of unsupported type.");
    std::vector<float> components{0, 0, 0};
    const ColorPtr icc = ColorUtility::fromICCBased(components, std::make_shared<pdf::Stream>(QByteArray("x"), QVariantMap{{"N", 3}}));
    EXPECT_EQ(errorOf([&] { colors::previewColor(icc); }), "colors::previewColor() received color of unsupported type.");
}

TEST_F(ColorHelpers, ColorToVariantMap)
{
    const QVariantMap missing = colors::colorToVariantMap(nullptr);
    EXPECT_EQ(missing.value("type").toString(), "rgb");
    // The map of a null colour holds the same magenta as its preview, so a reader of the map needs
    // no special case for it.
    EXPECT_EQ(listOf(missing.value("components")), (std::vector<double>{1, 0, 1}));
    EXPECT_TRUE(missing.value("spot").toString().isEmpty());
    EXPECT_EQ(missing.value("preview").value<QColor>(), QColor::fromRgbF(1, 0, 1));

    const QVariantMap black = colors::colorToVariantMap(ColorUtility::fromStandardColor(pdf::eColor::CmykBlack));
    EXPECT_EQ(black.value("type").toString(), "cmyk");
    EXPECT_EQ(listOf(black.value("components")), (std::vector<double>{0, 0, 0, 1}));
    EXPECT_TRUE(black.value("spot").toString().isEmpty());
    EXPECT_EQ(black.value("preview").value<QColor>(), ColorConverter::instance()->cmykToRgbColor(QColor::fromCmykF(0, 0, 0, 1)));
    // listOf() would accept a QVariantList too, so the exact container type needs its own check.
    EXPECT_EQ(black.value("components").userType(), qMetaTypeId<QList<double>>());

    // Both colours report black as their RGB components, so only the "spot" entry tells them
    // apart.
    for (pdf::eColor standard : {pdf::eColor::SeparationAll, pdf::eColor::SeparationNone}) {
        const QVariantMap map = colors::colorToVariantMap(ColorUtility::fromStandardColor(standard));
        EXPECT_EQ(map.value("type").toString(), "rgb");
        EXPECT_EQ(listOf(map.value("components")), (std::vector<double>{0, 0, 0}));
        EXPECT_EQ(map.value("spot").toString(), standard == pdf::eColor::SeparationAll ? "All" : "None");
    }

    // Grey is labelled "rgb" but has one component, so code reading the map must not take three
    // entries for granted.
    const QVariantMap grey = colors::colorToVariantMap(ColorUtility::fromGray(0.5f));
    EXPECT_EQ(grey.value("type").toString(), "rgb");
    EXPECT_EQ(listOf(grey.value("components")), (std::vector<double>{0.5}));

    const ColorPtr lab = ColorUtility::fromLab(50, 0, 0, {0.9505f, 1, 1.089f}, {0, 0, 0}, {-100, 100, -100, 100});
    EXPECT_THROW(colors::colorToVariantMap(lab), std::runtime_error);
}

TEST_F(ColorHelpers, SpotColorThroughTheQmlMap)
{
    // The components describe the alternate colour, not the tint. The colour made from them has a
    // single component, the tint 1, and its name loses the surrounding blanks and the tab.
    const ColorPtr gold = colors::colorFromVariantMap(
        {{"type", "rgb"}, {"components", QVariantList{1, 0.8, 0.3}}, {"spot", "  Gold \t"}});
    ASSERT_TRUE(gold);
    EXPECT_EQ(colors::spotColorName(gold), "Gold");
    EXPECT_EQ(gold->components(), std::vector<float>{1});

    const QVariantMap back = colors::colorToVariantMap(gold);
    EXPECT_EQ(back.value("type").toString(), "rgb");
    EXPECT_EQ(back.value("spot").toString(), "Gold");
    const std::vector<double> components = listOf(back.value("components"));
    ASSERT_EQ(components.size(), 3u);
    EXPECT_DOUBLE_EQ(components[0], 1.0);
    EXPECT_NEAR(components[1], 0.8, 1e-6);
    // 0.3 has become 77/255 by passing through the 8-bit tint samples.
    EXPECT_NEAR(components[2], 77 / 255.0, 1e-6);

    // The map QML gets back reads as the same colour again.
    const ColorPtr again = colors::colorFromVariantMap(back);
    ASSERT_TRUE(again);
    // Compares the values, as these are two objects. The rounding happens only once: 77/255 * 255
    // is 77 again, so repeated trips don't drift.
    EXPECT_TRUE(*again == *gold);
}

TEST_F(ColorHelpers, ColorFromVariantMapTable)
{
    struct Case
    {
        const char* label;
        QVariantMap map;
        bool made;
        pdf::eColorSpaceType family;
        std::vector<float> components;
    };
    // The type is matched without regard to case or surrounding blanks, and a blank spot name
    // means a process colour. The number of components must fit the type: three for rgb, four for
    // cmyk. Unusable maps give a null pointer, not an exception, while a single unreadable
    // component merely becomes 0.
    const Case cases[] = {
        {"RGB in capitals with a blank", {{"type", "RGB "}, {"components", QVariantList{0.1, 0.2, 0.3}}}, true,
         pdf::eColorSpaceType::DeviceRGB, {0.1f, 0.2f, 0.3f}},
        {"cmyk black, empty spot", {{"type", "cmyk"}, {"components", QVariantList{0, 0, 0, 1}}, {"spot", ""}}, true,
         pdf::eColorSpaceType::DeviceCMYK, {0, 0, 0, 1}},
        {"blank spot", {{"type", "cmyk"}, {"components", QVariantList{0, 0, 0, 1}}, {"spot", "   "}}, true,
         pdf::eColorSpaceType::DeviceCMYK, {0, 0, 0, 1}},
        {"text component reads as 0", {{"type", "rgb"}, {"components", QVariantList{"x", 0.5, 1}}}, true,
         pdf::eColorSpaceType::DeviceRGB, {0, 0.5f, 1}},
        {"components as a list of reals", {{"type", "rgb"}, {"components", QVariant::fromValue(QList<double>{1, 0, 0})}}, true,
         pdf::eColorSpaceType::DeviceRGB, {1, 0, 0}},
        {"rgb with four components", {{"type", "rgb"}, {"components", QVariantList{0, 0, 0, 1}}}, false, {}, {}},
        {"cmyk with three components", {{"type", "cmyk"}, {"components", QVariantList{0, 0, 0}}}, false, {}, {}},
        {"hsv", {{"type", "hsv"}, {"components", QVariantList{0, 1, 1}}}, false, {}, {}},
        {"no type", {{"components", QVariantList{0, 1, 1}}}, false, {}, {}},
        {"no components", {{"type", "rgb"}}, false, {}, {}},
        {"components not a list", {{"type", "rgb"}, {"components", 3}}, false, {}, {}},
        {"components as text", {{"type", "rgb"}, {"components", "1,0,0"}}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ColorPtr color = colors::colorFromVariantMap(c.map);
        // A mismatch ends the whole test here, which keeps the lines below from dereferencing a
        // null colour. Rows that expect null have no family or components to compare and are
        // skipped.
        ASSERT_EQ(bool(color), c.made);
        if (!color)
            continue;
        EXPECT_TRUE(colors::colorSpaceIs(color, c.family));
        EXPECT_EQ(color->components(), c.components);
    }
}

TEST_F(ColorHelpers, CollectSpotColorsCountsObjects)
{
    const ColorPtr gold = spot("Gold", 1, 0.8f, 0);
    const ColorPtr goldTwin = spot("Gold", 1, 0.8f, 0);
    FakeElements elements;
    // Six entries yield three spot objects: gold is listed twice but is one pointer, its twin is
    // equal but separate, and silver is the third. The CMYK colour and the null entry are passed
    // over.
    elements.colors = {gold, ColorUtility::fromCMYK(0, 0, 0, 1), gold, goldTwin, nullptr, spot("Silver", 0.7f, 0.7f, 0.7f)};
    const std::set<ColorPtr> spots = colors::collectSpotColors(elements);
    EXPECT_EQ(spots.size(), 3u);
    EXPECT_EQ(spots.count(gold), 1u);
    EXPECT_EQ(spots.count(goldTwin), 1u);
}

TEST_F(ColorHelpers, PropagateSpotColorGivesEachElementItsOwnCopy)
{
    const ColorPtr silver = spot("Silver", 0.7f, 0.7f, 0.7f);
    const ColorPtr process = ColorUtility::fromCMYK(0, 0, 0, 1);
    const ColorPtr oldGold = spot("Gold", 1, 0.8f, 0);
    FakeElements elements;
    // Entries 0 and 3 share one object, so a replacement that edited it in place or reused one
    // copy would be noticed. The lower-case "gold" checks that names are matched with regard to
    // case.
    elements.colors = {oldGold, silver, process, oldGold, spot("gold", 1, 1, 0)};

    const ColorPtr newGold = spot("Gold", 0.9f, 0.7f, 0.1f);
    colors::propagateSpotColor(elements, "Gold", newGold);

    // Elements that don't match keep their original pointer, not merely an equal colour.
    EXPECT_EQ(elements.colors[1], silver);
    EXPECT_EQ(elements.colors[2], process);
    EXPECT_EQ(colors::spotColorName(elements.colors[4]), "gold");
    // The replacement must equal newGold without being that object, so later changes to the
    // caller's colour can't reach the elements.
    for (size_t i : {size_t(0), size_t(3)}) {
        SCOPED_TRACE(i);
        EXPECT_NE(elements.colors[i], newGold);
        EXPECT_NE(elements.colors[i], oldGold);
        EXPECT_TRUE(*elements.colors[i] == *newGold);
    }
    // The two elements shared an object before the call and must not share one afterwards.
    EXPECT_NE(elements.colors[0], elements.colors[3]);
}
