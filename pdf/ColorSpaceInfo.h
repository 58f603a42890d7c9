#pragma once

#include "pdf/ColorSpaceType.h"

#include <QVariant>

#include <memory>
#include <string>

namespace pdf {

/// What the program reads out of a colour-space value: its family and number of components.
/// Immutable once made.
class ColorSpaceInfo
{
public:
    ColorSpaceInfo(QVariant data, eColorSpaceType type, int componentCount);

    /// Parses a colour-space value: a name ("DeviceRGB"), or an array whose first element names
    /// the family, possibly behind references. Throws std::runtime_error for a null value
    /// ("ColorSpaceInfo::view() - data is null."), a value of another type, an empty array, an
    /// unsupported family ("Unsupported color space type."), and for arrays that lack what their
    /// family needs (the profile stream of an ICCBased space, the colorant name of a Separation).
    static std::shared_ptr<ColorSpaceInfo> create(QVariant data);
    /// Makes the info for a family name and its (dereferenced) value; throws like create(data).
    static std::shared_ptr<ColorSpaceInfo> create(const std::string& family, QVariant data);

    const QVariant& data() const { return m_data; }
    eColorSpaceType type() const { return m_type; }
    /// The family's PDF name. Throws std::runtime_error "Unsupported color space type." for a
    /// value outside the enumeration.
    std::string typeName() const;
    int componentCount() const { return m_componentCount; }
    /// The colorant name (UTF-8) of a Separation space, blanks and case kept. Throws
    /// std::runtime_error for any other family or a Separation array without a name.
    std::string separationName() const;
    /// Whether the space is subtractive: DeviceCMYK, Separation, four-component ICCBased.
    bool isInkType() const;

private:
    QVariant m_data;
    eColorSpaceType m_type;
    int m_componentCount;
};

using ColorSpaceInfoPtr = std::shared_ptr<ColorSpaceInfo>;

} // namespace pdf
