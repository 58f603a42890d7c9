#include "toolbox/qt/model/serializer/Binary.h"

#include "SerializerTestSupport.h"
#include "toolbox/error/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QBrush>
#include <QDateTime>
#include <QColor>
#include <QEasingCurve>
#include <QImage>
#include <QFile>
#include <QRegion>
#include <QLinearGradient>
#include <QPalette>
#include <QPen>

#include <string>
#include <vector>

using toolbox::qt::model::serializer::Binary;
using namespace serializertest;

namespace {

struct NoStreamOperators
{
    int x = 0;
};

// Streamable, but no value that models keep.
struct ForeignValue
{
    qint32 x = 0;
};

QDataStream& operator<<(QDataStream& stream, const ForeignValue& value)
{
    return stream << value.x;
}

QDataStream& operator>>(QDataStream& stream, ForeignValue& value)
{
    return stream >> value.x;
}

} // namespace

Q_DECLARE_METATYPE(NoStreamOperators)
Q_DECLARE_METATYPE(ForeignValue)

namespace {

QByteArray save(const QVariantMap& map)
{
    Binary binary(makeHandler());
    return saveToBytes(binary, map);
}

QVariantMap read(const QByteArray& bytes)
{
    Binary binary(makeHandler());
    return deserializeBytes(binary, bytes);
}

// The error saving `map` gives, "no error" when it saves; a refused save writes nothing.
std::string saveError(const QVariantMap& map)
{
    Binary binary(makeHandler());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const std::string error = testsupport::errorOf([&] { binary.save(map, &buffer); });
    EXPECT_TRUE(buffer.data().isEmpty());
    return error;
}

// What follows each level's header: a one-entry map, a one-entry list, or nothing (a variant
// whose value is the next variant).
enum class Body { map, list, none };

// The stream of {"a": <nested>} where each level wraps the next in `header`, `levels` deep.
QByteArray nestedStream(int levels, const QByteArray& header, Body body)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint32(1) << QString("a");
    for (int i = 0; i < levels; ++i) {
        out.writeRawData(header.constData(), header.size());
        if (body == Body::list)
            out << quint32(1);
        else if (body == Body::map)
            out << quint32(1) << QString("a");
    }
    out << QVariant(1);
    return bytes;
}

QByteArray header(quint32 type)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << type << qint8(0);
    return bytes;
}

QByteArray namedHeader(const char* name)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint32(QMetaType::User) << qint8(0) << name;
    return bytes;
}

// Qt reads a date and time in a zone this system does not know as one without any zone, and
// its stream writer then dereferences the missing zone; saving such a map used to crash.
TEST(BinarySerializer, DateTimeInUnknownTimeZoneIsRefusedOnSave)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << quint32(1) << QString("when") << quint32(QMetaType::QDateTime) << qint8(0)
            << qint64(2460000) << quint32(0) << qint8(Qt::TimeZone) << QString("No/Such_Zone");
    }
    const QVariantMap map = read(bytes);
    ASSERT_EQ(map.value("when").userType(), int(QMetaType::QDateTime));

    Binary binary(makeHandler());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        binary.save(map, &buffer);
        ADD_FAILURE() << "no error";
    } catch (const toolbox::error::exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot save 'when': its date and time names an unknown time zone.");
    }
    EXPECT_TRUE(buffer.data().isEmpty());
}

// Qt sizes these lists by their stored count before reading an entry; a crafted count used to
// throw std::bad_alloc out of loading (or allocate gigabytes).
TEST(BinarySerializer, ListCountBeyondTheDataGivesAnEmptyMap)
{
    const QList<QPair<const char*, quint32>> types = {
        {"string list", quint32(QMetaType::QStringList)},
        {"byte array list", quint32(QMetaType::QByteArrayList)},
        {"polygon", quint32(QMetaType::QPolygon)},
        {"polygon of reals", quint32(QMetaType::QPolygonF)},
    };
    for (const auto& type : types) {
        for (const quint32 count : {0xFFFFFFFFu, 0x20000000u, 3u}) {
            SCOPED_TRACE(std::string(type.first) + ", count " + std::to_string(count));
            QByteArray bytes;
            {
                QDataStream out(&bytes, QIODevice::WriteOnly);
                out << quint32(1) << QString("list") << type.second << qint8(0) << count
                    << quint32(0);
            }
            EXPECT_TRUE(read(bytes).isEmpty());
        }
    }
}

QByteArray withCountReplaced(QByteArray bytes, const QByteArray& countAndNext)
{
    const int at = bytes.indexOf(countAndNext);
    EXPECT_GE(at, 0);
    if (at >= 0)
        bytes.replace(at, 4, QByteArray("\x7f\xff\xff\xff", 4));
    return bytes;
}

QByteArray mapHolding(const QVariant& value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << QVariantMap{{"v", value}};
    return bytes;
}

