/*
 * Builds colour spaces and colours as PDF values, and maps standard colours and family names to
 * and from strings. The cs functions assemble a name or an array and wrap it in a new ColorSpace,
 * and the from functions add component values to such a space. Spot colours take a longer path:
 * the target colour is checked, turned into a two-sample tint function, and stored with its space
 * as the alternate. Apart from two name tables and two lookups built on first use, no state is
 * kept. Calls that build a space make a new object each time.
 */
#include "pdf/ColorUtility.h"

#include "pdf/Name.h"
#include "pdf/Reference.h"
#include "toolbox/error/Error.h"

#include <QColor>

#include <cmath>
#include <map>
#include <stdexcept>

namespace pdf {

namespace {

// Indexed by the numeric value of eColorSpaceType, so the order must follow the enumeration. A
// name out of place would make both parsing and printing report the wrong family.
const char* const kFamilyNames[] = {"DeviceGray", "DeviceRGB", "DeviceCMYK", "CalGray", "CalRGB", "Lab",
                                    "ICCBased", "DeviceN", "Indexed", "Separation", "Pattern"};

// The position of a name is the numeric value of its eColor, in both directions of the conversion.
// A new entry must therefore take the place that matches its enumerator.
const char* const kStandardColorNames[] = {
    ColorUtility::Constants::kColorNull,          ColorUtility::Constants::kColorSeparationNone,
    ColorUtility::Constants::kColorSeparationAll, ColorUtility::Constants::kColorSeparationAllEmpty,
    ColorUtility::Constants::kColorCmykCyan,      ColorUtility::Constants::kColorCmykMagenta,
    ColorUtility::Constants::kColorCmykYellow,    ColorUtility::Constants::kColorCmykBlack,
    ColorUtility::Constants::kColorCmykWhite,     ColorUtility::Constants::kColorCmykLightGray,
};
// Derived from the table, so the range check and the lookup map grow with it.
constexpr int kStandardColorCount = int(sizeof(kStandardColorNames) / sizeof(kStandardColorNames[0]));

QVariant name(const char* text)
{
    return Name::variant(Name(text));
}

ColorSpacePtr deviceSpace(const char* family)
{
    return std::make_shared<ColorSpace>(name(family));
}

// Turns a fixed array into a PDF array with one float variant for each element, keeping the order.
template <std::size_t N>
QVariantList floats(const std::array<float, N>& values)
{
    QVariantList list;
    for (float v : values)
        list.append(QVariant(v));
    return list;
}

// One sample byte of a component: 0..1 onto 0..255, halves away from zero. Out-of-range and NaN
// components are clamped first; a bare cast would wrap them into unrelated bytes.
char sampleByte(float component)
{
    // Written as a negation so that NaN, which fails every comparison, becomes 0 as well.
    if (!(component > 0.0f))
        component = 0.0f;
    if (component > 1.0f)
        component = 1.0f;
    // 0.5 gives 127.5 and rounds to 128; 0.098 gives 24.99 and rounds to 25. Going through
    // unsigned char keeps the bit pattern of values above 127 where char is signed.
    return char(static_cast<unsigned char>(std::lround(component * 255.0f)));
}

// The alternate of a Separation space must be a space a reader can paint with directly; a
// missing one or a special family writes an invalid colour space.
void requireAlternate(const ColorSpacePtr& alternate)
{
    if (!alternate || !alternate->data().isValid())
        throw std::runtime_error("A spot colour needs an alternate colour.");
    // The family is either the value itself or the first element of an array, and each may be
    // behind a reference, so both steps dereference.
    QVariant family = Reference::dereference(alternate->data());
    if (family.userType() == QMetaType::QVariantList)
        family = Reference::dereference(family.toList().value(0));
    const QString text = Name::isName(family) ? Name::qString(family) : QString();
    // Comparing names instead of calling info() means that DeviceN, Indexed and Pattern get this
    // message and not the parser's general one.
    for (const char* special : {"Separation", "DeviceN", "Indexed", "Pattern"})
        if (text == QLatin1String(special))
            throw std::runtime_error("The alternate colour space of a spot colour cannot be " +
                                     text.toStdString() + ".");
}

// The null test has to come before the space is asked for. A colour that exists but has no valid
// space is then refused by requireAlternate().
void requireTarget(const ColorPtr& target)
{
    if (!target)
        throw std::runtime_error("A spot colour needs an alternate colour.");
    requireAlternate(target->colorSpace());
}

} // namespace

ColorSpacePtr ColorUtility::csDeviceGray()
{
    return deviceSpace("DeviceGray");
}

ColorSpacePtr ColorUtility::csDeviceRGB()
{
    return deviceSpace("DeviceRGB");
}

ColorSpacePtr ColorUtility::csDeviceCMYK()
{
    return deviceSpace("DeviceCMYK");
}

ColorPtr ColorUtility::fromGray(float gray)
{
    return std::make_shared<Color>(csDeviceGray(), std::vector<float>{gray});
}

ColorPtr ColorUtility::fromRGB(float r, float g, float b)
{
    return std::make_shared<Color>(csDeviceRGB(), std::vector<float>{r, g, b});
}

ColorPtr ColorUtility::fromCMYK(float c, float m, float y, float k)
{
    return std::make_shared<Color>(csDeviceCMYK(), std::vector<float>{c, m, y, k});
}

// Builds the two-element array of family name and dictionary that the CIE-based families share.
// Another family throws, because its array has a different layout.
ColorSpacePtr ColorUtility::csCIE(eColorSpaceType family, const QMap<QString, QVariant>& dictionary)
{
    switch (family) {
    case eColorSpaceType::CalGray:
    case eColorSpaceType::CalRGB:
    case eColorSpaceType::Lab:
        return std::make_shared<ColorSpace>(
            QVariantList{Name::variant(Name(colorSpaceTypeString(family))), QVariantMap(dictionary)});
    default:
        throw std::runtime_error("Unsupported CIE-based color space family '" + std::to_string(int(family)) + "'");
    }
}

ColorSpacePtr ColorUtility::csCalGray(const Components<3, float>& whitePoint, const Components<3, float>& blackPoint,
                                      float gamma)
{
    // Gamma is a single number here, while csCalRGB() writes an array of three, one for each
    // component.
    return csCIE(eColorSpaceType::CalGray,
                 {{"WhitePoint", floats(whitePoint)}, {"BlackPoint", floats(blackPoint)}, {"Gamma", QVariant(gamma)}});
}

ColorPtr ColorUtility::fromCalGray(float gray, const Components<3, float>& whitePoint,
                                   const Components<3, float>& blackPoint, float gamma)
{
    return std::make_shared<Color>(csCalGray(whitePoint, blackPoint, gamma), std::vector<float>{gray});
}

ColorSpacePtr ColorUtility::csCalRGB(const Components<3, float>& whitePoint, const Components<3, float>& blackPoint,
                                     const Components<3, float>& gamma)
{
    return csCIE(eColorSpaceType::CalRGB,
                 {{"WhitePoint", floats(whitePoint)}, {"BlackPoint", floats(blackPoint)}, {"Gamma", floats(gamma)}});
}

ColorPtr ColorUtility::fromCalRGB(float r, float g, float b, const Components<3, float>& whitePoint,
                                  const Components<3, float>& blackPoint, const Components<3, float>& gamma)
{
    return std::make_shared<Color>(csCalRGB(whitePoint, blackPoint, gamma), std::vector<float>{r, g, b});
}

ColorSpacePtr ColorUtility::csLab(const Components<3, float>& whitePoint, const Components<3, float>& blackPoint,
                                  const Components<4, float>& range)
{
    // Range holds four numbers: the lowest and highest a, then the lowest and highest b.
    return csCIE(eColorSpaceType::Lab,
                 {{"WhitePoint", floats(whitePoint)}, {"BlackPoint", floats(blackPoint)}, {"Range", floats(range)}});
}

ColorPtr ColorUtility::fromLab(float l, float a, float b, const Components<3, float>& whitePoint,
                               const Components<3, float>& blackPoint, const Components<4, float>& range)
{
    return std::make_shared<Color>(csLab(whitePoint, blackPoint, range), std::vector<float>{l, a, b});
}

// The profile is only stored. A missing stream or a component count out of range shows up later,
// when info() first parses the space.
ColorSpacePtr ColorUtility::csICCBased(const std::shared_ptr<Stream>& profile)
{
    return std::make_shared<ColorSpace>(QVariantList{name("ICCBased"), Stream::variant(profile)});
}

ColorSpacePtr ColorUtility::csICCBased(const QMap<QString, QVariant>& dictionary, const QByteArray& profile)
{
    return csICCBased(std::make_shared<Stream>(profile, dictionary));
}

// alternate must not be null, since its value is read without a test.
ColorSpacePtr ColorUtility::csICCBased(const QMap<QString, QVariant>& dictionary, const ColorSpacePtr& alternate,
                                       const QByteArray& profile)
{
    // The entry goes into a copy, so the caller's dictionary stays as it was. An Alternate already
    // present is replaced.
    QMap<QString, QVariant> withAlternate = dictionary;
    withAlternate.insert(QStringLiteral("Alternate"), Reference::variant(alternate->data()));
    return csICCBased(withAlternate, profile);
}

ColorPtr ColorUtility::fromICCBased(std::vector<float>& components, const std::shared_ptr<Stream>& profile)
{
    return std::make_shared<Color>(csICCBased(profile), components);
}

// Makes a sampled function from one tint to the n components of the target's space. It stores two
// samples, for tint 0 and tint 1, and a reader interpolates between them. For a CMYK target of 0,
// 1, 0, 0 the bytes are 0 0 0 0 and then 0 255 0 0, so tint 0.5 gives about half magenta. An RGB
// target of 1, 0, 0 gives 255 255 255 and then 255 0 0.
QVariant ColorUtility::createTintFunction(const ColorPtr& target)
{
    requireTarget(target);
    // Parses the target's space, so a value that cannot be parsed throws here, before anything is
    // built.
    const auto info = target->colorSpace()->info();
    const int n = info->componentCount();

    // One pair of 0 and 1 for each output component; four components give eight numbers. The
    // sample bytes 0 to 255 are spread over these ranges.
    QVariantList range;
    for (int i = 0; i < n; ++i)
        range << QVariant(0) << QVariant(1);
    const QMap<QString, QVariant> dictionary{
        {"FunctionType", QVariant(0)},
        {"Size", QVariantList{QVariant(2)}},
        {"BitsPerSample", QVariant(8)},
        {"Domain", QVariantList{QVariant(0.0f), QVariant(1.0f)}},
        {"Range", range},
    };

    // Tint 0 is no ink: paper white for additive spaces, zero for subtractive ones.
    QByteArray data(n, info->isInkType() ? char(0) : char(255));
    // Adds the sample for tint 1. The target must have exactly n components, because the data has
    // to hold 2 * n bytes to match Size and Range.
    for (float component : target->components())
        data.append(sampleByte(component));
    return Stream::variant(std::make_shared<Stream>(data, dictionary));
}

// The order of the array is fixed: family, colorant, alternate space, tint function.
// ColorSpaceInfo reads the colorant from the second place. The tint function is stored as given
// and must produce as many values as the alternate space has components.
ColorSpacePtr ColorUtility::csSeparation(const std::string& colorant, const ColorSpacePtr& alternate,
                                         const QVariant& tintFunction)
{
    requireAlternate(alternate);
    return std::make_shared<ColorSpace>(QVariantList{name("Separation"), Name::variant(Name(colorant)),
                                                     Reference::variant(alternate->data()), tintFunction});
}

ColorSpacePtr ColorUtility::csSeparationWithTargetColor(const std::string& colorant, ColorPtr target)
{
    // createTintFunction() repeats this check, but C++ does not fix the order in which arguments
    // are evaluated, so target->colorSpace() below could run first on a null pointer.
    requireTarget(target);
    return csSeparation(colorant, target->colorSpace(), createTintFunction(target));
}

ColorSpacePtr ColorUtility::csSeparationNone()
{
    // The alternate is CMYK without ink, so both samples are four zero bytes and any tint stays
    // blank.
    return csSeparationWithTargetColor("None", fromCMYK(0, 0, 0, 0));
}

ColorSpacePtr ColorUtility::csSeparationAll()
{
    // The alternate is full ink on all four plates: the samples are 0 0 0 0 and 255 255 255 255,
    // so the tint scales the four together.
    return csSeparationWithTargetColor("All", fromCMYK(1, 1, 1, 1));
}

// The single component is the tint, where 0 is no ink and 1 is the full target colour. It is
// stored without a range check.
ColorPtr ColorUtility::fromSeparationColor(ColorSpacePtr separation, float tint)
{
    return std::make_shared<Color>(std::move(separation), std::vector<float>{tint});
}

ColorPtr ColorUtility::fromSeparationColor(const std::string& colorant, ColorPtr alternate, float tint)
{
    return fromSeparationColor(csSeparationWithTargetColor(colorant, std::move(alternate)), tint);
}

ColorPtr ColorUtility::colorNone()
{
    return fromSeparationColor(csSeparationNone(), 1);
}

ColorPtr ColorUtility::registration()
{
    return fromSeparationColor(csSeparationAll(), 1);
}

// Returns a new colour on each call, except for Null, which gives a null pointer that callers must
// expect.
ColorPtr ColorUtility::fromStandardColor(eColor color)
{
    switch (color) {
    case eColor::Null:
        return nullptr;
    case eColor::SeparationNone:
        return colorNone();
    case eColor::SeparationAll:
        return registration();
    case eColor::SeparationAllEmpty:
        // The same space as registration(), but with tint 0, which selects the first sample and so
        // no ink.
        return fromSeparationColor(csSeparationAll(), 0);
    case eColor::CmykCyan:
        return fromCMYK(1, 0, 0, 0);
    case eColor::CmykMagenta:
        return fromCMYK(0, 1, 0, 0);
    case eColor::CmykYellow:
        return fromCMYK(0, 0, 1, 0);
    case eColor::CmykBlack:
        return fromCMYK(0, 0, 0, 1);
    case eColor::CmykWhite:
        return fromCMYK(0, 0, 0, 0);
    case eColor::CmykLightGray:
        return fromCMYK(0, 0, 0, 0.098f);
    }
    // Reached when the value matches no case, for example a number cast to the enumeration.
    throw toolbox::error::exception("Provided color enum is not recognized by pdf::PDFColor::standardColor().", false);
}

std::string ColorUtility::standardColorToString(eColor color)
{
    const auto index = static_cast<std::int32_t>(color);
    // The index comes from a cast, so it is checked at both ends before the table is read.
    if (index < 0 || index >= kStandardColorCount)
        throw std::runtime_error("pdf::standardColorToString() - unknown pdf::eColor constant, can't convert to string");
    return kStandardColorNames[index];
}

eColor ColorUtility::stringToStandardColor(const char* text)
{
    // Built once, on the first call, from the same table that standardColorToString() reads, so a
    // name written there is found again here.
    static const std::map<std::string, eColor> byName = [] {
        std::map<std::string, eColor> map;
        for (int i = 0; i < kStandardColorCount; ++i)
            map.emplace(kStandardColorNames[i], eColor(i));
        return map;
    }();
    // Must come before find(), which would build a std::string from the null pointer.
    if (!text)
        return eColor::Null;
    const auto it = byName.find(text);
    // An unknown name gives Null as well, so a caller cannot tell it from the name of Null itself.
    // The match is exact, including case.
    return it == byName.end() ? eColor::Null : it->second;
}

// Keeps the colour model where it can: RGB stays RGB and CMYK stays CMYK. Alpha is not carried
// over. A fully transparent colour gives a null pointer, and one at half opacity gives the same
// result as an opaque one.
ColorPtr ColorUtility::fromQColor(const QColor& color)
{
    // An invalid QColor converts to another invalid one; refusing it here ends that chain.
    if (!color.isValid() || color.alpha() == 0)
        return nullptr;
    switch (color.spec()) {
    case QColor::Rgb:
        return fromRGB(float(color.redF()), float(color.greenF()), float(color.blueF()));
    case QColor::Cmyk:
        return fromCMYK(float(color.cyanF()), float(color.magentaF()), float(color.yellowF()), float(color.blackF()));
    default:
        // HSV, HSL and other models are converted with QColor's own arithmetic, not through a
        // printer profile. The result has the Cmyk spec, so the recursion ends after one more
        // call.
        return fromQColor(color.toCmyk());
    }
}

eColorSpaceType ColorUtility::colorSpaceTypeFromString(const std::string& name)
{
    // Only families that ColorSpaceInfo can parse are listed. DeviceN, Indexed and Pattern have
    // names in the table but are left out here, so parsing such a space throws.
    static const eColorSpaceType parsed[] = {eColorSpaceType::DeviceGray, eColorSpaceType::DeviceRGB,
                                             eColorSpaceType::DeviceCMYK, eColorSpaceType::CalGray,
                                             eColorSpaceType::CalRGB,     eColorSpaceType::Lab,
                                             eColorSpaceType::ICCBased,   eColorSpaceType::Separation};
    for (eColorSpaceType type : parsed) {
        // The comparison is exact, so "devicergb" is not accepted for "DeviceRGB".
        if (name == kFamilyNames[static_cast<int>(type)])
            return type;
    }
    throw std::runtime_error("Unsupported color space type.");
}

std::string ColorUtility::colorSpaceTypeString(eColorSpaceType type)
{
    // The enumeration's type can hold values up to 255 while the table has 11 names, so 11 and
    // above throw instead of reading past its end.
    const auto index = static_cast<unsigned>(type);
    if (index >= sizeof(kFamilyNames) / sizeof(kFamilyNames[0]))
        throw std::runtime_error("Unsupported color space type.");
    return kFamilyNames[index];
}

} // namespace pdf
