#include "FuzzSupport.h"

#include "toolbox/qt/BoundedVariantReader.h"

#include <QBuffer>
#include <QDataStream>
#include <QDebug>
#include <QDateTime>
#include <QTimeZone>
#include <QMetaType>

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The bounded reader against Qt's own: the first byte picks the depth limit, whether leaves are
// levels, the stream version and the byte order; the rest is the stream. Whatever the bounded
// reader accepts within its limit, Qt's reader reads to the same value, consuming the same bytes
// (duplicate keys aside: Qt keeps them all, the bounded reader the last, as lookups see it).
// A user type "Box" holds one value and is read as a nested type.

namespace {

using toolbox::qt::BoundedVariantReader;

struct Box
{
    QVariant value;
};

} // namespace

Q_DECLARE_METATYPE(Box)

namespace {

BoundedVariantReader::Rules g_rules;
int g_depth = 0;

QDataStream& operator<<(QDataStream& stream, const Box& box)
{
    return stream << box.value;
}

QDataStream& operator>>(QDataStream& stream, Box& box)
{
    BoundedVariantReader reader(stream, g_rules, g_depth);
    box.value = reader.readValue();
    return stream;
}

QVariant readBox(QDataStream& stream)
{
    Box box;
    stream >> box;
    return QVariant::fromValue(box);
}

// Qt's multi-valued maps as lookups see them: the latest value per key.
QVariant single(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QVariantMap out;
        for (const QString& key : map.uniqueKeys())
            out.insert(key, single(map.value(key)));
        return out;
    }
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        QVariantHash out;
        for (const QString& key : hash.uniqueKeys())
            out.insert(key, single(hash.value(key)));
        return out;
    }
    case QMetaType::QVariantList: {
        QVariantList out;
        for (const QVariant& entry : value.toList())
            out.append(single(entry));
        return out;
    }
    case QMetaType::QVariant: {
        const QVariant inner = single(*static_cast<const QVariant*>(value.constData()));
        return QVariant(QMetaType::QVariant, &inner);
    }
    default:
        if (value.userType() == qMetaTypeId<Box>())
            return QVariant::fromValue(Box{single(value.value<Box>().value)});
        return value;
    }
}

bool same(const QVariant& a, const QVariant& b);

bool sameLeaf(const QVariant& a, const QVariant& b)
{
    if (a.userType() == qMetaTypeId<Box>())
        return same(a.value<Box>().value, b.value<Box>().value);
    if (a.userType() == QMetaType::QDateTime) {
        // Qt's writer crashes on a date in a time zone unknown here.
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x.date() == y.date() && x.time() == y.time() && x.timeSpec() == y.timeSpec()
               && x.timeZone().id() == y.timeZone().id() && x.offsetFromUtc() == y.offsetFromUtc();
    }
    QByteArray x;
    QByteArray y;
    {
        QDataStream sx(&x, QIODevice::WriteOnly);
        QDataStream sy(&y, QIODevice::WriteOnly);
        sx << a;
        sy << b;
    }
    return x == y;
}

bool same(const QVariant& a, const QVariant& b)
{
    return fuzzsupport::sameVariant(a, b, sameLeaf);
}

void setUp(QDataStream& stream, std::uint8_t control)
{
    // The program reads Qt 5.15 streams only (the version is the reader's choice, never the
    // data's); Qt's readers of older formats crash on crafted dates and pixmaps.
    stream.setVersion(QDataStream::Qt_5_15);
    stream.setByteOrder((control & 0x40) ? QDataStream::LittleEndian : QDataStream::BigEndian);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::startGuiApplication(argc, argv);
    fuzzsupport::silenceQt();
    qRegisterMetaTypeStreamOperators<Box>("Box");
    g_rules.nestedTypes.insert(qMetaTypeId<Box>(), readBox);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t control = data[0];
    g_rules.maxDepth = 1 + (control & 0x0f) * 4;
    g_rules.leavesAreLevels = (control & 0x10) != 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));

    QBuffer bounded;
    bounded.setData(bytes);
    bounded.open(QIODevice::ReadOnly);
    QDataStream stream(&bounded);
    setUp(stream, control);
    g_depth = 0;
    BoundedVariantReader reader(stream, g_rules, g_depth);
    const bool asMap = (control & 0x80) != 0;
    const QVariant value = asMap ? QVariant(reader.readMap()) : reader.readValue();
    if (g_depth != 0) {
        std::fprintf(stderr, "BoundedVariantReaderFuzzer: depth not restored\n");
        __builtin_trap();
    }
    if (reader.tooDeep()) {
        if (stream.status() == QDataStream::Ok) {
            std::fprintf(stderr, "BoundedVariantReaderFuzzer: too deep but status Ok\n");
            __builtin_trap();
        }
        return 0;
    }
    if (stream.status() != QDataStream::Ok)
        return 0;

    // Qt's reader with no limit; inner boxes still read through the bounded reader, which now
    // counts boxes only and so stays within the limit too.
    QBuffer plain;
    plain.setData(bytes);
    plain.open(QIODevice::ReadOnly);
    QDataStream qtStream(&plain);
    setUp(qtStream, control);
    QVariant qtValue;
    if (asMap) {
        QVariantMap map;
        qtStream >> map;
        qtValue = map;
    } else {
        qtStream >> qtValue;
    }
    if (qtStream.status() != QDataStream::Ok) {
        std::fprintf(stderr, "BoundedVariantReaderFuzzer: Qt's reader fails where ours did not\n");
        __builtin_trap();
    }
    if (plain.pos() != bounded.pos()) {
        std::fprintf(stderr, "BoundedVariantReaderFuzzer: consumed %lld bytes, Qt %lld\n",
                     static_cast<long long>(bounded.pos()), static_cast<long long>(plain.pos()));
        __builtin_trap();
    }
    if (!same(value, single(qtValue))) {
        QString text;
        QDebug(&text) << value << "\n  Qt:\n" << qtValue;
        std::fprintf(stderr, "BoundedVariantReaderFuzzer: value differs from Qt's\n%s\n",
                     text.toLocal8Bit().constData());
        __builtin_trap();
    }
    return 0;
}
