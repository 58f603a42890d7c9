/*
 * Checks what ColorUtility builds, down to number types and sample bytes, because other PDF code
 * has to read these structures. Simple factories give a space and its components. The spot colour
 * factories go further: they sample an alternate colour into a tint function and place it, with
 * the alternate space behind a reference, in a Separation array. The helpers take that array apart
 * again so the tests can look at each entry. Further tests cover the conversion from QColor, the
 * built-in sRGB profile and the alternates that a spot colour refuses.
 */
#include "pdf/ColorUtility.h"

#include "pdf/ColorSpaceInfo.h"
#include "pdf/Name.h"
#include "pdf/PdfMetaTypes.h"
#include "pdf/Reference.h"
#include "pdf/Stream.h"
#include "pdf/VariantUtils.h"
#include "toolbox/error/Error.h"

#include <QColor>
#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace pdf;

namespace {

class ColorFactory : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerMetaTypes(); }
};

QVariant name(const char* text)
{
    return Name::variant(Name(text));
}

// Works only for spaces stored as an array; for a bare name toList() gives an empty list.
QVariantList separationArray(const ColorPtr& color)
{
    return color->colorSpace()->data().toList();
}

// Entry 3 of the array is the tint function. value(3) gives an invalid variant if the array is too
// short, and that turns into a null pointer, so callers check the result before using it.
StreamPtr tintFunction(const ColorPtr& spot)
{
    return separationArray(spot).value(3).value<StreamPtr>();
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Gives one flat list with a low and a high limit for each component, so n = 3 makes 0 1 0 1 0 1.
QVariantList unitRanges(int n)
{
    QVariantList list;
    for (int i = 0; i < n; ++i)
        list << 0 << 1;
    return list;
}

} // namespace

TEST_F(ColorFactory, StandardColorTable)
{
    struct Case
    {
        eColor value;
        const char* name;
        eColorSpaceType family;
        std::vector<float> components;
        // Null for the CMYK rows, which have no colorant; the loop then skips the name check, as
        // separationName() throws for other families.
        const char* separation;
    };
    // SeparationAll and SeparationAllEmpty share the colorant All and differ only in the tint, 1
    // against 0. The names are stored text, so changing one would break lookups of names saved
    // earlier.
    const Case cases[] = {
        {eColor::SeparationNone, "$Separation::None", eColorSpaceType::Separation, {1}, "None"},
        {eColor::SeparationAll, "$Separation::All", eColorSpaceType::Separation, {1}, "All"},
        {eColor::SeparationAllEmpty, "$Separation::AllEmpty", eColorSpaceType::Separation, {0}, "All"},
        {eColor::CmykCyan, "$Cmyk::Cyan", eColorSpaceType::DeviceCMYK, {1, 0, 0, 0}, nullptr},
        {eColor::CmykMagenta, "$Cmyk::Magenta", eColorSpaceType::DeviceCMYK, {0, 1, 0, 0}, nullptr},
        {eColor::CmykYellow, "$Cmyk::Yellow", eColorSpaceType::DeviceCMYK, {0, 0, 1, 0}, nullptr},
        {eColor::CmykBlack, "$Cmyk::Black", eColorSpaceType::DeviceCMYK, {0, 0, 0, 1}, nullptr},
        {eColor::CmykWhite, "$Cmyk::White", eColorSpaceType::DeviceCMYK, {0, 0, 0, 0}, nullptr},
        {eColor::CmykLightGray, "$Cmyk::LightGray", eColorSpaceType::DeviceCMYK, {0, 0, 0, 0.098f}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColorUtility::standardColorToString(c.value), c.name);
        EXPECT_EQ(ColorUtility::stringToStandardColor(c.name), c.value);
        const ColorPtr color = ColorUtility::fromStandardColor(c.value);
        ASSERT_TRUE(color);
        const auto info = color->colorSpace()->info();
        EXPECT_EQ(info->type(), c.family);
        EXPECT_EQ(color->components(), c.components);
        if (c.separation) {
            EXPECT_EQ(info->separationName(), c.separation);
        }

        // Every standard colour survives its text form.
        const ColorPtr back = Color::fromQString(Color::asQString(color));
        EXPECT_TRUE(*back == *color);
    }

    // Null is a valid constant that stands for no colour: it has a name but gives a null pointer,
    // which callers have to expect.
    EXPECT_EQ(ColorUtility::fromStandardColor(eColor::Null), nullptr);
    EXPECT_EQ(ColorUtility::standardColorToString(eColor::Null), "$Null");
    try {
        // The two functions report an unknown constant differently. This one throws
        // toolbox::error::exception marked as not fatal, and standardColorToString throws
        // std::runtime_error.
        ColorUtility::fromStandardColor(eColor(10));
        FAIL() << "no exception";
    } catch (const toolbox::error::exception& e) {
        EXPECT_STREQ(e.what(), "Provided color enum is not recognized by pdf::PDFColor::standardColor().");
        EXPECT_FALSE(e.fatal);
    }
    try {
        ColorUtility::standardColorToString(eColor(10));
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "pdf::standardColorToString() - unknown pdf::eColor constant, can't convert to string");
    }
    EXPECT_THROW(ColorUtility::standardColorToString(eColor(-1)), std::runtime_error);
}

