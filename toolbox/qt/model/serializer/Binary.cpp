#include "toolbox/qt/model/serializer/Binary.h"

#include "toolbox/error/Error.h"

#include <QDataStream>
#include <QIODevice>
#include <QMetaType>
#include <QtEndian>

#include <stdexcept>

namespace toolbox::qt::model::serializer {

namespace {

constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_5_15;
// How a variant of a type registered by name starts in the stream: id, null flag, name.
constexpr quint32 kStreamUserType = QMetaType::User;
// Type names of the containers are short; longer names are left to Qt.
constexpr int kLongestContainerName = 64;

[[noreturn]] void throwCannotSave(const QString& path, const QString& reason)
{
    throw toolbox::error::exception(
        QStringLiteral("Cannot save '%1': %2").arg(path, reason).toStdString(), false);
}

[[noreturn]] void throwTooDeep()
{
    throw toolbox::error::exception(
        QStringLiteral("Provided data nests deeper than %1 levels.")
            .arg(Binary::maxNestingDepth)
            .toStdString(),
        false);
}

bool isContainer(int type)
{
    return type == QMetaType::QVariantMap || type == QMetaType::QVariantList
           || type == QMetaType::QVariantHash;
}

// A variant whose value is itself a variant: Qt streams the inner one right after the header,
// so a chain of them nests like containers do.
bool isWrapper(int type)
{
    return type == QMetaType::QVariant;
}

QString childPath(const QString& path, const QString& key)
{
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

// Qt's own QVariant writer only warns when a type cannot be streamed and leaves a broken
// stream behind, so every leaf is tried before anything is written.
void checkStreamable(const QVariant& value, const QString& path, int depth)
{
    const int type = value.userType();
    if (isWrapper(type)) {
        if (depth + 1 > Binary::maxNestingDepth) {
            throwCannotSave(path, QStringLiteral("the data is nested deeper than %1 levels.")
                                      .arg(Binary::maxNestingDepth));
        }
        checkStreamable(*static_cast<const QVariant*>(value.constData()), path, depth + 1);
        return;
    }
    if (isContainer(type)) {
        if (depth + 1 > Binary::maxNestingDepth) {
            throwCannotSave(path, QStringLiteral("the data is nested deeper than %1 levels.")
                                      .arg(Binary::maxNestingDepth));
        }
        if (type == QMetaType::QVariantList) {
            const QVariantList list = value.toList();
            for (int i = 0; i < list.size(); ++i)
                checkStreamable(list.at(i), path + QStringLiteral("[%1]").arg(i), depth + 1);
        } else if (type == QMetaType::QVariantMap) {
            const QVariantMap map = value.toMap();
            for (auto it = map.constBegin(); it != map.constEnd(); ++it)
                checkStreamable(it.value(), childPath(path, it.key()), depth + 1);
        } else {
            const QVariantHash hash = value.toHash();
            for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
                checkStreamable(it.value(), childPath(path, it.key()), depth + 1);
        }
        return;
    }
    if (!value.isValid() || type == QMetaType::QString || type == QMetaType::QByteArray)
        return;
    QByteArray scratch;
    QDataStream stream(&scratch, QIODevice::WriteOnly);
    stream.setVersion(kStreamVersion);
    if (!QMetaType::save(stream, type, value.constData())) {
        throwCannotSave(path, QStringLiteral("the type '%1' cannot be written to a data stream.")
                                  .arg(QString::fromUtf8(value.typeName())));
    }
}

// Reads maps, lists and variants holding variants itself, so their nesting is counted; Qt's
// reader would recurse without limit on a crafted stream.
class Reader
{
public:
    Reader(QDataStream& stream, QIODevice* device)
        : stream(stream)
        , device(device)
    {
    }

    QVariantMap readMap(int depth) { return readKeyed<QVariantMap>(depth); }

private:
    // Maps and hashes share their stream form: a count, then key and value pairs.
    template <typename Container>
    Container readKeyed(int depth)
    {
        if (depth > Binary::maxNestingDepth)
            throwTooDeep();
        Container container;
        quint32 count = 0;
        stream >> count;
        for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            QString key;
            stream >> key;
            if (stream.status() != QDataStream::Ok)
                break;
            QVariant value = readValue(depth);
            if (stream.status() != QDataStream::Ok)
                break;
            container.insert(key, value);
        }
        if (stream.status() != QDataStream::Ok)
            container.clear();
        return container;
    }

    QVariantList readList(int depth)
    {
        if (depth > Binary::maxNestingDepth)
            throwTooDeep();
        // No reserve: the count is untrusted.
        QVariantList list;
        quint32 count = 0;
        stream >> count;
        for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            QVariant value = readValue(depth);
            if (stream.status() != QDataStream::Ok)
                break;
            list.append(value);
        }
        if (stream.status() != QDataStream::Ok)
            list.clear();
        return list;
    }

