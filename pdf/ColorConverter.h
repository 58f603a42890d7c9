#pragma once

#include <QColor>
#include <QList>
#include <QObject>

#include <memory>

/// Colour-managed conversion between sRGB and the press CMYK of the program's printer profile
/// (the resource ":/rswop.icm"), perceptual intent. Values are 0 to 1 throughout, held at
/// QColor's 16-bit precision.
///
/// One process-wide instance (instance()/destroyInstance()), made, used and deleted on the GUI
/// thread only: the converter keeps no lock and its transforms cache the last pixel.
class ColorConverter : public QObject
{
    Q_OBJECT

public:
    /// Builds both transforms. Throws std::runtime_error "Can't open file" when the profile
    /// resource cannot be read, and another std::runtime_error when Little CMS cannot use it.
    ColorConverter();
    ~ColorConverter() override;

    /// The process-wide converter, created on the first call (and again after destroyInstance()
    /// or a failed creation). Throws what the constructor throws.
    static ColorConverter* instance();
    /// Deletes the process-wide converter, if any.
    static void destroyInstance();

    /// A CMYK colour is returned unchanged; any other goes through its RGB values. Keeps alpha.
    QColor rgbToCmykColor(const QColor& color) const;
    /// An RGB colour is returned unchanged; any other goes through its CMYK values. Keeps alpha.
    QColor cmykToRgbColor(const QColor& color) const;

    /// [red, green, blue] to [cyan, magenta, yellow, black]; fewer than 3 values give zeros,
    /// values after the third are ignored.
    Q_INVOKABLE QList<double> rgb2cmyk(QList<double> clr) const;
    /// [cyan, magenta, yellow, black] to [red, green, blue]; fewer than 4 values give zeros.
    Q_INVOKABLE QList<double> cmyk2rgb(QList<double> clr) const;

private:
    struct Transforms;
    std::unique_ptr<Transforms> m_transforms;
};
