#include "toolbox/MetaTypes.h"
#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/model/VersionHandler.h"
#include "toolbox/qt/model/serializer/Binary.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QTimeZone>
#include <QDebug>
#include <QGuiApplication>
#include <QMetaType>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <ostream>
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

bool same(const QVariant& a, const QVariant& b)
{
    if (a.userType() != b.userType())
        return false;
    switch (a.userType()) {
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap();
        const QVariantMap y = b.toMap();
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.constBegin(); it != x.constEnd(); ++it)
            if (!same(it.value(), y.value(it.key())))
                return false;
        return true;
    }
    case QMetaType::QVariantHash: {
        const QVariantHash x = a.toHash();
        const QVariantHash y = b.toHash();
        if (x.size() != y.size())
            return false;
        for (auto it = x.constBegin(); it != x.constEnd(); ++it)
            if (!y.contains(it.key()) || !same(it.value(), y.value(it.key())))
                return false;
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        if (x.size() != y.size())
            return false;
        for (int i = 0; i < x.size(); ++i)
            if (!same(x.at(i), y.at(i)))
                return false;
        return true;
    }
    case QMetaType::QVariant:
        return same(*static_cast<const QVariant*>(a.constData()),
                    *static_cast<const QVariant*>(b.constData()));
    case QMetaType::QDateTime: {
        // Qt writes an invalid date and time in a form that reads back invalid, not the same.
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        if (!x.isValid() || !y.isValid())
            return x.isValid() == y.isValid();
        // An offset of zero from UTC reads back as UTC: the same instant and offset.
        if (x.timeSpec() == Qt::OffsetFromUTC && x.offsetFromUtc() == 0 && y.timeSpec() == Qt::UTC)
            return x == y;
        return streamed(a) == streamed(b);
    }
    default:
        return streamed(a) == streamed(b);
    }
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

QVariantMap read(Binary& binary, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return binary.deserialize(&buffer);
}

// Qt's warnings and the log's error lines for rejected input would drown the fuzzer's output.
void silence()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static std::ostream nowhere(nullptr);
    toolbox::logger::instance().setConsoleStreams(&nowhere, &nowhere);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Streams may hold images and pixmaps, which need the GUI application the program has.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    toolbox::registerMetaTypes();
    silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Binary binary(std::make_shared<Handler>());
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<int>(size));

    QVariantMap first;
    try {
        first = read(binary, input);
    } catch (const toolbox::error::exception&) {
        return 0;
    } catch (const std::runtime_error&) {
        return 0;  // a length's stream operator refusing its text
    }

    QByteArray written;
    try {
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        binary.serialize(first, &buffer);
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
        again = read(binary, written);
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
