#include "toolbox/qt/model/serializer/Xml.h"

#include "toolbox/error/Error.h"
#include "toolbox/qt/StorableText.h"
#include "toolbox/qt/model/serializer/ItemSource.h"

#include <QBuffer>
#include <QIODevice>
#include <QMetaType>
#include <QRegularExpression>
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

// Documents carrying a document type declaration are refused wherever it stands.
[[noreturn]] void refuseDtd(const QXmlStreamReader& reader)
{
    throwNotXml(QStringLiteral("document type declarations are not supported"), reader.lineNumber(),
                reader.columnNumber());
}

// Counts the start element the reader stands on into `depth`.
void enterElement(const QXmlStreamReader& reader, int& depth)
{
    if (++depth > Xml::maxNestingDepth) {
        throwNotXml(QStringLiteral("elements are nested deeper than %1 levels").arg(Xml::maxNestingDepth),
                    reader.lineNumber(), reader.columnNumber());
    }
}

// The reader stands on a start element; reads up to its end element, handing each child start
// element to `onStart` (which reads that child to its end). True when the element has child
// nodes: an element, a comment, a processing instruction or text other than white space.
template <typename OnStart>
bool readNodes(QXmlStreamReader& reader, int& depth, OnStart&& onStart)
{
    bool hasChildNodes = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            hasChildNodes = true;
            onStart();
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            return hasChildNodes;
        case QXmlStreamReader::Characters:
            if (!reader.isWhitespace() || reader.isCDATA())
                hasChildNodes = true;
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            hasChildNodes = true;
            break;
        case QXmlStreamReader::DTD:
            refuseDtd(reader);
        default:
            break;
        }
    }
    return hasChildNodes;
}

// A cell of a project's table as its user counts it: "row 2, column 3 of the table" for
// "table.items[1].items[2].value", "the name of column 3" for "table.columns.items[2].value";
// empty for any other path.
QString tableCellOf(const QString& path)
{
    static const QRegularExpression cell(QStringLiteral("(^|\\.)table\\.items\\[(\\d+)\\]\\.items\\[(\\d+)\\]"));
    static const QRegularExpression name(QStringLiteral("(^|\\.)table\\.columns\\.items\\[(\\d+)\\]"));
    const QRegularExpressionMatch c = cell.match(path);
    if (c.hasMatch())
        return QStringLiteral("row %1, column %2 of the table")
            .arg(c.captured(2).toLongLong() + 1)
            .arg(c.captured(3).toLongLong() + 1);
    const QRegularExpressionMatch n = name.match(path);
    if (n.hasMatch())
        return QStringLiteral("the name of column %1 of the table").arg(n.captured(2).toLongLong() + 1);
    return QString();
}

[[noreturn]] void throwUnsavable(qint64 limit)
{
    throw toolbox::error::exception(
        QStringLiteral("The document can not be read: written back, its XML would take more than the %1 bytes "
                       "that can be saved.")
            .arg(limit)
            .toStdString(),
        false);
}

[[noreturn]] void throwCannotSave(const QString& path, const QString& reason)
{
    const QString cell = tableCellOf(path);
    const QString where =
        cell.isEmpty() ? QStringLiteral("'%1'").arg(path) : QStringLiteral("'%1' (%2)").arg(path, cell);
    throw toolbox::error::exception(QStringLiteral("Cannot save %1: %2").arg(where, reason).toStdString(), false);
}