TEST_F(ColorFactory, StandardColorNamesAreExact)
{
    EXPECT_EQ(ColorUtility::stringToStandardColor("$Cmyk::Black"), eColor::CmykBlack);
    // The lookup is exact in case and blanks. Text it does not know, including empty and null
    // text, gives eColor::Null and no exception, so a caller cannot tell a misspelt name from
    // "$Null" by the result.
    EXPECT_EQ(ColorUtility::stringToStandardColor("$cmyk::black"), eColor::Null);
    EXPECT_EQ(ColorUtility::stringToStandardColor("$Cmyk::Black "), eColor::Null);
    EXPECT_EQ(ColorUtility::stringToStandardColor(""), eColor::Null);
    EXPECT_EQ(ColorUtility::stringToStandardColor(nullptr), eColor::Null);
    EXPECT_STREQ(ColorUtility::Constants::kColorCmykLightGray, "$Cmyk::LightGray");
}

TEST_F(ColorFactory, SpotColorFromRgbCarriesItsSampledAlternate)
{
    const ColorPtr gold = ColorUtility::fromSeparationColor("Gold", ColorUtility::fromRGB(1, 0.8f, 0), 1);
    EXPECT_EQ(gold->components(), std::vector<float>{1});
    const QVariantList cs = separationArray(gold);
    ASSERT_EQ(cs.size(), 4);
    EXPECT_TRUE(VariantUtils::areEqual(cs[0], name("Separation")));
    EXPECT_TRUE(VariantUtils::areEqual(cs[1], name("Gold")));
    ASSERT_TRUE(Reference::isReference(cs[2]));
    EXPECT_TRUE(Name::isName(Reference::dereference(cs[2])));
    EXPECT_EQ(Name::qString(Reference::dereference(cs[2])), "DeviceRGB");

    const StreamPtr function = tintFunction(gold);
    ASSERT_TRUE(function);
    // Two samples of three bytes. Tint 0 is the paper, which is white in RGB, so 255 255 255. Tint
    // 1 is the alternate colour itself: 1, 0.8 and 0 times 255 give 255, 204 and 0.
    EXPECT_EQ(function->data(), bytes({255, 255, 255, 255, 204, 0}));
    // The entries have to agree with the samples: Size is 2 because there are two tints, Range has
    // one pair for each of the three components, and Length is 2 times 3 bytes.
    const QVariantMap expected{{"FunctionType", 0}, {"Size", QVariantList{2}}, {"BitsPerSample", 8},
                               {"Domain", QVariantList{0.0f, 1.0f}}, {"Range", unitRanges(3)}, {"Length", 6}};
    EXPECT_TRUE(VariantUtils::areEqual(QVariantMap(function->dictionary()), expected));
    // areEqual lets different number types match, as a float matches a double, so the stored types
    // need checks of their own. They matter because a record keeps the type of each number.
    EXPECT_EQ(function->dictionary().value("FunctionType").userType(), QMetaType::Int);
    EXPECT_EQ(function->dictionary().value("Domain").toList().value(1).userType(), QMetaType::Float);
}