// Qt's readers of these crashed the program on crafted data: a pen's dash pattern and the
// gradient stops of a brush (also in a palette) are stored through unchecked allocations sized
// by the stream, and a text format reads the variants it holds with Qt's own, unbounded reader.
// A region replays stored operations; the kilobyte of region-ops.bin took seconds.
TEST(BinarySerializer, PensBrushesPalettesTextFormatsAndRegionsAreRefused)
{
    QFile regionFile(testsupport::dataPath("toolbox/region-ops.bin"));
    ASSERT_TRUE(regionFile.open(QIODevice::ReadOnly));

    QPen pen(Qt::red);
    pen.setDashPattern(QVector<qreal>(8, 1.5));
    QLinearGradient gradient(0, 0, 1, 1);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(0.5, Qt::green);
    gradient.setColorAt(1, Qt::blue);

    QPalette palette;
    palette.setBrush(QPalette::Window, QBrush(gradient));

    QByteArray deepFormat;
    {
        QDataStream out(&deepFormat, QIODevice::WriteOnly);
        out << quint32(1) << QString("v") << quint32(QMetaType::QTextFormat) << qint8(0)
            << qint32(1) << quint32(1) << qint32(0x100);
        for (int i = 0; i < 200000; ++i)
            out << quint32(QMetaType::QVariantList) << qint8(0) << quint32(1);
        out << QVariant(5);
    }

    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"pen with a huge dash count",
         withCountReplaced(mapHolding(pen),
                           QByteArray("\0\0\0\x08\x3f\xf8\0\0\0\0\0\0", 12))},
        {"brush with a huge stop count",
         withCountReplaced(mapHolding(QBrush(gradient)),
                           QByteArray("\0\0\0\x03\0\0\0\0\0\0\0\0\x01\xff\xff\xff\xff", 17))},
        {"palette holding a brush with a huge stop count",
         withCountReplaced(mapHolding(palette),
                           QByteArray("\0\0\0\x03\0\0\0\0\0\0\0\0\x01\xff\xff\xff\xff", 17))},
        {"text format nesting deep", deepFormat},
        {"region with crafted operations", regionFile.readAll()},
        {"plain region", mapHolding(QRegion(0, 0, 4, 4))},
        {"plain pen", mapHolding(QPen(Qt::red))},
        // Its stream form carries a raw function address that Qt would call to evaluate it.
        {"easing curve", mapHolding(QEasingCurve(QEasingCurve::InOutQuad))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(read(c.bytes).isEmpty());
    }
}

} // namespace

// Only what models hold is read: Qt's readers of other types decode whatever they are given
// (an image value is a whole PNG, decoded before anything could look at it).
TEST(BinarySerializer, LeavesModelsDoNotHoldAreRefused)
{
    registerTestTypes();
    qRegisterMetaTypeStreamOperators<ForeignValue>("ForeignValue");
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);

    const struct
    {
        const char* name;
        QVariant value;
    } cases[] = {
        {"image", image},
        {"colour", QColor(Qt::red)},
        {"string list", QStringList{"a", "b"}},
        {"rectangle", QRect(1, 2, 3, 4)},
        {"point", QPointF(1.5, 2)},
        {"character", QChar('x')},
        {"streamable user type", QVariant::fromValue(ForeignValue{7})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nor are they written: what saves must read back.
        EXPECT_EQ(saveError({{"root", QVariantMap{{"v", c.value}}}}),
                  "Cannot save 'root.v': the type '" + std::string(c.value.typeName()) +
                      "' is not a value that documents hold.");

        const QByteArray inRoot = mapHolding(QVariantMap{{"kind", QVariant::fromValue(Symbology::QRCode)},
                                                         {"v", c.value}});
        EXPECT_TRUE(read(mapHolding(c.value)).isEmpty());
        EXPECT_TRUE(read(inRoot).isEmpty());
        EXPECT_TRUE(read(mapHolding(QVariantList{1, c.value})).isEmpty());
    }
    // Beside them, the model's own leaves still read.
    const QVariantMap plain{{"kind", QVariant::fromValue(Symbology::QRCode)}, {"n", 2}, {"b", QByteArray("x")}};
    EXPECT_EQ(read(mapHolding(plain)).value("v").toMap(), plain);
}

TEST(BinarySerializer, WritesQtsMapStream)
{
    // count, then entries from the greatest key down: key as UTF-16, variant as id, null flag, value
    const QByteArray expected = QByteArray::fromHex("00000002"
                                                    "00000002" "0062" "0000000a" "00" "00000004" "0078" "0079"
                                                    "00000002" "0061" "00000002" "00" "00000001");
    EXPECT_EQ(save({{"a", 1}, {"b", "xy"}}).toHex(), expected.toHex());
}

