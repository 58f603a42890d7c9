#include "toolbox/qt/model/serializer/Xml.h"

#include "toolbox/error/Error.h"
#include "toolbox/qt/model/serializer/ItemSource.h"

#include <QIODevice>
#include <QMetaType>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace toolbox::qt::model::serializer {

namespace {

const QString kModelType = QStringLiteral("model_type");
const QString kType = QStringLiteral("type");
const QString kValue = QStringLiteral("value");
const QString kNull = QStringLiteral("null");
const QString kList = QStringLiteral("QVariantList");
const QString kUnknown = QStringLiteral("unknown");

[[noreturn]] void throwNotXml(const QString& message, qint64 line, qint64 column)
{
    const QString text = QStringLiteral("Provided data does not represent XML document.\n%1: %2, %3")
                             .arg(message)
                             .arg(line)
                             .arg(column);
    throw toolbox::error::exception(text.toStdString(), false);
}

[[noreturn]] void throwCannotSave(const QString& path, const QString& reason)
{
    throw toolbox::error::exception(
        QStringLiteral("Cannot save '%1': %2").arg(path, reason).toStdString(), false);
}

QString codePoint(uint code)
{
    return QStringLiteral("U+%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
}

bool isXmlChar(uint c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
           || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// XML 1.0 allows only some characters, and a lone surrogate cannot be encoded as UTF-8 at all;
// either would give a file that does not load (or loads changed).
void checkText(const QString& text, const QString& path)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (ch.isSurrogate()) {
            throwCannotSave(path, QStringLiteral("its text holds an unpaired surrogate %1, which "
                                                 "XML cannot store.")
                                      .arg(codePoint(ch.unicode())));
        }
        if (!isXmlChar(ch.unicode())) {
            throwCannotSave(path, QStringLiteral("its text holds the character %1, which XML "
                                                 "cannot store.")
                                      .arg(codePoint(ch.unicode())));
        }
    }
}

// A key must come back from loading as the same element name. Plain ASCII names pass every
// reader; any other name is put through the two readers loading uses (the well-formedness check
// and the DOM parser), so the writer refuses exactly the names that would not load.
bool isPlainAsciiName(const QString& name)
{
    const ushort first = name.at(0).unicode();
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '_'))
        return false;
    for (QChar ch : name) {
        const ushort c = ch.unicode();
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'
              || c == '-' || c == '.'))
            return false;
    }
    return true;
}

bool loadsAsElementName(const QString& name)
{
    const QString text = QLatin1Char('<') + name + QStringLiteral("/>");
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        return false;
    QDomDocument document;
    if (!document.setContent(text.toUtf8(), false))
        return false;
    return document.documentElement().nodeName() == name;
}

bool isXmlName(const QString& name)
{
    if (name.isEmpty())
        return false;
    return isPlainAsciiName(name) || loadsAsElementName(name);
}

QString childPath(const QString& path, const QString& key)
{
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

void startElement(QXmlStreamWriter& writer, const QString& key, const QString& path, int depth)
{
    if (!isXmlName(key))
        throwCannotSave(path, QStringLiteral("the key is not a valid XML element name."));
    if (depth > Xml::maxNestingDepth) {
        throwCannotSave(path, QStringLiteral("the data is nested deeper than %1 levels.")
                                  .arg(Xml::maxNestingDepth));
    }
    writer.writeStartElement(key);
}

void writeAttribute(QXmlStreamWriter& writer, const QString& name, const QString& text,
                    const QString& path)
{
    checkText(text, path);
    writer.writeAttribute(name, text);
}

// The type system's text for a value; false when it has none.
bool toText(const QVariant& value, QString& text)
{
    if (value.userType() == QMetaType::QString) {
        text = value.toString();
        return true;
    }
    if (!value.canConvert<QString>())
        return false;
    QVariant converted = value;
    if (!converted.convert(QMetaType::QString))
        return false;
    text = converted.toString();
    return true;
}

// Tracks element depth while checking the text is well-formed, so a crafted file is refused
// before any recursive walk sees it.
void checkWellFormed(QXmlStreamReader& reader)
{
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > Xml::maxNestingDepth) {
                throwNotXml(QStringLiteral("elements are nested deeper than %1 levels")
                                .arg(Xml::maxNestingDepth),
                            reader.lineNumber(), reader.columnNumber());
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        throwNotXml(reader.errorString(), reader.lineNumber(), reader.columnNumber());
}

void checkWellFormed(const QByteArray& data)
{
    QXmlStreamReader reader(data);
    checkWellFormed(reader);
}

// Whether the token the reader is at would be a child node of the element in the document tree,
// which drops text of white space only.
bool isChildNode(const QXmlStreamReader& reader)
{
    switch (reader.tokenType()) {
    case QXmlStreamReader::Characters:
        return reader.isCDATA() || !reader.isWhitespace();
    case QXmlStreamReader::Comment:
    case QXmlStreamReader::ProcessingInstruction:
    case QXmlStreamReader::EntityReference:
        return true;
    default:
        return false;
    }
}

using ListReaderFactory = std::function<Xml::ListReader()>;

struct ListReaders
{
    std::mutex mutex;
    std::map<std::pair<QString, QString>, ListReaderFactory> factories;
};

ListReaders& listReaders()
{
    static ListReaders readers;
    return readers;
}

ListReaderFactory listReaderFor(const QString& modelType, const QString& key)
{
    ListReaders& readers = listReaders();
    const std::lock_guard<std::mutex> lock(readers.mutex);
    if (readers.factories.empty())
        return {};
    const auto it = readers.factories.find({modelType, key});
    return it == readers.factories.end() ? ListReaderFactory() : it->second;
}

} // namespace