TEST_F(ColorFactory, AllAndNoneTintFunctions)
{
    const StreamPtr all = separationArray(ColorUtility::registration()).value(3).value<StreamPtr>();
    ASSERT_TRUE(all);
    // Tint 0 puts down no ink and tint 1 puts full ink on all four CMYK components, as
    // registration marks need.
    EXPECT_EQ(all->data(), bytes({0, 0, 0, 0, 255, 255, 255, 255}));
    EXPECT_TRUE(VariantUtils::areEqual(all->dictionary().value("Range"), unitRanges(4)));
    const StreamPtr none = separationArray(ColorUtility::colorNone()).value(3).value<StreamPtr>();
    ASSERT_TRUE(none);
    // Both samples are zero, so None leaves no ink at any tint.
    EXPECT_EQ(none->data(), QByteArray(8, char(0)));
}

TEST_F(ColorFactory, TintSampleBytes)
{
    struct Case
    {
        const char* label;
        float component;
        int byte;
    };
    // A component is limited to 0..1, multiplied by 255 and rounded: 0.5 gives 127.5 and becomes
    // 128, 0.998 gives 254.49 and becomes 254, 0.3 gives 76.5 and becomes 77. NaN needs care of
    // its own, since comparisons with it are false and converting it to an integer is undefined.
    const Case cases[] = {
        {"half rounds up", 0.5f, 128},      {"0.998", 0.998f, 254}, {"0.3", 0.3f, 77},
        {"zero", 0.0f, 0},                  {"one", 1.0f, 255},     {"below range clamps", -0.2f, 0},
        {"above range clamps", 1.7f, 255},  {"far above range", 300.0f, 255},
        {"NaN reads as no ink", std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QVariant f = ColorUtility::createTintFunction(ColorUtility::fromGray(c.component));
        const QByteArray data = f.value<StreamPtr>()->data();
        ASSERT_EQ(data.size(), 2);
        // The cast is needed because char may be signed, in which case the byte 255 would read as
        // -1.
        EXPECT_EQ(quint8(data[0]), 255); // grey is additive: tint 0 is white
        EXPECT_EQ(quint8(data[1]), c.byte);
    }
    // A four-component ICC space is subtractive: tint 0 is no ink.
    std::vector<float> components{1, 0, 0, 0};
    const ColorPtr icc = ColorUtility::fromICCBased(components, std::make_shared<Stream>(QByteArray("x"), QVariantMap{{"N", 4}}));
    // The first four bytes are tint 0 and the last four the colour itself. Taken as additive, the
    // space would start with 255s, and an unprinted area would come out as full ink.
    EXPECT_EQ(ColorUtility::createTintFunction(icc).value<StreamPtr>()->data(), bytes({0, 0, 0, 0, 255, 0, 0, 0}));
}

TEST_F(ColorFactory, CieSpaces)
{
    const ColorSpacePtr calGray = ColorUtility::csCalGray({0.9505f, 1, 1.089f}, {0, 0, 0}, 2.2f);
    const QVariant expected = QVariantList{
        name("CalGray"),
        QVariantMap{{"BlackPoint", QVariantList{0.0f, 0.0f, 0.0f}}, {"Gamma", 2.2f}, {"WhitePoint", QVariantList{0.9505f, 1.0f, 1.089f}}}};
    EXPECT_TRUE(VariantUtils::areEqual(calGray->data(), expected));
    const QVariantMap dictionary = calGray->data().toList().value(1).toMap();
    // The numbers must be stored as floats even where the caller writes an integer such as the 1
    // in the white point.
    EXPECT_EQ(dictionary.value("Gamma").userType(), QMetaType::Float);
    EXPECT_EQ(dictionary.value("WhitePoint").toList().value(0).userType(), QMetaType::Float);

    const ColorSpacePtr calRgb = ColorUtility::csCalRGB({0.9505f, 1, 1.089f}, {0, 0, 0}, {1.8f, 1.8f, 1.8f});
    const QVariantMap rgbDictionary = calRgb->data().toList().value(1).toMap();
    // The keys come out in alphabetical order because QVariantMap sorts them, whatever order they
    // were added in.
    EXPECT_EQ(rgbDictionary.keys(), (QStringList{"BlackPoint", "Gamma", "WhitePoint"}));
    EXPECT_EQ(calRgb->info()->componentCount(), 3);

    const ColorPtr lab = ColorUtility::fromLab(50, -20, 30, {0.9642f, 1, 0.8249f}, {0, 0, 0}, {-100, 100, -100, 100});
    EXPECT_EQ(lab->colorSpace()->info()->type(), eColorSpaceType::Lab);
    // The four numbers are a lower and an upper limit for a and the same for b; L has no entry.
    EXPECT_EQ(lab->colorSpace()->data().toList().value(1).toMap().value("Range").toList().size(), 4);

    try {
        // A device family has no CIE dictionary and must be refused. The message holds the enum
        // value, and DeviceRGB is 1.
        ColorUtility::csCIE(eColorSpaceType::DeviceRGB, {});
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unsupported CIE-based color space family '1'");
    }
}

TEST_F(ColorFactory, IccBasedWithAlternate)
{
    // Any bytes will do as a profile here, since the factory stores them without reading them; the
    // component count is taken from N.
    const QByteArray profile(300, 'i');
    const ColorSpacePtr cs = ColorUtility::csICCBased({{"N", 4}}, ColorUtility::csDeviceCMYK(), profile);
    const StreamPtr stream = cs->data().toList().value(1).value<StreamPtr>();
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->data(), profile);
    EXPECT_EQ(stream->dictionary().value("N").toInt(), 4);
    // Length and Alternate were not in the dictionary passed in. The factory adds them, Length
    // from the 300 bytes of data.
    EXPECT_EQ(stream->dictionary().value("Length").toInt(), 300);
    const QVariant alternate = stream->dictionary().value("Alternate");
    ASSERT_TRUE(Reference::isReference(alternate));
    EXPECT_EQ(Name::qString(Reference::dereference(alternate)), "DeviceCMYK");
    const auto info = cs->info();
    EXPECT_EQ(info->type(), eColorSpaceType::ICCBased);
    EXPECT_EQ(info->componentCount(), 4);
    EXPECT_TRUE(info->isInkType());
}

