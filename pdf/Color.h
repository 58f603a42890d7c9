#pragma once

#include "pdf/ColorSpace.h"

#include <QMetaType>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QDataStream;

namespace pdf {

/// A colour as PDF holds it: a colour space and the component values in its order (0 to 1 for
/// grey, RGB, CMYK, calibrated spaces and tints; Lab in the ranges of its space). The number of
/// components is not checked against the space. Shared through `ColorPtr`; the colour space is
/// shared between copies.
///
/// Stored form (the colour record): qint16 1, qint16 0, the colour-space value as a QVariant,
/// qint32 component count, the components as floats (8-byte doubles at the stream's default
/// precision). The text form is the base64 of the record written with a default QDataStream.
class Color
{
public:
    /// An invalid colour: no colour-space value, no components.
    Color();
    Color(std::shared_ptr<ColorSpace> colorSpace, const std::vector<float>& components);
    /// Shares the colour space, copies the components.
    Color(const Color& other) = default;
    Color& operator=(const Color& other) = default;

    std::shared_ptr<ColorSpace> colorSpace() const { return m_colorSpace; }
    const std::vector<float>& components() const { return m_components; }
    /// False for a colour without a colour-space value, such as one read from a damaged record.
    bool isValid() const;

    /// A new colour with the same colour-space object and its own components.
    std::shared_ptr<Color> clone() const;

    /// Equal colour spaces, and each component of this colour equal to or within 1e-4 of the one
    /// at the same position of other; other must have at least as many components.
    bool operator==(const Color& other) const;
    bool operator!=(const Color& other) const { return !(*this == other); }

    /// "Color: DeviceCMYK [0, 0, 0, 1]", for diagnostics only.
    std::string debugString() const;

    /// Writes the colour record, following the stream's version, byte order and precision.
    void serialize(QDataStream& stream) const;
    /// Reads a colour record into this colour, always with a new colour space. A record that is
    /// not a usable colour leaves this colour invalid (isValid() false, no components): a count
    /// below 0 or above 32 (also marks the stream ReadCorruptData, whose position is then
    /// meaningless), a truncated record, a colour-space value nested deeper than
    /// VariantUtils::kMaxReadDepth, or one that cannot be parsed. Never throws for bad data.
    void deserialize(QDataStream& stream);

    /// The base64 text of the colour record; an empty text for a null pointer.
    static QString asQString(std::shared_ptr<Color> color);
    /// Reads a colour from its text form. Always returns a colour; bad text gives an invalid one.
    static std::shared_ptr<Color> fromQString(const QString& text);

private:
    void makeInvalid();

    std::shared_ptr<ColorSpace> m_colorSpace;
    std::vector<float> m_components;
};

using ColorPtr = std::shared_ptr<Color>;

QDataStream& operator<<(QDataStream& stream, const Color& color);
/// A null pointer writes the record of an invalid colour.
QDataStream& operator<<(QDataStream& stream, const ColorPtr& color);
QDataStream& operator>>(QDataStream& stream, Color& color);
/// Reads into the colour the pointer holds; makes a new colour when the pointer is null.
QDataStream& operator>>(QDataStream& stream, ColorPtr& color);

} // namespace pdf

Q_DECLARE_METATYPE(pdf::ColorPtr)
