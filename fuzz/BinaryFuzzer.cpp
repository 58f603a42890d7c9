#include "FuzzSupport.h"

#include "toolbox/MetaTypes.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/model/VersionHandler.h"
#include "toolbox/qt/model/serializer/Binary.h"

#include <QDataStream>
#include <QDateTime>
#include <QTimeZone>
#include <QDebug>
#include <QMetaType>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

// Any bytes either fail to read with a clean exception or give a map that the writer stores and
// the reader reads back the same. Leaves are compared by their stream form, so that values
// without comparators (and NaN) compare too.

namespace {

using toolbox::qt::model::VersionHandler;
using toolbox::qt::model::serializer::Binary;

class Handler : public VersionHandler
{
public:
    int documentVersion(const QVariantMap&) const override { return 1; }
    int currentVersion() const override { return 1; }
};

QByteArray streamed(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << value;
    return bytes;
}

bool sameLeaf(const QVariant& a, const QVariant& b)
{
    if (a.userType() == QMetaType::QDateTime) {
        // Qt writes an invalid date and time in a form that reads back invalid, not the same.
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        if (!x.isValid() || !y.isValid())
            return x.isValid() == y.isValid();
        // An offset of zero from UTC reads back as UTC: the same instant and offset.
        if (x.timeSpec() == Qt::OffsetFromUTC && x.offsetFromUtc() == 0 && y.timeSpec() == Qt::UTC)
            return x == y;
    }
    return streamed(a) == streamed(b);
}

bool same(const QVariant& a, const QVariant& b)
{
    return fuzzsupport::sameVariant(a, b, sameLeaf);
}

bool hasDateInUnknownZone(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QVariantMap:
        for (const QVariant& entry : value.toMap())
            if (hasDateInUnknownZone(entry))
                return true;
        return false;
    case QMetaType::QVariantHash:
        for (const QVariant& entry : value.toHash())
            if (hasDateInUnknownZone(entry))
                return true;
        return false;
    case QMetaType::QVariantList:
        for (const QVariant& entry : value.toList())
            if (hasDateInUnknownZone(entry))
                return true;
        return false;
    case QMetaType::QVariant:
        return hasDateInUnknownZone(*static_cast<const QVariant*>(value.constData()));
    case QMetaType::QDateTime:
        return value.toDateTime().timeSpec() == Qt::TimeZone
               && !value.toDateTime().timeZone().isValid();
    default:
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::startGuiApplication(argc, argv);
    toolbox::registerMetaTypes();
    fuzzsupport::silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Binary binary(std::make_shared<Handler>());
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<int>(size));

    QVariantMap first;
    try {
        first = fuzzsupport::read(binary, input);
    } catch (const toolbox::error::exception&) {
        return 0;
    } catch (const std::runtime_error&) {
        return 0;  // a length's stream operator refusing its text
    }

    QByteArray written;
    try {
        written = fuzzsupport::written(binary, first);
    } catch (const toolbox::error::exception& error) {
        // Qt reads a date in a time zone unknown here but cannot write it back. (The message
        // itself may be cut short by a zero character in a key.)
        if (hasDateInUnknownZone(QVariant(first)))
            return 0;
        std::fprintf(stderr, "BinaryFuzzer: what was read cannot be written: %s\n", error.what());
        __builtin_trap();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "BinaryFuzzer: what was read cannot be written: %s\n", error.what());
        __builtin_trap();
    }

    QVariantMap again;
    try {
        again = fuzzsupport::read(binary, written);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "BinaryFuzzer: what was written does not read: %s\n", error.what());
        __builtin_trap();
    }
    if (!same(QVariant(first), QVariant(again))) {
        QString text;
        QDebug(&text) << first << "\n  became\n" << again;
        std::fprintf(stderr, "BinaryFuzzer: what was written reads back different\n%s\n",
                     text.toLocal8Bit().constData());
        __builtin_trap();
    }
    return 0;
}