QString codePoint(uint code)
{
    return QStringLiteral("U+%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
}

// XML 1.0 allows only some characters, and a lone surrogate cannot be encoded as UTF-8 at all;
// either would give a file that does not load (or loads changed).
void checkText(const QString& text, const QString& path)
{
    const int i = toolbox::qt::firstUnstorable(text);
    if (i < 0)
        return;
    const QChar ch = text.at(i);
    if (ch.isSurrogate()) {
        throwCannotSave(path, QStringLiteral("its text holds an unpaired surrogate %1, which "
                                             "XML cannot store.")
                                  .arg(codePoint(ch.unicode())));
    }
    throwCannotSave(path, QStringLiteral("its text holds the character %1, which XML "
                                         "cannot store.")
                              .arg(codePoint(ch.unicode())));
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
// before any recursive tree walk sees it.
void checkWellFormed(const QByteArray& data)
{
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            enterElement(reader, depth);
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

// Counts what the writer gives, leaves out the line break it starts with (it writes no
// declaration), and passes it on in large pieces; past the size limit it takes nothing more.
class Xml::Sink : public QIODevice
{
public:
    Sink(QIODevice* target, qint64 limit)
        : target(target)
        , limit(limit)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        buffer.reserve(kPiece);
    }

    bool isSequential() const override { return true; }
    bool overflowed() const { return count > limit; }
    bool failed() const { return writeFailed; }
    qint64 written() const { return count; }

    bool flushAll()
    {
        if (!buffer.isEmpty() && !writeFailed) {
            writeFailed = target->write(buffer) != buffer.size();
            buffer.clear();
        }
        return !writeFailed;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (atStart && length > 0) {
            atStart = false;
            if (data[0] == '\n') {
                ++data;
                if (--length == 0)
                    return 1;
                const qint64 taken = writeData(data, length);
                return taken < 0 ? taken : taken + 1;
            }
        }
        count += length;
        if (overflowed() || writeFailed)
            return -1;
        buffer.append(data, int(length));
        if (buffer.size() >= kPiece && !flushAll())
            return -1;
        return length;
    }

private:
    static constexpr int kPiece = 1 << 20;
    QIODevice* target;
    qint64 limit;
    qint64 count = 0;
    QByteArray buffer;
    bool atStart = true;
    bool writeFailed = false;
};

Xml::Xml(VersionHandlerPtr handler)
    : ISerializer(std::move(handler))
{
}

struct Xml::ReadState
{
    int depth = 0;
    qint64 elements = 0;
    qint64 writtenBytes = 0;
};

qint64 Xml::writtenSize(const QChar* text, int size)
{
    qint64 bytes = 0;
    for (int i = 0; i < size; ++i) {
        const QChar ch = text[i];
        const ushort c = ch.unicode();
        switch (c) {
        case '"': bytes += 6; break;
        case '&': case '\n': case '\r': bytes += 5; break;
        case '<': case '>': case '\t': bytes += 4; break;
        default: bytes += c < 0x80 ? 1 : c < 0x800 || ch.isSurrogate() ? 2 : 3; break;
        }
    }
    return bytes;
}

// What the writer would write for the element the reader stands on, counted from below: its
// indentation, its name and its attributes escaped. A document whose written form would pass
// the size limit is refused as it is read, so that whatever loads also saves.
void Xml::countWritten(const QXmlStreamReader& reader, const QXmlStreamAttributes& attributes,
                       ReadState& state) const
{
    qint64 bytes = 4 * qint64(state.depth - 1) + 4;
    const QStringRef name = reader.qualifiedName();
    bytes += writtenSize(name.constData(), name.size());
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QStringRef value = attribute.value();
        bytes += writtenSize(value.constData(), value.size()) + 4 + attribute.qualifiedName().size();
    }
    state.writtenBytes += bytes;
    if (state.writtenBytes > m_sizeLimit)
        throwUnsavable(m_sizeLimit);
}

namespace {

// Bytes the map takes written as XML at `depth`, counted from below as countWritten counts:
// indentation, key and text leaves escaped.
qint64 leastWrittenSize(const QVariantMap& map, int depth, qint64 limit)
{
    qint64 bytes = 0;
    for (auto it = map.constBegin(); it != map.constEnd() && bytes <= limit; ++it) {
        bytes += 4 * qint64(depth) + 4 + Xml::writtenSize(it.key());
        const QVariant& value = it.value();
        switch (value.userType()) {
        case QMetaType::QString:
            bytes += Xml::writtenSize(*static_cast<const QString*>(value.constData()));
            break;
        case QMetaType::QVariantMap:
            bytes += leastWrittenSize(*static_cast<const QVariantMap*>(value.constData()), depth + 1, limit - bytes);
            break;
        case QMetaType::QVariantList:
            for (const QVariant& item : *static_cast<const QVariantList*>(value.constData())) {
                bytes += 4 * qint64(depth + 1) + 4;
                if (item.userType() == QMetaType::QVariantMap)
                    bytes += leastWrittenSize(*static_cast<const QVariantMap*>(item.constData()), depth + 2,
                                              limit - bytes);
                if (bytes > limit)
                    break;
            }
            break;
        default:
            break;
        }
    }
    return bytes;
}

} // namespace

void Xml::checkSavable(const QVariantMap& map, qint64 limit)
{
    if (leastWrittenSize(map, 1, limit) > limit)
        throwUnsavable(limit);
}

void Xml::countElement(qint64& count, bool writing) const
{
    if (writing && m_sink && m_sink->overflowed())
        throwTooLarge();
    if (++count <= m_elementLimit)
        return;
    const QString text = writing
        ? QStringLiteral("The document can not be saved: it holds more than %1 elements, more than can be read.")
        : QStringLiteral("The document can not be read: it holds more than %1 elements.");
    throw toolbox::error::exception(text.arg(m_elementLimit).toStdString(), false);
}

void Xml::throwTooLarge() const
{
    throw toolbox::error::exception(
        QStringLiteral("The document can not be saved: its XML takes more than %1 bytes, more than can be read.")
            .arg(m_sizeLimit)
            .toStdString(),
        false);
}

void Xml::checkRoom(const QString& text) const
{
    // The writer escapes a value whole before it writes it: a value past the limit is refused
    // before that copy is made.
    if (m_sink && m_sink->written() + writtenSize(text) > m_sizeLimit)
        throwTooLarge();
}

void Xml::countModel(const QString&, bool)
{
}

bool Xml::readsArray(const QString&, const QString&)
{
    return true;
}

void Xml::registerListReader(const QString& modelType, const QString& key,
                             std::function<ListReader()> factory)
{
    ListReaders& readers = listReaders();
    const std::lock_guard<std::mutex> lock(readers.mutex);
    readers.factories[{modelType, key}] = std::move(factory);
}

// The stream form of parseXml(loadXmlDocument()): an element "has child nodes" when it holds an
// element, a comment, a processing instruction or text other than white space, as in the DOM.
QVariantMap Xml::deserialize(QIODevice* device)
{
    if (!device)
        throw std::invalid_argument("Xml::deserialize needs a device.");

    QXmlStreamReader reader(device);
    reader.setNamespaceProcessing(false);
    ReadState state;
    QVariantMap map;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            state.depth = 1;
            countElement(state.elements, false);
            const QXmlStreamAttributes attributes = reader.attributes();
            if (attributes.hasAttribute(QStringLiteral("version")))
                map.insert(QStringLiteral("version"), attributes.value(QStringLiteral("version")).toString());
            readContent(reader, map, QString(), state);
            break;
        }
        case QXmlStreamReader::DTD:
            refuseDtd(reader);
        default:
            break;
        }
    }
    if (reader.hasError())
        throwNotXml(reader.errorString(), reader.lineNumber(), reader.columnNumber());
    return map;
}

