/*
 * Stores a PDF stream's bytes with its dictionary, compares such streams and moves them through
 * QDataStream. serialize and deserialize must agree on the layout: entry count, key and value
 * pairs, then the data.
 */
#include "pdf/Stream.h"

#include "pdf/VariantUtils.h"

#include <QDataStream>

namespace pdf {

Stream::Stream(const QByteArray& data, const QMap<QString, QVariant>& dictionary)
    : m_data(data)
    , m_dictionary(dictionary)
{
    m_dictionary.insert(QStringLiteral("Length"), QVariant(int(m_data.size())));
}

bool Stream::operator==(const Stream& other) const
{
    return VariantUtils::areEqual(QVariant(QVariantMap(m_dictionary)), QVariant(QVariantMap(other.m_dictionary)))
        && m_data == other.m_data;
}

void Stream::serialize(QDataStream& stream) const
{
    // Qt's map form writes the entries last key first.
    stream << m_dictionary << m_data;
}

void Stream::deserialize(QDataStream& stream)
{
    m_dictionary.clear();
    // Reads Qt's map layout by hand so that each value passes through VariantUtils::readValue.
    quint32 count = 0;
    stream >> count;
    // Checking the status each round keeps a damaged count from driving billions of passes after
    // the input has run out.
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString key;
        stream >> key;
        const QVariant value = VariantUtils::readValue(stream);
        // Leaves before the insert, so a half-read entry never enters the dictionary.
        if (stream.status() != QDataStream::Ok)
            break;
        m_dictionary.insert(key, value);
    }
    m_data.clear();
    stream >> m_data;
}

QVariant Stream::variant(const std::shared_ptr<Stream>& stream)
{
    return QVariant::fromValue(stream);
}

bool Stream::isStream(const QVariant& value)
{
    return value.userType() == qMetaTypeId<StreamPtr>();
}

QDataStream& operator<<(QDataStream& stream, const StreamPtr& pdfStream)
{
    // Both branches write the same layout, so a null pointer is read back as an empty stream, not
    // as null.
    if (pdfStream)
        pdfStream->serialize(stream);
    else
        Stream().serialize(stream);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, StreamPtr& pdfStream)
{
    if (!pdfStream)
        pdfStream = std::make_shared<Stream>();
    pdfStream->deserialize(stream);
    return stream;
}

} // namespace pdf
