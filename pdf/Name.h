#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>
#include <string>

class QDataStream;

namespace pdf {

/// A PDF name object, held without the leading slash ("DeviceCMYK", "Separation").
/// The text is UTF-8. In a QVariant a name travels as a `pdf::NamePtr`; copying the
/// variant shares the object.
class Name
{
public:
    Name() = default;
    Name(const std::string& text);
    Name(const char* text);
    /// Encodes the text as UTF-8.
    Name(const QString& text);
    Name(const Name&) = default;
    Name(Name&&) noexcept = default;
    Name& operator=(const Name&) = default;
    Name& operator=(Name&&) noexcept = default;

    /// Byte-wise comparison of the texts.
    bool operator==(const Name& other) const { return m_text == other.m_text; }
    bool operator!=(const Name& other) const { return !(*this == other); }

    const std::string& str() const { return m_text; }
    /// The text decoded from UTF-8.
    QString qStr() const;

    /// A QVariant holding a new shared copy of the name.
    static QVariant variant(const Name& name);
    /// True when the value holds a `pdf::NamePtr`.
    static bool isName(const QVariant& value);
    /// The text of a name, or of a QString value. Throws std::runtime_error for any other value.
    static QString qString(const QVariant& value);
    /// qString() as UTF-8. Throws like qString().
    static std::string stdString(const QVariant& value);

private:
    std::string m_text;
};

using NamePtr = std::shared_ptr<Name>;

/// Writes the name as one QString; a null pointer writes an empty text.
QDataStream& operator<<(QDataStream& stream, const NamePtr& name);
/// Reads into the object the pointer holds (every holder sees the new text); makes one when null.
QDataStream& operator>>(QDataStream& stream, NamePtr& name);

} // namespace pdf

Q_DECLARE_METATYPE(pdf::NamePtr)