// The reader stands on a start element; reads up to its end element. True when the element
// has child nodes.
bool Xml::readContent(QXmlStreamReader& reader, QVariantMap& map, const QString& modelType, ReadState& state)
{
    return readNodes(reader, state.depth, [&] { readChild(reader, map, modelType, state); });
}

void Xml::readChild(QXmlStreamReader& reader, QVariantMap& map, const QString& parentType, ReadState& state)
{
    enterElement(reader, state.depth);
    countElement(state.elements, false);
    const QString name = reader.qualifiedName().toString();
    const QXmlStreamAttributes attributes = reader.attributes();
    countWritten(reader, attributes, state);
    const QString typeText =
        attributes.hasAttribute(kType) ? attributes.value(kType).toString() : kUnknown;

    if (typeText == kList) {
        // A registered reader takes the items one by one; they are counted all the same.
        if (const ListReaderFactory factory = listReaderFor(parentType, name)) {
            ListReader listReader = factory();
            if (readItems(reader, [&](QVariantMap&& item) { listReader.add(item); }, state)) {
                map.insert(name, listReader.finish());
                return;
            }
        } else {
            QVariantList list;
            if (readItems(reader, [&](QVariantMap&& item) { list.append(std::move(item)); }, state)) {
                map.insert(name, list);
                return;
            }
        }
    } else {
        QVariantMap submap;
        if (readContent(reader, submap, typeText == kUnknown ? QString() : typeText, state)) {
            if (typeText != kUnknown) {
                countModel(typeText, false);
                submap.insert(kModelType, typeText);
            }
            map.insert(name, submap);
            return;
        }
    }
    if (attributes.isEmpty())
        return;
    const QString leafType = attributes.value(kType).toString();
    if (leafType == QLatin1String("QByteArray") && !readsArray(parentType, name))
        return;
    map.insert(name, leafValue(leafType, attributes.value(kValue).toString()));
}

