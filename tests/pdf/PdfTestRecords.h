#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QString>

// Qt's data-stream encodings spelled out byte by byte, so that expected records do not depend on
// the code under test.
namespace pdftest {

inline QByteArray be32(quint32 v)
{
    return QByteArray::fromHex(QByteArray::number(v, 16).rightJustified(8, '0'));
}

inline QByteArray be16(quint16 v)
{
    return QByteArray::fromHex(QByteArray::number(v, 16).rightJustified(4, '0'));
}

inline QByteArray beDouble(double v)
{
    quint64 bits;
    static_assert(sizeof(bits) == sizeof(v), "IEEE double");
    memcpy(&bits, &v, sizeof(v));
    return QByteArray::fromHex(QByteArray::number(bits, 16).rightJustified(16, '0'));
}

inline QByteArray qtString(const QString& s)
{
    QByteArray b = be32(quint32(s.size() * 2));
    for (QChar c : s) {
        b.append(char(c.unicode() >> 8));
        b.append(char(c.unicode() & 0xff));
    }
    return b;
}

/// QVariant header of a registered user type: QVariant::UserType, not null, the type name.
inline QByteArray userTypeHeader(const char* typeName)
{
    QByteArray b = be32(1024);
    b.append(char(0));
    b += be32(quint32(qstrlen(typeName) + 1));
    b.append(typeName, int(qstrlen(typeName) + 1));
    return b;
}

inline QByteArray nameVariant(const QString& text)
{
    return userTypeHeader("pdf::NamePtr") + qtString(text);
}

/// A value nested depth times: the prefixes, then the leaf, then the suffixes closing each level.
inline QByteArray nestedVariant(const QByteArray& prefix, const QByteArray& leaf, const QByteArray& suffix, int depth)
{
    return prefix.repeated(depth) + leaf + suffix.repeated(depth);
}

/// Variant headers of the nesting kinds, each followed by where the nested value goes.
inline QByteArray listLevel()
{
    return be32(QMetaType::QVariantList) + char(0) + be32(1);
}

inline QByteArray referenceLevel()
{
    return userTypeHeader("pdf::ReferencePtr");
}

/// A stream whose dictionary's one entry "K" holds the nested value; its data follows it.
inline QByteArray streamLevel()
{
    return userTypeHeader("pdf::StreamPtr") + be32(1) + qtString("K");
}

inline QByteArray intVariant(qint32 v)
{
    return be32(QMetaType::Int) + char(0) + be32(quint32(v));
}

} // namespace pdftest
