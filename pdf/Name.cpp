/*
 * Converts PDF names between std::string, QString, QVariant and QDataStream. The text is kept as
 * UTF-8 bytes and decoded only when a QString is asked for; variants and streams go through
 * NamePtr.
 */
#include "pdf/Name.h"

#include <QDataStream>

#include <stdexcept>

namespace pdf {

Name::Name(const std::string& text) : m_text(text) {}

// A null pointer becomes an empty name, since std::string must not be built from null.
Name::Name(const char* text) : m_text(text ? text : "") {}

Name::Name(const QString& text) : m_text(text.toStdString()) {}

QString Name::qStr() const
{
    return QString::fromStdString(m_text);
}

QVariant Name::variant(const Name& name)
{
    return QVariant::fromValue(std::make_shared<Name>(name));
}

bool Name::isName(const QVariant& value)
{
    return value.userType() == qMetaTypeId<NamePtr>();
}

QString Name::qString(const QVariant& value)
{
    if (isName(value)) {
        // A variant can hold a null NamePtr; it gives an empty text, not the exception below.
        const auto name = value.value<NamePtr>();
        return name ? name->qStr() : QString();
    }
    if (value.userType() == QMetaType::QString)
        return value.toString();
    throw std::runtime_error("pdf::name::qString() - Unsupported variant type, expected a String or a Name.");
}

std::string Name::stdString(const QVariant& value)
{
    return qString(value).toStdString();
}

QDataStream& operator<<(QDataStream& stream, const NamePtr& name)
{
    // Null and empty names look alike in the stream, so a null comes back as an empty Name object.
    return stream << (name ? name->qStr() : QString());
}

QDataStream& operator>>(QDataStream& stream, NamePtr& name)
{
    QString text;
    stream >> text;
    if (!name)
        name = std::make_shared<Name>();
    *name = Name(text);
    return stream;
}

} // namespace pdf