Xml::Xml(VersionHandlerPtr handler)
    : ISerializer(std::move(handler))
{
}

QVariantMap Xml::deserialize(QIODevice* device)
{
    if (!device)
        throw std::invalid_argument("Xml::deserialize needs a device.");

    // Two passes over the text: the check, then the reading. A device that can seek is read
    // twice rather than copied.
    QByteArray data;
    const bool rewind = !device->isSequential();
    const qint64 start = rewind ? device->pos() : 0;
    if (rewind) {
        QXmlStreamReader check(device);
        checkWellFormed(check);
        if (!device->seek(start))
            throw toolbox::error::exception("The document could not be read twice.", false);
    } else {
        data = device->readAll();
        checkWellFormed(data);
    }

    QVariantMap map;
    const auto readDocument = [&](QXmlStreamReader& reader) {
        reader.setNamespaceProcessing(false);
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes attributes = reader.attributes();
            if (attributes.hasAttribute(QStringLiteral("version")))
                map.insert(QStringLiteral("version"), attributes.value(QStringLiteral("version")).toString());
            const QString rootType =
                attributes.hasAttribute(kType) ? attributes.value(kType).toString() : kUnknown;
            readChildren(reader, map, rootType);
            break;
        }
        if (reader.hasError())
            throwNotXml(reader.errorString(), reader.lineNumber(), reader.columnNumber());
    };
    if (rewind) {
        QXmlStreamReader reader(device);
        readDocument(reader);
    } else {
        QXmlStreamReader reader(data);
        readDocument(reader);
    }
    return map;
}

void Xml::registerListReader(const QString& modelType, const QString& key,
                             std::function<ListReader()> factory)
{
    ListReaders& readers = listReaders();
    const std::lock_guard<std::mutex> lock(readers.mutex);
    readers.factories[{modelType, key}] = std::move(factory);
}

// The reader has just entered an element; reads its content up to its end into `map`, as
// extractNodesAt does with the element's tree. True when the element had child nodes.
bool Xml::readChildren(QXmlStreamReader& reader, QVariantMap& map, const QString& ownerType)
{
    bool hasChildren = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            return hasChildren;
        if (token == QXmlStreamReader::StartElement) {
            hasChildren = true;
            readEntry(reader, map, ownerType);
        } else if (isChildNode(reader)) {
            hasChildren = true;
        }
    }
    return hasChildren;
}

