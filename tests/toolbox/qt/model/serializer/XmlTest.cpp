#include "toolbox/qt/model/serializer/Xml.h"

#include "SerializerTestSupport.h"
#include "support/TestSupport.h"
#include "toolbox/error/Error.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDomDocument>
#include <QLocale>
#include <QSizeF>

#include <limits>
#include <string>
#include <vector>

using toolbox::qt::model::serializer::Xml;
using namespace serializertest;

namespace {

QByteArray save(const QVariantMap& map, int version = 7)
{
    Xml xml(makeHandler(version));
    return saveToBytes(xml, map);
}

QVariantMap read(const QByteArray& text)
{
    Xml xml(makeHandler());
    return deserializeBytes(xml, text);
}

// The message of what serialize throws, with the bytes it left on the device.
std::string saveError(const QVariantMap& map, QByteArray* written = nullptr)
{
    Xml xml(makeHandler());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        xml.save(map, &buffer);
    } catch (const std::exception& e) {
        if (written)
            *written = buffer.data();
        return e.what();
    }
    return "no error";
}

std::string readError(const QByteArray& text)
{
    try {
        read(text);
    } catch (const toolbox::error::exception& e) {
        EXPECT_FALSE(e.fatal);
        return e.what();
    }
    return "no error";
}

const std::string kNotXml = "Provided data does not represent XML document.\n";

} // namespace

TEST(XmlSerializer, WritesTheDocumentStructure)
{
    registerTestTypes();
    const QVariantMap root{
        {"model_type", "test::Root"},
        {"count", 28},
        {"name", QString::fromUtf8("Ä <b> & \"c\"")},
        {"ratio", 0.5},
        {"flag", false},
        {"absent", QVariant()},
        {"data", QByteArray("hi")},
        {"kind", QVariant::fromValue(Symbology::Code128)},
        {"items", QVariantList{QVariantMap{{"model_type", "test::Item"}, {"size", 1.5}}, 5}},
        {"empty", QVariantList()},
        {"options", QVariantMap{{"visible", true}}},
    };
    const QByteArray expected = QString::fromUtf8(R"(<document version="7">
    <root type="test::Root">
        <absent value="null"/>
        <count type="int" value="28"/>
        <data type="QByteArray" value="aGk="/>
        <empty type="QVariantList"/>
        <flag type="bool" value="false"/>
        <items type="QVariantList">
            <item_0 type="test::Item">
                <size type="double" value="1.5"/>
            </item_0>
            <item_1/>
        </items>
        <kind type="serializertest::Symbology::eType" value="Code128"/>
        <name type="QString" value="Ä &lt;b&gt; &amp; &quot;c&quot;"/>
        <options>
            <visible type="bool" value="true"/>
        </options>
        <ratio type="double" value="0.5"/>
    </root>
    <type type="QString" value="test::Document"/>
    <version type="int" value="7"/>
</document>
)").toUtf8();
    EXPECT_EQ(QString::fromUtf8(save(documentMap(root))), QString::fromUtf8(expected));
}

TEST(XmlSerializer, NumbersIgnoreTheUserLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QByteArray text = save({{"ratio", 1234.5}});
    QLocale::setDefault(previous);
    EXPECT_TRUE(text.contains(R"(<ratio type="double" value="1234.5"/>)")) << text.constData();
}