TEST_F(ColorFactory, AlternateSpacesAreReferencedOnce)
{
    const ColorSpacePtr referenced = std::make_shared<ColorSpace>(Reference::variant(name("DeviceRGB")));
    const ColorSpacePtr spot = ColorUtility::csSeparation("X", referenced, ColorUtility::createTintFunction(ColorUtility::fromRGB(0, 0, 0)));
    const QVariant alternate = spot->data().toList().value(2);
    ASSERT_TRUE(Reference::isReference(alternate));
    // Compares the pointers and not the contents. A space that already sits behind a reference
    // must be passed on with that same reference; a second one around it would add a needless
    // level.
    EXPECT_EQ(alternate.value<ReferencePtr>(), referenced->data().value<ReferencePtr>());
}

TEST_F(ColorFactory, FromQColor)
{
    struct Case
    {
        const char* label;
        QColor color;
        eColorSpaceType family;
        std::vector<float> components;
    };
    // RGB input stays RGB and CMYK stays CMYK, while HSV and HSL are turned into CMYK: pure red
    // becomes 0 1 1 0 and pure green 1 0 1 0. Partial transparency is dropped, so half-transparent
    // blue gives plain blue.
    const Case cases[] = {
        {"RGB", QColor::fromRgbF(1, 0.5, 0), eColorSpaceType::DeviceRGB, {1, 0.5f, 0}},
        {"half-transparent RGB", QColor::fromRgbF(0, 0, 1, 0.5), eColorSpaceType::DeviceRGB, {0, 0, 1}},
        {"CMYK", QColor::fromCmykF(0.1, 0.2, 0.3, 0.4), eColorSpaceType::DeviceCMYK, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"HSV red", QColor::fromHsvF(0, 1, 1), eColorSpaceType::DeviceCMYK, {0, 1, 1, 0}},
        {"HSL green", QColor::fromHslF(1.0 / 3.0, 1, 0.5), eColorSpaceType::DeviceCMYK, {1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ColorPtr color = ColorUtility::fromQColor(c.color);
        ASSERT_TRUE(color);
        EXPECT_EQ(color->colorSpace()->info()->type(), c.family);
        ASSERT_EQ(color->components().size(), c.components.size());
        // QColor keeps its channels as 16-bit integers, so a value such as 0.1 comes back slightly
        // off and needs a tolerance.
        for (size_t i = 0; i < c.components.size(); ++i)
            EXPECT_NEAR(color->components()[i], c.components[i], 1e-4);
    }
    // Full transparency means no colour and gives a null pointer, in RGB as in HSV, and so does an
    // invalid QColor.
    EXPECT_EQ(ColorUtility::fromQColor(QColor::fromRgbF(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(ColorUtility::fromQColor(QColor::fromHsvF(0.5, 1, 1, 0)), nullptr);
    EXPECT_EQ(ColorUtility::fromQColor(QColor()), nullptr);
}

TEST_F(ColorFactory, EveryCallMakesNewObjects)
{
    const ColorSpacePtr a = ColorUtility::csDeviceRGB();
    const ColorSpacePtr b = ColorUtility::csDeviceRGB();
    EXPECT_NE(a.get(), b.get());
    // Even the name inside the space is a new object. Reading a record can write into an existing
    // colour, so a shared constant could be changed for everyone by one reader.
    EXPECT_NE(a->data().value<NamePtr>().get(), b->data().value<NamePtr>().get());
    EXPECT_TRUE(*a == *b);
    EXPECT_NE(ColorUtility::fromStandardColor(eColor::CmykBlack).get(), ColorUtility::fromStandardColor(eColor::CmykBlack).get());
}

TEST_F(ColorFactory, BuiltInSRgbProfileIsTheIccPublication)
{
    const QByteArray profile = ColorUtility::Profiles::sRGB2014();
    ASSERT_EQ(profile.size(), 3024);
    // An ICC profile starts with its own size as a big-endian number, and 0x0bd0 is 3024. The
    // checks that follow read fixed header fields: the major version at byte 8, then the device
    // class, the colour space, the connection space and the file signature.
    EXPECT_EQ(profile.mid(0, 4).toHex(), "00000bd0");
    EXPECT_EQ(profile.at(8), char(2));
    EXPECT_EQ(profile.mid(12, 4), QByteArray("mntr"));
    EXPECT_EQ(profile.mid(16, 4), QByteArray("RGB "));
    EXPECT_EQ(profile.mid(20, 4), QByteArray("XYZ "));
    EXPECT_EQ(profile.mid(36, 4), QByteArray("acsp"));
    // The length 9 is given so that the closing zero byte is part of the search; without it the
    // text would end before that byte.
    EXPECT_TRUE(profile.contains(QByteArray("sRGB2014\0", 9)));

    // The profile ID is the MD5 of the profile with flags, intent and ID zeroed.
    QByteArray zeroed = profile;
    // The flags are at byte 44, the rendering intent at 64 and the 16-byte ID at 84. Each
    // replacement has the length of what it replaces, so later offsets stay right.
    zeroed.replace(44, 4, QByteArray(4, 0));
    zeroed.replace(64, 4, QByteArray(4, 0));
    zeroed.replace(84, 16, QByteArray(16, 0));
    EXPECT_EQ(QCryptographicHash::hash(zeroed, QCryptographicHash::Md5), profile.mid(84, 16));
    // The ID leaves out the zeroed fields and only shows that the profile agrees with itself. This
    // hash fixes every byte.
    EXPECT_EQ(QCryptographicHash::hash(profile, QCryptographicHash::Sha256).toHex(),
              "384b832de3412066743b52a75ee906b6fb9fb8d9e09e936fc2c43223815c6e0a");

    // Every call hands out its own bytes.
    QByteArray changed = ColorUtility::Profiles::sRGB2014();
    changed[0] = 'x';
    EXPECT_EQ(ColorUtility::Profiles::sRGB2014(), profile);
}

TEST_F(ColorFactory, SpotColoursRefuseMissingAndSpecialAlternates)
{
    // The tint function and the space made from it are valid, so a refusal below can only come
    // from the alternate.
    const QVariant tint = ColorUtility::createTintFunction(ColorUtility::fromCMYK(0, 0, 1, 0));
    const ColorSpacePtr spot = ColorUtility::csSeparation("Gold", ColorUtility::csDeviceCMYK(), tint);
    const auto space = [](const QVariant& data) { return std::make_shared<ColorSpace>(data); };
    // A null pointer and a space with null data count as the same mistake. The Indexed row sits
    // behind a reference, so the check has to follow references before it looks at the family.
    const struct
    {
        const char* label;
        ColorSpacePtr alternate;
        const char* message;
    } cases[] = {
        {"null", nullptr, "A spot colour needs an alternate colour."},
        {"invalid", space(QVariant()), "A spot colour needs an alternate colour."},
        {"Separation", spot, "The alternate colour space of a spot colour cannot be Separation."},
        {"DeviceN", space(QVariantList{name("DeviceN"), QVariantList{name("A")}, name("DeviceCMYK"), tint}),
         "The alternate colour space of a spot colour cannot be DeviceN."},
        {"Indexed behind a reference",
         space(Reference::variant(QVariantList{name("Indexed"), name("DeviceRGB"), 1, QString("ab")})),
         "The alternate colour space of a spot colour cannot be Indexed."},
        {"Pattern", space(name("Pattern")), "The alternate colour space of a spot colour cannot be Pattern."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A null space becomes a null colour, so the functions that take a colour meet the missing
        // alternate in their own form.
        const ColorPtr alternate = c.alternate ? std::make_shared<Color>(c.alternate, std::vector<float>{1})
                                               : nullptr;
        // Each way of making a spot colour or its tint function must refuse with the same message,
        // so no route leads past the check.
        const std::function<void()> calls[] = {
            [&] { ColorUtility::csSeparation("Gold", c.alternate, tint); },
            [&] { ColorUtility::csSeparationWithTargetColor("Gold", alternate); },
            [&] { ColorUtility::fromSeparationColor("Gold", alternate, 1); },
            [&] { ColorUtility::createTintFunction(alternate); },
        };
        for (const auto& call : calls) {
            try {
                call();
                // ADD_FAILURE lets the loop go on to the other calls, where FAIL would leave the
                // test at the first one.
                ADD_FAILURE() << "no exception";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
    }
    // The device and CIE families stay good alternates.
    EXPECT_NO_THROW(ColorUtility::fromSeparationColor("Gold", ColorUtility::fromCalGray(0.5f, {0.95f, 1, 1.09f}, {0, 0, 0}, 1), 1));
}