// The reader is at the start of a child element of a model of class `ownerType`; reads the
// element whole into `map` under its name.
void Xml::readEntry(QXmlStreamReader& reader, QVariantMap& map, const QString& ownerType)
{
    const QString name = reader.qualifiedName().toString();
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString typeText = attributes.hasAttribute(kType) ? attributes.value(kType).toString() : kUnknown;
    bool hasChildren = false;
    if (typeText == kList) {
        if (const ListReaderFactory factory = listReaderFor(ownerType, name)) {
            ListReader listReader = factory();
            hasChildren = readListItems(reader, [&](QVariantMap&& item) { listReader.add(item); });
            if (hasChildren) {
                map.insert(name, listReader.finish());
                return;
            }
        } else {
            QVariantList list;
            hasChildren = readListItems(reader, [&](QVariantMap&& item) { list.append(std::move(item)); });
            if (hasChildren) {
                map.insert(name, list);
                return;
            }
        }
    } else {
        QVariantMap submap;
        hasChildren = readChildren(reader, submap, typeText);
        if (hasChildren) {
            if (typeText != kUnknown)
                submap.insert(kModelType, typeText);
            map.insert(name, submap);
            return;
        }
    }
    if (!attributes.isEmpty())
        map.insert(name, leafValue(attributes.value(kType).toString(), attributes.value(kValue).toString()));
}

// The reader has just entered a list element; hands each item's map to `take` and reads up to
// the list's end. True when the list element had child nodes.
bool Xml::readListItems(QXmlStreamReader& reader, const std::function<void(QVariantMap&&)>& take)
{
    bool hasChildren = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            return hasChildren;
        if (token != QXmlStreamReader::StartElement) {
            hasChildren = hasChildren || isChildNode(reader);
            continue;
        }
        hasChildren = true;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString itemType = attributes.value(kType).toString();
        QVariantMap item;
        // An entry that was not a model is written as a bare element; it is no item.
        if (!readChildren(reader, item, itemType) && attributes.isEmpty())
            continue;
        if (itemType != kUnknown)
            item.insert(kModelType, itemType);
        take(std::move(item));
    }
    return hasChildren;
}

void Xml::serialize(const QVariantMap& map, QIODevice* device)
{
    if (!device)
        throw std::invalid_argument("Xml::serialize needs a device.");

    QByteArray text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartElement(QStringLiteral("document"));
    writer.writeAttribute(QStringLiteral("version"),
                          QString::number(versionHandler()->currentVersion()));
    saveNodesAt(map, writer, QString(), 1);
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError())
        throw toolbox::error::exception("The document could not be encoded as XML.", false);

    // Without a declaration the writer still starts with a line break.
    if (text.startsWith('\n'))
        text.remove(0, 1);

    if (device->write(text) != text.size()) {
        throw toolbox::error::exception(
            ("Writing the document failed: " + device->errorString()).toStdString(), false);
    }
}

bool Xml::writesItemSources() const
{
    return true;
}

QByteArray Xml::decodeArray(const QString& text)
{
    return QByteArray::fromBase64(text.toLocal8Bit());
}

QString Xml::encodeArray(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QDomDocument Xml::loadXmlDocument(QIODevice* device)
{
    if (!device)
        throw std::invalid_argument("Xml::loadXmlDocument needs a device.");

    const QByteArray data = device->readAll();
    checkWellFormed(data);

    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(data, false, &message, &line, &column))
        throwNotXml(message, line, column);
    return document;
}

QVariantMap Xml::parseXml(const QDomDocument& document)
{
    QVariantMap map;
    const QDomElement root = document.documentElement();
    if (root.hasAttribute(QStringLiteral("version")))
        map.insert(QStringLiteral("version"), root.attribute(QStringLiteral("version")));
    extractNodes(root, map);
    return map;
}

void Xml::extractNodes(const QDomNode& node, QVariantMap& map)
{
    extractNodesAt(node, map, 1);
}

void Xml::extractNodesAt(const QDomNode& node, QVariantMap& map, int depth)
{
    // Documents not read by loadXmlDocument have not had their depth checked.
    if (depth > maxNestingDepth) {
        const int line = node.lineNumber();
        const int column = node.columnNumber();
        throwNotXml(QStringLiteral("elements are nested deeper than %1 levels").arg(maxNestingDepth),
                    line, column);
    }

    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QDomElement element = child.toElement();
        if (child.hasChildNodes()) {
            const QString typeText = element.attribute(kType, kUnknown);
            if (typeText == kList) {
                QVariantList list;
                for (QDomNode item = child.firstChild(); !item.isNull();
                     item = item.nextSibling()) {
                    // An entry that was not a model is written as a bare element; it and
                    // stray text or comments are no items.
                    if (!item.hasChildNodes() && !item.hasAttributes())
                        continue;
                    const QString itemType = item.toElement().attribute(kType);
                    QVariantMap itemMap;
                    extractNodesAt(item, itemMap, depth + 2);
                    if (itemType != kUnknown)
                        itemMap.insert(kModelType, itemType);
                    list.append(itemMap);
                }
                map.insert(child.nodeName(), list);
            } else {
                QVariantMap submap;
                extractNodesAt(child, submap, depth + 1);
                if (typeText != kUnknown)
                    submap.insert(kModelType, typeText);
                map.insert(child.nodeName(), submap);
            }
        } else if (child.hasAttributes()) {
            map.insert(child.nodeName(),
                       leafValue(element.attribute(kType), element.attribute(kValue)));
        }
    }
}

