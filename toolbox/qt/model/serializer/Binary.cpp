#include "toolbox/qt/model/serializer/Binary.h"

#include "toolbox/error/Error.h"
#include "toolbox/qt/BoundedVariantReader.h"

#include <QDataStream>
#include <QDateTime>
#include <QTimeZone>
#include <QIODevice>
#include <QMetaType>

#include <stdexcept>

namespace toolbox::qt::model::serializer {

namespace {

constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_5_15;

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
    // A stream may name a time zone this system does not know; Qt reads that as a date and
    // time without a zone, and its writer then crashes on the missing zone.
    if (type == QMetaType::QDateTime) {
        const QDateTime dateTime = value.toDateTime();
        if (dateTime.timeSpec() == Qt::TimeZone && !dateTime.timeZone().isValid())
            throwCannotSave(path, QStringLiteral("its date and time names an unknown time zone."));
    }
    QByteArray scratch;
    QDataStream stream(&scratch, QIODevice::WriteOnly);
    stream.setVersion(kStreamVersion);
    if (!QMetaType::save(stream, type, value.constData())) {
        throwCannotSave(path, QStringLiteral("the type '%1' cannot be written to a data stream.")
                                  .arg(QString::fromUtf8(value.typeName())));
    }
    // What the reader would refuse is not written: a document saved must read back.
    if (!toolbox::qt::modelLeafTypes().contains(type)) {
        throwCannotSave(path, QStringLiteral("the type '%1' is not a value that documents hold.")
                                  .arg(QString::fromUtf8(value.typeName())));
    }
}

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
    // Qt's reader would recurse without limit on a crafted stream. Only maps, lists and
    // variants holding variants are levels; the top map is level 1. Leaves are what models
    // hold: Qt's readers of other types (images, pixmaps, ...) trust stored sizes.
    const toolbox::qt::BoundedVariantReader::Rules rules{maxNestingDepth, false, {},
                                                         toolbox::qt::modelLeafTypes()};
    int depth = 0;
    toolbox::qt::BoundedVariantReader reader(stream, rules, depth);
    QVariantMap map = reader.readMap();
    if (reader.tooDeep())
        throwTooDeep();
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