TEST(XmlSerializer, ReadsLeavesContainersAndVersions)
{
    registerTestTypes();
    struct Case { const char* name; const char* xml; QVariantMap expected; };
    const std::vector<Case> cases = {
        {"attributes in either order",
         R"(<document><a value="3" type="int"/><b type="int" value="4"/></document>)",
         {{"a", 3}, {"b", 4}}},
        {"root version alone is text", R"(<document version="9"><a type="int" value="1"/></document>)",
         {{"version", "9"}, {"a", 1}}},
        {"child version replaces the attribute",
         R"(<document version="9"><version type="int" value="10"/></document>)", {{"version", 10}}},
        {"null without type is absent, with a type it is text",
         R"(<document><a value="null"/><b type="QString" value="null"/><c type="int" value="null"/><d value="NULL"/></document>)",
         {{"a", QVariant()}, {"b", "null"}, {"c", "null"}, {"d", "NULL"}}},
        {"unknown or empty type names keep the text",
         R"(<document><a type="no::Such" value="x"/><b type="" value="7"/><c value="8"/></document>)",
         {{"a", "x"}, {"b", "7"}, {"c", "8"}}},
        {"text the type rejects stays text", R"(<document><a type="int" value="abc"/></document>)",
         {{"a", "abc"}}},
        {"enumerations by name",
         R"(<document><k type="serializertest::Symbology::eType" value="QRCode"/></document>)",
         {{"k", QVariant::fromValue(Symbology::QRCode)}}},
        {"byte arrays through base64", R"(<document><d type="QByteArray" value="AAH/"/></document>)",
         {{"d", QByteArray("\x00\x01\xff", 3)}}},
        {"containers with and without type",
         R"(<document><m type="test::M"><a type="int" value="1"/></m><n><b type="int" value="2"/></n></document>)",
         {{"m", QVariantMap{{"model_type", "test::M"}, {"a", 1}}}, {"n", QVariantMap{{"b", 2}}}}},
        {"list items whatever their names; an item without type gets an empty class; bare items are skipped",
         R"(<document><l type="QVariantList"><x type="test::I"><a type="int" value="1"/></x><item_9><b type="int" value="2"/></item_9><item_2/><item_3 type="test::E"/></l></document>)",
         {{"l", QVariantList{QVariantMap{{"model_type", "test::I"}, {"a", 1}},
                             QVariantMap{{"model_type", ""}, {"b", 2}}, QVariantMap{{"model_type", "test::E"}}}}}},
        {"an empty list reads as empty text", R"(<document><l type="QVariantList"/></document>)",
         {{"l", ""}}},
        {"later elements replace earlier ones",
         R"(<document><a type="int" value="1"/><a type="int" value="2"/></document>)", {{"a", 2}}},
        {"elements with neither children nor attributes, comments and text are skipped",
         R"(<document><!-- c --><a/>text<b type="int" value="1"/></document>)", {{"b", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.xml), c.expected);
    }
}

TEST(XmlSerializer, MalformedXmlNamesLineAndColumn)
{
    struct Case { const char* name; QByteArray xml; std::string detail; };
    const std::vector<Case> cases = {
        {"tag mismatch", "<document>\n  <b></c>\n</document>", "Opening and ending tag mismatch.: 2, 9"},
        {"empty input", "", "Premature end of document.: 1, 0"},
        {"unclosed", "<document>\n<a type=\"int\" value=\"1\"/>\n", "Premature end of document.: 3, 0"},
        {"second root", "<a/>\n<b/>", "Extra content at end of document.: 2, 4"},
        {"undeclared entity", "<a>\n &nope;</a>", "Entity 'nope' not declared.: 2, 7"},
        {"repeated attribute", "<a x='1' x='2'/>", "Attribute 'x' redefined.: 1, 16"},
        {"character XML forbids", QByteArray("<a v='\x01'/>"), "Unexpected ''.: 1, 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readError(c.xml), kNotXml + c.detail);
    }
}

TEST(XmlSerializer, DeepNestingFailsCleanly)
{
    const int levels = 100000;
    const QByteArray deep = QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
    EXPECT_EQ(readError(deep), kNotXml + "elements are nested deeper than 256 levels: 1, 771");

    // A tree built in memory is walked with the same limit.
    QDomDocument document;
    QDomElement parent = document.createElement("document");
    document.appendChild(parent);
    for (int i = 0; i < 300; ++i) {
        QDomElement child = document.createElement("n");
        parent.appendChild(child);
        parent = child;
    }
    parent.setAttribute("value", "1");
    Xml xml(makeHandler());
    EXPECT_THROW(xml.parseXml(document), toolbox::error::exception);
}

namespace {

// A document map whose deepest element sits at `depth` ("document" is 1, "root" 2).
QVariantMap nestedTo(int depth)
{
    QVariantMap inner{{"leaf", 1}};
    for (int level = depth - 1; level > 2; --level)
        inner = QVariantMap{{"n", inner}};
    return {{"root", inner}};
}

} // namespace

TEST(XmlSerializer, NestingUpToTheLimitRoundTrips)
{
    const QVariantMap map = nestedTo(Xml::maxNestingDepth);
    QVariantMap expected = map;
    expected.insert("version", "7");
    EXPECT_EQ(read(save(map)), expected);

    QByteArray written;
    const std::string error = saveError(nestedTo(Xml::maxNestingDepth + 1), &written);
    EXPECT_EQ(error.rfind("Cannot save 'root.n.n.", 0), 0u) << error;
    EXPECT_NE(error.find(".leaf': the data is nested deeper than 256 levels."), std::string::npos) << error;
    EXPECT_TRUE(written.isEmpty());
}

TEST(XmlSerializer, RefusesTextXmlCannotCarry)
{
    struct Case { const char* name; QVariantMap root; std::string error; };
    auto text = [](const QString& s) { return QVariantMap{{"text", s}}; };
    const std::vector<Case> cases = {
        {"U+FFFE", text(QString("a") + QChar(0xFFFE)),
         "Cannot save 'root.text': its text holds the character U+FFFE, which XML cannot store."},
        {"U+FFFF", text(QString(QChar(0xFFFF))),
         "Cannot save 'root.text': its text holds the character U+FFFF, which XML cannot store."},
        {"NUL", text(QString(QChar(0))),
         "Cannot save 'root.text': its text holds the character U+0000, which XML cannot store."},
        {"control character", text(QString("x") + QChar(0x0B)),
         "Cannot save 'root.text': its text holds the character U+000B, which XML cannot store."},
        {"escape", text(QString(QChar(0x1B))),
         "Cannot save 'root.text': its text holds the character U+001B, which XML cannot store."},
        {"lone high surrogate at the end", text(QString("ab") + QChar(0xD800)),
         "Cannot save 'root.text': its text holds an unpaired surrogate U+D800, which XML cannot store."},
        {"lone low surrogate", text(QString(QChar(0xDC01)) + "x"),
         "Cannot save 'root.text': its text holds an unpaired surrogate U+DC01, which XML cannot store."},
        {"surrogates in the wrong order", text(QString(QChar(0xDC00)) + QChar(0xD800)),
         "Cannot save 'root.text': its text holds an unpaired surrogate U+DC00, which XML cannot store."},
        {"inside a list item",
         {{"items", QVariantList{QVariantMap{{"t", "ok"}}, QVariantMap{{"t", QString(QChar(0xFFFF))}}}}},
         "Cannot save 'root.items[1].t': its text holds the character U+FFFF, which XML cannot store."},
        {"in a class name", {{"model_type", QString(QChar(0xFFFE))}},
         "Cannot save 'root.model_type': its text holds the character U+FFFE, which XML cannot store."},
        {"key with a blank", {{"a b", 1}}, "Cannot save 'root.a b': the key is not a valid XML element name."},
        {"key starting with a digit", {{"1x", 1}}, "Cannot save 'root.1x': the key is not a valid XML element name."},
        {"empty key", {{"", 1}}, "Cannot save 'root.': the key is not a valid XML element name."},
        {"key with markup", {{"a<b", QVariantMap()}}, "Cannot save 'root.a<b': the key is not a valid XML element name."},
        // Letters of newer Unicode tables, and colons beyond one prefix, fail the loader's check.
        {"key with a ligature letter", {{QString::fromUtf8("aĲ"), 1}},
         "Cannot save 'root.aĲ': the key is not a valid XML element name."},
        {"key with a letter number", {{QString::fromUtf8("Ⅰ"), 1}},
         "Cannot save 'root.Ⅰ': the key is not a valid XML element name."},
        {"key that is a colon", {{":", 1}}, "Cannot save 'root.:': the key is not a valid XML element name."},
        {"key ending in a colon", {{"a:", 1}}, "Cannot save 'root.a:': the key is not a valid XML element name."},
        {"key with two colons", {{"a:b:c", 1}}, "Cannot save 'root.a:b:c': the key is not a valid XML element name."},
        {"leaf without text form", {{"size", QSizeF(1, 2)}}, "Plain value 'root.size' is not convertible to QString."},
        {"class name without text form", {{"model_type", QSizeF(1, 2)}},
         "Plain value 'model_type' is not convertible to QString."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray written = "untouched";
        EXPECT_EQ(saveError({{"root", c.root}}, &written), c.error);
        EXPECT_TRUE(written.isEmpty()) << "the device got " << written.size() << " bytes";
    }
}

TEST(XmlSerializer, TextAtTheEdgesOfWhatXmlCarriesRoundTrips)
{
    const std::vector<QString> texts = {
        "",
        "  leading and trailing  ",
        "tab\tnew line\ncarriage return\r\nend",
        QString::fromUtf8("é€😀 \u2028 \u0085"),
        QString("last before surrogates ") + QChar(0xD7FF) + " first after " + QChar(0xE000) +
            " last " + QChar(0xFFFD),
        "<![CDATA[ ]]> &amp; &#1; '\"",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QVariantMap map{{"root", QVariantMap{{"model_type", text}, {"t", text}}}};
        const QVariantMap back = read(save(map)).value("root").toMap();
        EXPECT_EQ(back.value("t").toString(), text);
        EXPECT_EQ(back.value("model_type").toString(), text);
    }
    // U+02BC is a modifier letter: a valid first character of an XML 1.0 name that
    // the writer once refused although the loader reads it.
    for (const QString& key : {QString::fromUtf8("größe"), QString("x-1.y"), QString("_a"),
                              QString::fromUtf8("名前"), QString("ns:key"), QString::fromUtf8("\u02BCa")}) {
        SCOPED_TRACE(key.toStdString());
        const QVariantMap map{{"root", QVariantMap{{key, 1}}}};
        EXPECT_EQ(read(save(map)).value("root").toMap().value(key), QVariant(1));
    }
}

TEST(XmlSerializer, ByteArrayHooksApplyAtEveryDepth)
{
    // The package form keeps arrays elsewhere and writes their names.
    class Named : public Xml
    {
    public:
        using Xml::Xml;
        QString encodeArray(const QByteArray& bytes) override
        {
            stored << bytes;
            return QString("blob_%1.dat").arg(stored.size() - 1);
        }
        QByteArray decodeArray(const QString& text) override
        {
            return stored.value(text.mid(5, text.indexOf('.') - 5).toInt());
        }
        QList<QByteArray> stored;
    };
    const QVariantMap map{{"root", QVariantMap{{"items", QVariantList{QVariantMap{{"b", QByteArray("deep")}}}},
                                               {"a", QByteArray("top")}}}};
    Named xml(makeHandler());
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    xml.save(map, &buffer);
    EXPECT_TRUE(buffer.data().contains(R"(<a type="QByteArray" value="blob_0.dat"/>)"));
    EXPECT_TRUE(buffer.data().contains(R"(<b type="QByteArray" value="blob_1.dat"/>)"));
    buffer.seek(0);
    const QVariantMap back = xml.deserialize(&buffer);
    EXPECT_EQ(back.value("root").toMap().value("a"), QVariant(QByteArray("top")));
    EXPECT_EQ(back.value("root").toMap().value("items").toList().value(0).toMap().value("b"),
              QVariant(QByteArray("deep")));
}

// A leaf takes its type only when the writer would write the value back as the text that was
// read; otherwise it stays text. Either way what is read saves and reads again unchanged.
TEST(XmlSerializer, LeavesKeepTheirTypeOnlyWhenTheyWriteBackAsRead)
{
    registerTestTypes();
    constexpr int anyType = -1;
    struct Case
    {
        const char* type;
        const char* value;
        int readsAs;
    };
    const std::vector<Case> cases = {
        {"char", "65", QMetaType::QString},
        {"char", "A", anyType},
        {"uchar", "65", QMetaType::QString},
        {"long", "5", QMetaType::QString},
        {"ulong", "5", QMetaType::QString},
        {"short", "7", anyType},
        {"QVariantMap", "x", QMetaType::QString},
        {"QVariantList", "", QMetaType::QString},
        {"int", "007", QMetaType::QString},
        {"int", "7", QMetaType::Int},
        {"double", "1e3", QMetaType::QString},
        {"double", "0.25", QMetaType::Double},
        {"bool", "1", QMetaType::QString},
        {"bool", "true", QMetaType::Bool},
        {"qlonglong", "-9000000000", QMetaType::LongLong},
        {"serializertest::Symbology::eType", "QRCode", qMetaTypeId<Symbology::eType>()},
        {"serializertest::Symbology::eType", "3", QMetaType::QString},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        const QByteArray text = QByteArray("<document><root><a type=\"") + c.type + "\" value=\"" + c.value
                                + "\"/></root></document>";
        const QVariantMap first = read(text);
        const QVariant leaf = first.value("root").toMap().value("a");
        if (c.readsAs != anyType) {
            EXPECT_EQ(leaf.userType(), c.readsAs) << leaf.typeName();
        }
        EXPECT_EQ(saveError(first), "no error");
        const QByteArray saved = save(first);
        EXPECT_TRUE(saved.contains(QByteArray("value=\"") + c.value + "\"")) << saved.toStdString();
        EXPECT_EQ(read(saved).value("root"), first.value("root"));
    }
}

// The writer refuses what a reader with the same limits would refuse, and writes nothing then.
TEST(XmlSerializer, ElementAndSizeLimitsHoldForWriterAndReader)
{
    QVariantMap leaves;
    for (int i = 0; i < 5; ++i)
        leaves.insert(QStringLiteral("k%1").arg(i), i);
    const QVariantMap map{{"root", leaves}};
    const QByteArray text = save(map);
    const qint64 elements = 1 + 1 + 5;  // document, root and the leaves

    struct Case
    {
        const char* name;
        qint64 elementLimit;
        qint64 sizeLimit;
        std::string saveError;
        std::string readError;
    };
    const qint64 unlimited = std::numeric_limits<qint64>::max();
    const std::vector<Case> cases = {
        {"at both limits", elements, text.size(), "no error", "no error"},
        {"an element over", elements - 1, unlimited,
         "The document can not be saved: it holds more than 6 elements, more than can be read.",
         "The document can not be read: it holds more than 6 elements."},
        {"a byte over", unlimited, text.size() - 1, "The document can not be saved: its XML takes ", "no error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Xml xml(makeHandler(7));
        xml.setElementLimit(c.elementLimit);
        xml.setSizeLimit(c.sizeLimit);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const std::string error = testsupport::errorOf([&] { xml.save(map, &buffer); });
        EXPECT_EQ(error.rfind(c.saveError, 0), 0u) << error;
        if (c.saveError != "no error") {
            EXPECT_TRUE(buffer.data().isEmpty());
        } else {
            EXPECT_EQ(buffer.data(), text);
        }
        EXPECT_EQ(testsupport::errorOf([&] { deserializeBytes(xml, text); }), c.readError);
    }
}

// Hooks see every model as it is written and read, and may leave byte arrays unread.
TEST(XmlSerializer, HooksCountModelsAndChooseTheArraysRead)
{
    class Watching : public Xml
    {
    public:
        using Xml::Xml;
        QStringList seen;
        QStringList decoded;

    protected:
        void countModel(const QString& modelType, bool writing) override
        {
            seen << (writing ? "w:" : "r:") + modelType;
        }
        bool readsArray(const QString& modelType, const QString& key) override
        {
            return modelType == "test::M" && key == "keep";
        }
        QByteArray decodeArray(const QString& text) override
        {
            decoded << text;
            return Xml::decodeArray(text);
        }
    };
    const QVariantMap map{{"root", QVariantMap{{"model_type", "test::M"},
                                               {"keep", QByteArray("k")},
                                               {"drop", QByteArray("d")},
                                               {"list", QVariantList{QVariantMap{{"model_type", "test::I"},
                                                                                 {"keep", QByteArray("i")}}}}}}};
    Watching xml(makeHandler());
    const QVariantMap back = deserializeBytes(xml, saveToBytes(xml, map));
    EXPECT_EQ(xml.seen, (QStringList{"w:test::M", "w:test::I", "r:test::I", "r:test::M"}));
    EXPECT_EQ(xml.decoded, QStringList{"aw=="});
    const QVariantMap root = back.value("root").toMap();
    EXPECT_EQ(root.value("keep"), QVariant(QByteArray("k")));
    EXPECT_FALSE(root.contains("drop"));
    EXPECT_FALSE(root.value("list").toList().value(0).toMap().contains("keep"));
}

// Reading as a stream gives the map the DOM steps give.
TEST(XmlSerializer, StreamReadingMatchesTheDomSteps)
{
    registerTestTypes();
    const std::vector<QByteArray> texts = {
        R"(<document version="3"><a type="int" value="1"/><version type="int" value="4"/></document>)",
        "<document><m type=\"t::M\">\n    <a type=\"int\" value=\"1\"/>\n</m><blank type=\"t::B\">   \n</blank></document>",
        R"(<document><c type="t::C"><!-- only a comment --></c><d type="t::D"><![CDATA[ ]]></d><e>text</e></document>)",
        R"(<document><p type="t::P"><?pi data?></p><l type="QVariantList"> <i/> <j type="t::J"/><k><x type="int" value="2"/></k></l></document>)",
        R"(<document><n type="QVariantList"><!-- c --></n><o type="int" value="5">x</o><ns:q ns:type="int" value="1"/></document>)",
    };
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.toStdString());
        Xml xml(makeHandler());
        QBuffer buffer;
        buffer.setData(text);
        buffer.open(QIODevice::ReadOnly);
        const QVariantMap viaDom = xml.parseXml(xml.loadXmlDocument(&buffer));
        EXPECT_EQ(read(text), viaDom);
    }
}