TEST(BinarySerializer, DamagedStreamsGiveAnEmptyMap)
{
    registerTestTypes();
    const QByteArray whole = save(documentMap({{"model_type", "test::Root"},
                                               {"kind", QVariant::fromValue(Symbology::QRCode)},
                                               {"items", QVariantList{QVariantMap{{"a", "x"}}}}}));
    ASSERT_FALSE(read(whole).isEmpty());

    QByteArray unknownType;
    {
        QDataStream out(&unknownType, QIODevice::WriteOnly);
        out << quint32(1) << QString("a") << quint32(QMetaType::User) << qint8(0) << "no::Such";
        out << qint32(5);
    }
    QByteArray hugeList;
    {
        QDataStream out(&hugeList, QIODevice::WriteOnly);
        out << quint32(1) << QString("a") << quint32(QMetaType::QVariantList) << qint8(0) << quint32(0xFFFFFFFF);
    }
    struct Case { const char* name; QByteArray bytes; };
    const std::vector<Case> cases = {
        {"empty", QByteArray()},
        {"count only", whole.left(4)},
        {"cut in a key", whole.left(10)},
        {"cut half way", whole.left(whole.size() / 2)},
        {"last byte missing", whole.left(whole.size() - 1)},
        {"unknown type name", unknownType},
        {"list count without entries", hugeList},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(read(c.bytes).isEmpty());
    }
}

TEST(BinarySerializer, DeepNestingFailsCleanly)
{
    struct Case { const char* name; QByteArray bytes; };
    const std::vector<Case> cases = {
        {"maps", nestedStream(100000, header(QMetaType::QVariantMap), Body::map)},
        {"lists", nestedStream(100000, header(QMetaType::QVariantList), Body::list)},
        {"hashes", nestedStream(100000, header(QMetaType::QVariantHash), Body::map)},
        {"maps by type name", nestedStream(100000, namedHeader("QVariantMap"), Body::map)},
        {"lists by type name", nestedStream(100000, namedHeader("QVariantList"), Body::list)},
        {"variants in variants", nestedStream(100000, header(QMetaType::QVariant), Body::none)},
        {"variants in variants by type name", nestedStream(100000, namedHeader("QVariant"), Body::none)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read(c.bytes);
            ADD_FAILURE() << "no error";
        } catch (const toolbox::error::exception& e) {
            EXPECT_EQ(std::string(e.what()), "Provided data nests deeper than 256 levels.");
            EXPECT_FALSE(e.fatal);
        }
    }
    // At the limit it still reads.
    const QVariantMap atLimit = read(nestedStream(Binary::maxNestingDepth - 1, header(QMetaType::QVariantMap), Body::map));
    EXPECT_FALSE(atLimit.isEmpty());
}

TEST(BinarySerializer, VariantsHoldingVariantsRoundTripUpToTheLimit)
{
    // The value at `levels` wrappers deep, each wrapper a variant of type QVariant.
    const auto wrapped = [](int levels) {
        QVariant value(42);
        for (int i = 0; i < levels; ++i)
            value = QVariant(QMetaType::QVariant, &value);
        return value;
    };
    const auto unwrap = [](QVariant value) {
        int levels = 0;
        while (value.userType() == QMetaType::QVariant) {
            value = *static_cast<const QVariant*>(value.constData());
            ++levels;
        }
        return std::make_pair(levels, value);
    };
    const auto [shallowLevels, shallowLeaf] = unwrap(read(save({{"v", wrapped(2)}})).value("v"));
    EXPECT_EQ(shallowLevels, 2);
    EXPECT_EQ(shallowLeaf, QVariant(42));

    // The top map is level 1, so its value may be wrapped up to the limit less one.
    const auto [levels, leaf] = unwrap(read(save({{"v", wrapped(Binary::maxNestingDepth - 1)}})).value("v"));
    EXPECT_EQ(levels, Binary::maxNestingDepth - 1);
    EXPECT_EQ(leaf, QVariant(42));

    Binary binary(makeHandler());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_THROW(binary.save({{"v", wrapped(Binary::maxNestingDepth)}}, &buffer), toolbox::error::exception);
    EXPECT_TRUE(buffer.data().isEmpty());
}

TEST(BinarySerializer, NestingUpToTheLimitRoundTrips)
{
    QVariantMap map{{"leaf", 1}};
    for (int level = 2; level <= Binary::maxNestingDepth; ++level)
        map = QVariantMap{{"n", map}};
    EXPECT_EQ(read(save(map)), map);

    Binary binary(makeHandler());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_THROW(binary.save(QVariantMap{{"n", map}}, &buffer), toolbox::error::exception);
    EXPECT_TRUE(buffer.data().isEmpty());
}

TEST(BinarySerializer, RefusesValuesWithoutStreamOperators)
{
    qRegisterMetaType<NoStreamOperators>("NoStreamOperators");
    struct Case { const char* name; QVariantMap map; std::string error; };
    const std::vector<Case> cases = {
        {"registered type without operators",
         {{"root", QVariantMap{{"v", QVariant::fromValue(NoStreamOperators{})}}}},
         "Cannot save 'root.v': the type 'NoStreamOperators' cannot be written to a data stream."},
        {"object pointer in a list",
         {{"root", QVariantMap{{"items", QVariantList{1, QVariant::fromValue<QObject*>(nullptr)}}}}},
         "Cannot save 'root.items[1]': the type 'QObject*' cannot be written to a data stream."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(saveError(c.map), c.error);
    }
}
