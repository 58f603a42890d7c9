#include "app/runtime/ElementClipboard.h"

#include "toolbox/qt/BoundedVariantReader.h"
#include "toolbox/qt/StorableText.h"

#include <QClipboard>
#include <QDataStream>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

const QString elementClipboardMimeType = QStringLiteral("stubcraft/clipboard");
const QString elementClassNameKey = QStringLiteral("$$$METACLASSNAME$$$");

namespace {

// An element map is a flat attribute map; a little nesting room covers values that hold lists.
constexpr int maxClipboardDepth = 16;

const QString modelTypeKey = QStringLiteral("model_type");

// Every model nested in the map, at any depth, names one of the classes an element holds; its
// top model names the element's own class, if any.
bool onlyOwnClasses(const QVariant& value, const QString& ownClass)
{
    switch (value.userType()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        const auto type = map.constFind(modelTypeKey);
        if (type != map.constEnd()) {
            if (type->userType() != QMetaType::QString)
                return false;
            const QString name = type->toString();
            if (ownClass.isEmpty() ? !pasteableNestedClasses().contains(name) : name != ownClass)
                return false;
        }
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            if (it.key() != modelTypeKey && !onlyOwnClasses(it.value(), QString()))
                return false;
        return true;
    }
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        if (hash.contains(modelTypeKey))
            return false;
        for (const QVariant& entry : hash)
            if (!onlyOwnClasses(entry, QString()))
                return false;
        return true;
    }
    case QMetaType::QVariantList:
        for (const QVariant& entry : value.toList())
            if (!onlyOwnClasses(entry, QString()))
                return false;
        return true;
    case QMetaType::QVariant:
        return onlyOwnClasses(*static_cast<const QVariant*>(value.constData()), QString());
    default:
        return true;
    }
}

void prepare(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_5_6);
    stream.setByteOrder(QDataStream::LittleEndian);
}

} // namespace

const QStringList& pasteableElementClasses()
{
    static const QStringList classes = {
        QStringLiteral("app::model::TextElement"),
        QStringLiteral("app::model::BarcodeElement"),
        QStringLiteral("app::model::ImageElement"),
    };
    return classes;
}

const QStringList& pasteableNestedClasses()
{
    static const QStringList classes = {QStringLiteral("app::model::UniVector2")};
    return classes;
}

QByteArray elementClipboardBytes(const QVariantMap& map)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    prepare(stream);
    stream << map;
    return bytes;
}

QVariantMap elementFromClipboardBytes(const QByteArray& bytes)
{
    QDataStream stream(bytes);
    prepare(stream);
    // Only what element maps hold is read at all: any program may put bytes here, and Qt's
    // readers of other types (a PNG in an image value, say) decode before any check could run.
    const toolbox::qt::BoundedVariantReader::Rules rules{maxClipboardDepth, false, {},
                                                         toolbox::qt::modelLeafTypes()};
    int depth = 0;
    QVariantMap map;
    try {
        toolbox::qt::BoundedVariantReader reader(stream, rules, depth);
        map = reader.readMap();
    } catch (const std::exception&) {
        // A registered stream operator refused the bytes.
        return {};
    }
    if (stream.status() != QDataStream::Ok)
        return {};
    const QVariant className = map.value(elementClassNameKey);
    if (className.type() != QVariant::String
        || !pasteableElementClasses().contains(className.toString())) {
        return {};
    }
    // A paste must never build what a save would refuse, nor a model of a foreign class.
    if (!toolbox::qt::isStorableDeep(map) || !onlyOwnClasses(map, className.toString()))
        return {};
    return map;
}

void copyElementToClipboard(const QVariantMap& map)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(elementClipboardMimeType, elementClipboardBytes(map));
    QGuiApplication::clipboard()->setMimeData(data.release(), QClipboard::Clipboard);
}

QVariantMap elementFromClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasFormat(elementClipboardMimeType))
        return {};
    return elementFromClipboardBytes(data->data(elementClipboardMimeType));
}

bool clipboardHasElement()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data && data->hasFormat(elementClipboardMimeType);
}
