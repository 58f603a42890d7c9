#pragma once

#include "pdf/Color.h"
#include "pdf/ColorSpace.h"
#include "pdf/ColorSpaceType.h"
#include "pdf/Stream.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QColor;

namespace pdf {

/// A fixed array of N values: white and black points and CalRGB gamma (3 floats), Lab range (4).
template <std::uint8_t N, typename T>
using Components = std::array<T, N>;

/// The standard colours; their names are ColorUtility::Constants.
enum class eColor : std::int32_t
{
    Null = 0,               ///< no colour
    SeparationNone = 1,     ///< Separation "None", tint 1
    SeparationAll = 2,      ///< Separation "All" (registration), tint 1
    SeparationAllEmpty = 3, ///< Separation "All", tint 0
    CmykCyan = 4,
    CmykMagenta = 5,
    CmykYellow = 6,
    CmykBlack = 7,          ///< the default colour of elements
    CmykWhite = 8,          ///< the default background of elements
    CmykLightGray = 9,      ///< DeviceCMYK 0 0 0 0.098
};

/// The one place where colours and colour spaces are made. Every function returns new objects;
/// nothing is cached or shared between calls. All functions may run on any thread. Colour
/// components are 0 to 1 for grey, RGB, CMYK and tints.
class ColorUtility
{
public:
    ColorUtility() = delete;

    /// Names of the standard colours, in the order of eColor.
    struct Constants
    {
        static constexpr const char* kColorNull = "$Null";
        static constexpr const char* kColorSeparationNone = "$Separation::None";
        static constexpr const char* kColorSeparationAll = "$Separation::All";
        static constexpr const char* kColorSeparationAllEmpty = "$Separation::AllEmpty";
        static constexpr const char* kColorCmykCyan = "$Cmyk::Cyan";
        static constexpr const char* kColorCmykMagenta = "$Cmyk::Magenta";
        static constexpr const char* kColorCmykYellow = "$Cmyk::Yellow";
        static constexpr const char* kColorCmykBlack = "$Cmyk::Black";
        static constexpr const char* kColorCmykWhite = "$Cmyk::White";
        static constexpr const char* kColorCmykLightGray = "$Cmyk::LightGray";
    };

    // Device spaces and colours. The spaces are the family name alone.
    static ColorSpacePtr csDeviceGray();
    static ColorSpacePtr csDeviceRGB();
    static ColorSpacePtr csDeviceCMYK();
    static ColorPtr fromGray(float gray);
    static ColorPtr fromRGB(float r, float g, float b);
    static ColorPtr fromCMYK(float c, float m, float y, float k);

    // CIE-based spaces: [family name, dictionary], every number a float.
    /// Throws std::runtime_error for a family other than CalGray, CalRGB or Lab.
    static ColorSpacePtr csCIE(eColorSpaceType family, const QMap<QString, QVariant>& dictionary);
    static ColorSpacePtr csCalGray(const Components<3, float>& whitePoint, const Components<3, float>& blackPoint, float gamma);
    static ColorPtr fromCalGray(float gray, const Components<3, float>& whitePoint, const Components<3, float>& blackPoint, float gamma);
    static ColorSpacePtr csCalRGB(const Components<3, float>& whitePoint, const Components<3, float>& blackPoint,
                                  const Components<3, float>& gamma);
    static ColorPtr fromCalRGB(float r, float g, float b, const Components<3, float>& whitePoint,
                               const Components<3, float>& blackPoint, const Components<3, float>& gamma);
    static ColorSpacePtr csLab(const Components<3, float>& whitePoint, const Components<3, float>& blackPoint,
                               const Components<4, float>& range);
    static ColorPtr fromLab(float l, float a, float b, const Components<3, float>& whitePoint,
                            const Components<3, float>& blackPoint, const Components<4, float>& range);

    // ICC-based spaces: [name "ICCBased", profile stream].
    static ColorSpacePtr csICCBased(const std::shared_ptr<Stream>& profile);
    /// A new profile stream of the bytes and dictionary ("Length" set by the stream).
    static ColorSpacePtr csICCBased(const QMap<QString, QVariant>& dictionary, const QByteArray& profile);
    /// As above, with "Alternate" set to a reference to the alternate space's value.
    static ColorSpacePtr csICCBased(const QMap<QString, QVariant>& dictionary, const ColorSpacePtr& alternate,
                                    const QByteArray& profile);
    static ColorPtr fromICCBased(std::vector<float>& components, const std::shared_ptr<Stream>& profile);

    // Separation (spot) spaces: [name "Separation", colorant name, reference to the alternate
    // space's value, tint function]. A null alternate (or target) colour, one without a valid
    // colour space, and one of the families Separation, DeviceN, Indexed or Pattern throw
    // std::runtime_error ("A spot colour needs an alternate colour.", "The alternate colour space
    // of a spot colour cannot be <family>.").
    /// A sampled function (type 0, two 8-bit samples) from no ink at tint 0 to the target colour
    /// at tint 1, as a QVariant holding a `pdf::StreamPtr`. Components are clamped to 0..1 before
    /// they become bytes. Throws the parsing errors of the target's colour space.
    static QVariant createTintFunction(const ColorPtr& target);
    static ColorSpacePtr csSeparation(const std::string& colorant, const ColorSpacePtr& alternate, const QVariant& tintFunction);
    static ColorSpacePtr csSeparationWithTargetColor(const std::string& colorant, ColorPtr target);
    static ColorSpacePtr csSeparationNone();
    static ColorSpacePtr csSeparationAll();
    static ColorPtr fromSeparationColor(ColorSpacePtr separation, float tint);
    /// The spot colour whose full tint looks like the alternate colour.
    static ColorPtr fromSeparationColor(const std::string& colorant, ColorPtr alternate, float tint);
    static ColorPtr colorNone();
    /// The colour that prints on every separation.
    static ColorPtr registration();

    // Standard colours.
    /// An empty pointer for eColor::Null. Throws toolbox::error::exception (not fatal) for a value
    /// outside the enumeration.
    static ColorPtr fromStandardColor(eColor color);
    /// Throws std::runtime_error for a value outside the enumeration.
    static std::string standardColorToString(eColor color);
    /// The colour whose name equals the text exactly; eColor::Null for a null pointer or an
    /// unknown name.
    static eColor stringToStandardColor(const char* name);

    /// An RGB colour for a QColor in RGB, a CMYK colour for one in CMYK; other colour models go
    /// through Qt's CMYK. Transparent (alpha 0) and invalid QColors give an empty pointer; the
    /// alpha is otherwise dropped.
    static ColorPtr fromQColor(const QColor& color);

    /// The family of an exact, case-sensitive PDF family name. Throws std::runtime_error
    /// "Unsupported color space type." for any other text, DeviceN, Indexed and Pattern included.
    static eColorSpaceType colorSpaceTypeFromString(const std::string& name);
    /// The PDF name of a family. Throws std::runtime_error "Unsupported color space type." for a
    /// value outside the enumeration.
    static std::string colorSpaceTypeString(eColorSpaceType type);

    /// Built-in ICC profiles.
    struct Profiles
    {
        /// A new copy of the International Color Consortium's published sRGB profile "sRGB2014"
        /// (ICC version 2 display profile for IEC 61966-2-1 sRGB, 3,024 bytes).
        static QByteArray sRGB2014();
    };
};

} // namespace pdf