// Hands each item's map to `take` as it is read.
bool Xml::readItems(QXmlStreamReader& reader, const std::function<void(QVariantMap&&)>& take,
                    ReadState& state)
{
    return readNodes(reader, state.depth, [&] {
        enterElement(reader, state.depth);
        countElement(state.elements, false);
        const QXmlStreamAttributes attributes = reader.attributes();
        countWritten(reader, attributes, state);
        const QString itemType = attributes.value(kType).toString();
        QVariantMap itemMap;
        const bool itemHasChildNodes = readContent(reader, itemMap, itemType, state);
        // An entry that was not a model is written as a bare element; it is no item.
        if (!itemHasChildNodes && attributes.isEmpty())
            return;
        if (itemType != kUnknown) {
            countModel(itemType, false);
            itemMap.insert(kModelType, itemType);
        }
        take(std::move(itemMap));
    });
}

void Xml::serialize(const QVariantMap& map, QIODevice* device)
{
    if (!device)
        throw std::invalid_argument("Xml::serialize needs a device.");

    QByteArray text;
    {
        QBuffer buffer(&text);
        buffer.open(QIODevice::WriteOnly);
        writeXml(map, &buffer);
    }
    if (device->write(text) != text.size()) {
        throw toolbox::error::exception(
            ("Writing the document failed: " + device->errorString()).toStdString(), false);
    }
}

void Xml::writeXml(const QVariantMap& map, QIODevice* device)
{
    if (!device)
        throw std::invalid_argument("Xml::writeXml needs a device.");

    Sink sink(device, m_sizeLimit);
    QXmlStreamWriter writer(&sink);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    struct forget
    {
        const Sink*& sink;
        ~forget() { sink = nullptr; }
    } forgetSink{m_sink};
    m_sink = &sink;
    m_elementsWritten = 0;
    countElement(m_elementsWritten, true);
    writer.writeStartElement(QStringLiteral("document"));
    writer.writeAttribute(QStringLiteral("version"),
                          QString::number(versionHandler()->currentVersion()));
    saveNodesAt(map, writer, QString(), 1);
    writer.writeEndElement();
    writer.writeEndDocument();
    sink.flushAll();
    if (sink.overflowed())
        throwTooLarge();
    if (sink.failed()) {
        throw toolbox::error::exception(
            ("Writing the document failed: " + device->errorString()).toStdString(), false);
    }
    if (writer.hasError())
        throw toolbox::error::exception("The document could not be encoded as XML.", false);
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
    // Most leaves are text; they need no look-up.
    if (typeText == QLatin1String("QString"))
        return value;
    const int type = QMetaType::type(typeText.toUtf8().constData());
    if (type == QMetaType::QByteArray)
        return decodeArray(valueText);
    if (type != QMetaType::UnknownType && type != QMetaType::QString && value.canConvert(type)) {
        QVariant converted = value;
        // A text the type rejects stays text, and so does one the writer would not write back
        // as it was (a char read from "65" writes "A"; a long has no text form at all): the
        // model reading it decides.
        QString written;
        if (converted.convert(type) && toText(converted, written) && written == valueText)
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
        countModel(text, true);
    }

    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QString& key = it.key();
        if (key == kModelType)
            continue;
        const QVariant& value = it.value();
        const QString keyPath = childPath(path, key);
        const int type = value.userType();

        if (type == QMetaType::QVariantMap) {
            countElement(m_elementsWritten, true);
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
            countElement(m_elementsWritten, true);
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
            countElement(m_elementsWritten, true);
            startElement(writer, key, keyPath, depth + 1);
            writeAttribute(writer, kType, QString::fromUtf8(QMetaType::typeName(type)), keyPath);
            checkRoom(text);
            writeAttribute(writer, kValue, text, keyPath);
            writer.writeEndElement();
        }
    }
}

// Each item, from a list or an item source, counts as an element, so a long list meets the
// same limits either way.
void Xml::saveListAt(int count, const std::function<QVariantMap(int)>& item, QXmlStreamWriter& writer,
                     const QString& key, const QString& keyPath, int depth)
{
    countElement(m_elementsWritten, true);
    startElement(writer, key, keyPath, depth + 1);
    writer.writeAttribute(kType, kList);
    for (int i = 0; i < count; ++i) {
        const QString itemPath = keyPath + QStringLiteral("[%1]").arg(i);
        countElement(m_elementsWritten, true);
        startElement(writer, QStringLiteral("item_%1").arg(i), itemPath, depth + 2);
        saveNodesAt(item(i), writer, itemPath, depth + 2);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

} // namespace toolbox::qt::model::serializer
