#pragma once

#include "toolbox/logger/Logger.h"
#include "toolbox/qt/model/serializer/ISerializer.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaType>
#include <QVariant>
#include <QtGlobal>

#include <ostream>

namespace fuzzsupport {

// Inputs may hold images and pixmaps, which need the GUI application the program has; no
// display is at hand while fuzzing. Qt sees libFuzzer's own arguments, as the program sees its
// own, and may take out those it knows.
inline void startGuiApplication(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
}

// Never destroyed, so that nothing still running at exit finds the application gone; and
// libFuzzer's arguments stay out of Qt's reach.
inline void startLastingGuiApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzzer";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

inline void startCoreApplication(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
}

// Qt's warnings for rejected input would drown the fuzzer's output.
inline void silenceQt()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

// The log's error lines for rejected input would drown it as well.
inline void silence()
{
    silenceQt();
    static std::ostream nowhere(nullptr);
    toolbox::logger::instance().setConsoleStreams(&nowhere, &nowhere);
}

// Containers compare entry by entry, so that `leaf` decides for every value without a
// comparator of its own (and for NaN) wherever it sits. A map's keys compare in order, a
// hash's order is left out, since it depends on how the hash was filled.
template <typename Leaf>
bool sameVariant(const QVariant& a, const QVariant& b, const Leaf& leaf)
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
            if (!sameVariant(it.value(), y.value(it.key()), leaf))
                return false;
        return true;
    }
    case QMetaType::QVariantHash: {
        const QVariantHash x = a.toHash();
        const QVariantHash y = b.toHash();
        if (x.size() != y.size())
            return false;
        for (auto it = x.constBegin(); it != x.constEnd(); ++it)
            if (!y.contains(it.key()) || !sameVariant(it.value(), y.value(it.key()), leaf))
                return false;
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        if (x.size() != y.size())
            return false;
        for (int i = 0; i < x.size(); ++i)
            if (!sameVariant(x.at(i), y.at(i), leaf))
                return false;
        return true;
    }
    case QMetaType::QVariant:
        return sameVariant(*static_cast<const QVariant*>(a.constData()),
                           *static_cast<const QVariant*>(b.constData()), leaf);
    default:
        return leaf(a, b);
    }
}

inline QVariantMap read(toolbox::qt::model::serializer::ISerializer& serializer,
                        const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return serializer.deserialize(&buffer);
}

inline QByteArray written(toolbox::qt::model::serializer::ISerializer& serializer,
                          const QVariantMap& map)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    serializer.serialize(map, &buffer);
    return bytes;
}

} // namespace fuzzsupport
