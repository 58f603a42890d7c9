#pragma once

#include <QByteArray>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>

class QDataStream;

namespace pdf {

/// A PDF stream: its bytes as stored (already encoded as the dictionary says) and its
/// dictionary of PDF values, keyed without the leading slash. In a QVariant it travels as a
/// `pdf::StreamPtr`.
class Stream
{
public:
    /// An empty stream with an empty dictionary (no "Length").
    Stream() = default;
    /// Copies both; the dictionary's "Length" is set to the data size, replacing any given one.
    Stream(const QByteArray& data, const QMap<QString, QVariant>& dictionary);
    virtual ~Stream() = default;
    Stream(const Stream&) = default;
    Stream& operator=(const Stream&) = default;

    const QByteArray& data() const { return m_data; }
    const QMap<QString, QVariant>& dictionary() const { return m_dictionary; }

    /// Dictionaries equal as PDF values (VariantUtils::areEqual) and identical bytes.
    bool operator==(const Stream& other) const;
    bool operator!=(const Stream& other) const { return !(*this == other); }

    /// Writes the dictionary in Qt's map form, then the data.
    void serialize(QDataStream& stream) const;
    /// Reads the dictionary (keeping the stored "Length") and the data. Stream errors stay on
    /// the stream's status.
    void deserialize(QDataStream& stream);

    static QVariant variant(const std::shared_ptr<Stream>& stream);
    /// True when the value holds a `pdf::StreamPtr`.
    static bool isStream(const QVariant& value);

private:
    QByteArray m_data;
    QMap<QString, QVariant> m_dictionary;
};

using StreamPtr = std::shared_ptr<Stream>;

/// A null pointer writes the form of an empty stream.
QDataStream& operator<<(QDataStream& stream, const StreamPtr& pdfStream);
/// Reads into the object the pointer holds; makes an empty stream when null.
QDataStream& operator>>(QDataStream& stream, StreamPtr& pdfStream);

} // namespace pdf

Q_DECLARE_METATYPE(pdf::StreamPtr)