QVariant Xml::leafValue(const QString& typeText, const QString& valueText)
{
    if (typeText.isEmpty() && valueText == kNull)
        return QVariant();

    QVariant value(valueText);
    const int type = QMetaType::type(typeText.toUtf8().constData());
    if (type == QMetaType::QByteArray)
        return decodeArray(valueText);
    if (type != QMetaType::UnknownType && type != QMetaType::QString && value.canConvert(type)) {
        QVariant converted = value;
        // A text the type rejects stays text; the model reading it decides.
        if (converted.convert(type))
            return converted;
    }
    return value;
}

void Xml::saveNodes(const QVariantMap& map, QXmlStreamWriter& writer)
{
    saveNodesAt(map, writer, QString(), 1);
}

void Xml::saveNodesAt(const QVariantMap& map, QXmlStreamWriter& writer, const QString& path,
                      int depth)
{
    // Attributes must precede the children, whatever the key order.
    const auto modelType = map.constFind(kModelType);
    if (modelType != map.constEnd()) {
        QString text;
        if (!toText(modelType.value(), text))
            throw std::runtime_error("Plain value 'model_type' is not convertible to QString.");
        writeAttribute(writer, kType, text, childPath(path, kModelType));
    }

    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QString& key = it.key();
        if (key == kModelType)
            continue;
        const QVariant& value = it.value();
        const QString keyPath = childPath(path, key);
        const int type = value.userType();

        if (type == QMetaType::QVariantMap) {
            startElement(writer, key, keyPath, depth + 1);
            saveNodesAt(value.toMap(), writer, keyPath, depth + 1);
            writer.writeEndElement();
        } else if (type == QMetaType::QVariantList) {
            const QVariantList list = value.toList();
            saveListAt(list.size(), [&](int i) {
                const QVariant& entry = list.at(i);
                return entry.userType() == QMetaType::QVariantMap ? entry.toMap() : QVariantMap();
            }, writer, key, keyPath, depth);
        } else if (type == qMetaTypeId<ItemSourcePtr>()) {
            const ItemSourcePtr source = value.value<ItemSourcePtr>();
            saveListAt(source ? source->count() : 0, [&](int i) { return source->item(i); }, writer, key,
                       keyPath, depth);
        } else if (!value.isValid()) {
            startElement(writer, key, keyPath, depth + 1);
            writer.writeAttribute(kValue, kNull);
            writer.writeEndElement();
        } else {
            QString text;
            if (type == QMetaType::QByteArray) {
                text = encodeArray(value.toByteArray());
            } else if (!toText(value, text)) {
                throw std::runtime_error(
                    ("Plain value '" + keyPath + "' is not convertible to QString.").toStdString());
            }
            startElement(writer, key, keyPath, depth + 1);
            writeAttribute(writer, kType, QString::fromUtf8(QMetaType::typeName(type)), keyPath);
            writeAttribute(writer, kValue, text, keyPath);
            writer.writeEndElement();
        }
    }
}

void Xml::saveListAt(int count, const std::function<QVariantMap(int)>& item, QXmlStreamWriter& writer,
                     const QString& key, const QString& keyPath, int depth)
{
    startElement(writer, key, keyPath, depth + 1);
    writer.writeAttribute(kType, kList);
    for (int i = 0; i < count; ++i) {
        const QString itemPath = keyPath + QStringLiteral("[%1]").arg(i);
        startElement(writer, QStringLiteral("item_%1").arg(i), itemPath, depth + 2);
        saveNodesAt(item(i), writer, itemPath, depth + 2);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

} // namespace toolbox::qt::model::serializer
