/*
 * Converts colours between sRGB and CMYK through two Little CMS transforms, one for each
 * direction, built once in the constructor from a built-in sRGB profile and the embedded CMYK
 * profile. The list methods wrap their values in a QColor and go through the QColor methods, which
 * scale to the library's ranges, transform one pixel and clamp the result. The shared instance is
 * created on demand and can be destroyed and created again.
 */
#include "pdf/ColorConverter.h"

#include <QFile>

#include <lcms2.h>

#include <stdexcept>

// The resource lives in a static library; its initialiser must be pulled in by hand.
static void initCmykResource()
{
    // The static local runs the initialiser once, however many converters are made.
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside the
    // unnamed one below.
    static const bool done = [] {
        Q_INIT_RESOURCE(cmyk);
        return true;
    }();
    (void)done;
}

namespace {

struct ProfileCloser
{
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using ProfileHandle = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter
{
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using TransformHandle = std::unique_ptr<void, TransformDeleter>;

QByteArray readProfileResource()
{
    QFile file(QStringLiteral(":/rswop.icm"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Can't open file");
    return file.readAll();
}

// Limits a value to 0..high. The negated test also turns NaN into 0. With high 100, -0.3 gives 0
// and 100.2 gives 100, so the QColor factories receive values within their range.
double clamped(double value, double high)
{
    if (!(value > 0.0))
        return 0.0;
    return value > high ? high : value;
}

ColorConverter* s_instance = nullptr;

} // namespace

// Defined here so that the header needs no Little CMS types.
struct ColorConverter::Transforms
{
    TransformHandle rgbToCmyk;
    TransformHandle cmykToRgb;
};

ColorConverter::ColorConverter()
    : m_transforms(std::make_unique<Transforms>())
{
    // Must run before the profile is read, or the resource path may not be found.
    initCmykResource();
    // Both profiles are closed when the constructor ends; finished transforms no longer need them.
    const ProfileHandle srgb(cmsCreate_sRGBProfile());
    const QByteArray bytes = readProfileResource();
    const ProfileHandle cmyk(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())));
    if (!srgb || !cmyk)
        throw std::runtime_error("ColorConverter: the CMYK profile can't be opened.");

    m_transforms->cmykToRgb.reset(
        cmsCreateTransform(cmyk.get(), TYPE_CMYK_DBL, srgb.get(), TYPE_RGB_DBL, INTENT_PERCEPTUAL, 0));
    m_transforms->rgbToCmyk.reset(
        cmsCreateTransform(srgb.get(), TYPE_RGB_DBL, cmyk.get(), TYPE_CMYK_DBL, INTENT_PERCEPTUAL, 0));
    if (!m_transforms->cmykToRgb || !m_transforms->rgbToCmyk)
        throw std::runtime_error("ColorConverter: the CMYK profile can't be used for conversion.");
}

// Defaulted here because unique_ptr can delete Transforms only where the type is complete.
ColorConverter::~ColorConverter() = default;

ColorConverter* ColorConverter::instance()
{
    // If the constructor throws, the pointer stays null and the next call tries again.
    if (!s_instance)
        s_instance = new ColorConverter();
    return s_instance;
}

void ColorConverter::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

QColor ColorConverter::rgbToCmykColor(const QColor& color) const
{
    if (color.spec() == QColor::Cmyk)
        return color;
    // Little CMS takes RGB doubles in 0..1 and gives CMYK doubles in 0..100.
    const double rgb[3] = {color.redF(), color.greenF(), color.blueF()};
    double cmyk[4] = {0, 0, 0, 0};
    cmsDoTransform(m_transforms->rgbToCmyk.get(), rgb, cmyk, 1);
    return QColor::fromCmykF(clamped(cmyk[0], 100) / 100, clamped(cmyk[1], 100) / 100, clamped(cmyk[2], 100) / 100,
                             clamped(cmyk[3], 100) / 100, color.alphaF());
}

QColor ColorConverter::cmykToRgbColor(const QColor& color) const
{
    if (color.spec() == QColor::Rgb)
        return color;
    // Little CMS counts ink in percent, so a QColor cyan of 0.5 is passed as 50. The RGB result is
    // already in 0..1 and needs no division.
    const double cmyk[4] = {color.cyanF() * 100, color.magentaF() * 100, color.yellowF() * 100, color.blackF() * 100};
    double rgb[3] = {0, 0, 0};
    cmsDoTransform(m_transforms->cmykToRgb.get(), cmyk, rgb, 1);
    return QColor::fromRgbF(clamped(rgb[0], 1), clamped(rgb[1], 1), clamped(rgb[2], 1), color.alphaF());
}

QList<double> ColorConverter::rgb2cmyk(QList<double> clr) const
{
    if (clr.size() < 3)
        return {0, 0, 0, 0};
    const QColor cmyk = rgbToCmykColor(QColor::fromRgbF(clr[0], clr[1], clr[2], 1));
    return {cmyk.cyanF(), cmyk.magentaF(), cmyk.yellowF(), cmyk.blackF()};
}

QList<double> ColorConverter::cmyk2rgb(QList<double> clr) const
{
    if (clr.size() < 4)
        return {0, 0, 0};
    const QColor rgb = cmykToRgbColor(QColor::fromCmykF(clr[0], clr[1], clr[2], clr[3], 1));
    return {rgb.redF(), rgb.greenF(), rgb.blueF()};
}