    QVariant readValue(int depth)
    {
        int headerSize = 0;
        const int type = peekContainerType(headerSize);
        if (type == QMetaType::UnknownType) {
            QVariant value;
            stream >> value;
            return value;
        }
        stream.skipRawData(headerSize);
        if (isWrapper(type)) {
            if (depth + 1 > Binary::maxNestingDepth)
                throwTooDeep();
            const QVariant inner = readValue(depth + 1);
            return QVariant(QMetaType::QVariant, &inner);
        }
        if (type == QMetaType::QVariantMap)
            return readMap(depth + 1);
        if (type == QMetaType::QVariantList)
            return readList(depth + 1);
        return readKeyed<QVariantHash>(depth + 1);
    }

    // The container or wrapper type the next variant holds, with the size of its header (id,
    // null flag and, for a type given by name, the name); UnknownType for every other value.
    int peekContainerType(int& headerSize)
    {
        const QByteArray head = device->peek(9);
        if (head.size() < 5)
            return QMetaType::UnknownType;
        const quint32 id = readNumber(head, 0);
        if (id != kStreamUserType) {
            headerSize = 5;
            return isNested(static_cast<int>(id)) ? static_cast<int>(id) : QMetaType::UnknownType;
        }
        if (head.size() < 9)
            return QMetaType::UnknownType;
        const quint32 nameSize = readNumber(head, 5);
        if (nameSize == 0 || nameSize > kLongestContainerName)
            return QMetaType::UnknownType;
        const QByteArray withName = device->peek(9 + static_cast<int>(nameSize));
        if (withName.size() < 9 + static_cast<int>(nameSize))
            return QMetaType::UnknownType;
        const QByteArray name = withName.mid(9, static_cast<int>(nameSize) - 1);
        const int type = QMetaType::type(name.constData());
        if (!isNested(type))
            return QMetaType::UnknownType;
        headerSize = 9 + static_cast<int>(nameSize);
        return type;
    }

    static bool isNested(int type) { return isContainer(type) || isWrapper(type); }

    quint32 readNumber(const QByteArray& bytes, int offset) const
    {
        const auto* data = reinterpret_cast<const uchar*>(bytes.constData()) + offset;
        return stream.byteOrder() == QDataStream::BigEndian ? qFromBigEndian<quint32>(data)
                                                            : qFromLittleEndian<quint32>(data);
    }

    QDataStream& stream;
    QIODevice* device;
};

} // namespace

Binary::Binary(VersionHandlerPtr handler)
    : ISerializer(std::move(handler))
{
}

QVariantMap Binary::deserialize(QIODevice* device)
{
    if (!device)
        throw std::invalid_argument("Binary::deserialize needs a device.");
    QDataStream stream(device);
    stream.setVersion(kStreamVersion);
    Reader reader(stream, device);
    QVariantMap map = reader.readMap(1);
    if (stream.status() != QDataStream::Ok)
        return {};
    return map;
}

void Binary::serialize(const QVariantMap& map, QIODevice* device)
{
    if (!device)
        throw std::invalid_argument("Binary::serialize needs a device.");
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        checkStreamable(it.value(), it.key(), 1);

    QDataStream stream(device);
    stream.setVersion(kStreamVersion);
    stream << map;
    if (stream.status() != QDataStream::Ok) {
        throw toolbox::error::exception(
            ("Writing the document failed: " + device->errorString()).toStdString(), false);
    }
}

} // namespace toolbox::qt::model::serializer
