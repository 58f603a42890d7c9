#pragma once

#include "toolbox/qt/model/serializer/ISerializer.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QVariantList>

#include <functional>
#include <limits>

class QXmlStreamAttributes;
class QXmlStreamReader;
class QXmlStreamWriter;

namespace toolbox::qt::model::serializer {

// The model XML: a "document" element (attribute "version" = the handler's current version)
// whose children are the map's keys in ascending order. A submap is an element named by its
// key with its "model_type" as attribute "type"; a list is an element with type="QVariantList"
// holding "item_0", "item_1", ... ; a leaf is an empty element with the attributes "type" (the
// registered type name) and "value" (its text); an invalid value is value="null" without type.
// Written as UTF-8 without declaration, indented by 4, attributes in the order type, value.
//
// What is written always loads again: keys must be XML names, texts must hold only characters
// XML 1.0 allows, nesting is limited to maxNestingDepth elements and the element count to
// elementLimit(); otherwise serialize throws toolbox::error::exception and writes nothing.
// What is read saves back the same: a leaf takes its type only when the writer would write that
// value back as the text that was read; otherwise it stays text.
class Xml : public ISerializer
{
public:
    // Deepest element nesting written or read, the "document" element counting as 1.
    static constexpr int maxNestingDepth = 256;

    explicit Xml(VersionHandlerPtr handler);

    // Reads the device as a stream, without building a DOM tree, with the results of
    // loadXmlDocument followed by parseXml. Leaves are converted from text to their type where
    // the type system can and the value writes back as the same text; otherwise they stay text.
    // Converter and list reader exceptions pass through. Throws toolbox::error::exception for
    // text that is not well-formed XML, carries a document type declaration, nests deeper than
    // maxNestingDepth, holds more than elementLimit() elements or would pass sizeLimit() when
    // written back.
    QVariantMap deserialize(QIODevice* device) override;

    // Takes the items of one list as they are read, in place of a list of maps, for lists too
    // long to hold as maps. `add` gets each item's map as it would stand in the list; `finish`
    // gives the value stored under the list's key. Its items count towards elementLimit() and
    // are seen by countModel like any other.
    struct ListReader
    {
        std::function<void(const QVariantMap& item)> add;
        std::function<QVariant()> finish;
    };
    // From now on, deserialize reads the list `key` of every model of class `modelType` (its
    // "type" attribute) through a reader the factory makes per list. Process-wide; thread-safe.
    static void registerListReader(const QString& modelType, const QString& key,
                                   std::function<ListReader()> factory);
    // Builds the whole text first and writes it only when complete. Throws std::runtime_error
    // "Plain value '<key>' is not convertible to QString." for a "model_type" or a leaf without a
    // text form, toolbox::error::exception for content XML cannot carry or a failed write.
    void serialize(const QVariantMap& map, QIODevice* device) override;
    // The text of serialize written to `sink` as it is built, under the same checks; the size
    // limit is counted as it goes, and a text that passes it stops there. On a throw the sink
    // holds part of the text.
    void writeXml(const QVariantMap& map, QIODevice* sink);
    // Item sources are written as the lists they stand for, under the same limits.
    bool writesItemSources() const override;

    // Base64 text to bytes; the package form overrides both hooks to keep arrays as entries.
    virtual QByteArray decodeArray(const QString& text);
    virtual QString encodeArray(const QByteArray& bytes);

    // The DOM steps below read the same map as deserialize, without the element limit and the
    // hooks; deserialize does not use them.
    // Reads the whole device. Throws toolbox::error::exception (not fatal)
    // "Provided data does not represent XML document.\n<message>: <line>, <column>" for text that
    // is not well-formed XML or nests deeper than maxNestingDepth.
    QDomDocument loadXmlDocument(QIODevice* device);
    // The map of a loaded document: the root's "version" attribute as text under "version", then
    // its children (a child "version" replaces that entry with its typed value).
    QVariantMap parseXml(const QDomDocument& document);
    // Stores each child of `node` under its name (later children replace earlier ones). Throws
    // toolbox::error::exception when the tree nests deeper than maxNestingDepth.
    void extractNodes(const QDomNode& node, QVariantMap& map);
    // Writes the map's entries into the element the writer has open.
    void saveNodes(const QVariantMap& map, QXmlStreamWriter& writer);

    // Most elements a document may hold, "document" included; unlimited unless set.
    void setElementLimit(qint64 limit) { m_elementLimit = limit; }
    qint64 elementLimit() const { return m_elementLimit; }
    // Most bytes serialize writes; unlimited unless set. deserialize refuses a document whose
    // written form would take more (counted from below as it reads, escapes included), and
    // leaves the size of what it reads to the caller.
    void setSizeLimit(qint64 bytes) { m_sizeLimit = bytes; }
    qint64 sizeLimit() const { return m_sizeLimit; }

    // Refuses a map read in another form whose XML would pass `limit` bytes, counted from below
    // as deserialize counts, with the message deserialize gives.
    static void checkSavable(const QVariantMap& map, qint64 limit);
    // Bytes of the text as the writer writes it in an attribute value: UTF-8, escapes included.
    static qint64 writtenSize(const QChar* text, int size);
    static qint64 writtenSize(const QString& text) { return writtenSize(text.constData(), text.size()); }

protected:
    // Called for every model (a map with a "model_type") as it is written or read; may throw to
    // refuse the document. The base does nothing.
    virtual void countModel(const QString& modelType, bool writing);
    // Whether a byte-array leaf at `key` of a model of class `modelType` (empty for a map
    // without class) is read at all; a leaf refused here is left out of the map, undecoded.
    // The base reads every one.
    virtual bool readsArray(const QString& modelType, const QString& key);

private:
    struct ReadState;
    class Sink;

    void countElement(qint64& count, bool writing) const;
    void countWritten(const QXmlStreamReader& reader, const QXmlStreamAttributes& attributes,
                      ReadState& state) const;
    [[noreturn]] void throwTooLarge() const;
    void checkRoom(const QString& text) const;
    bool readContent(QXmlStreamReader& reader, QVariantMap& map, const QString& modelType,
                     ReadState& state);
    void readChild(QXmlStreamReader& reader, QVariantMap& map, const QString& parentType,
                   ReadState& state);
    bool readItems(QXmlStreamReader& reader, const std::function<void(QVariantMap&&)>& take,
                   ReadState& state);
    void extractNodesAt(const QDomNode& node, QVariantMap& map, int depth);
    QVariant leafValue(const QString& typeText, const QString& valueText);
    void saveNodesAt(const QVariantMap& map, QXmlStreamWriter& writer, const QString& path,
                     int depth);
    void saveListAt(int count, const std::function<QVariantMap(int)>& item, QXmlStreamWriter& writer,
                    const QString& key, const QString& keyPath, int depth);

    qint64 m_elementLimit = std::numeric_limits<qint64>::max();
    qint64 m_sizeLimit = std::numeric_limits<qint64>::max();
    qint64 m_elementsWritten = 0;
    const Sink* m_sink = nullptr;
};

} // namespace toolbox::qt::model::serializer
