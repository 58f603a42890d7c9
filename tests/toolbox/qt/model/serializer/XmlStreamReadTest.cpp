#include "toolbox/qt/model/serializer/Xml.h"

#include "SerializerTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using toolbox::qt::model::serializer::Xml;
using namespace serializertest;

namespace {

// A device that cannot seek, so the reader must keep the text itself.
class SequentialDevice : public QIODevice
{
public:
    explicit SequentialDevice(const QByteArray& data)
        : data(data)
    {
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return data.size() - offset + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* out, qint64 max) override
    {
        const qint64 n = std::min(max, qint64(data.size()) - offset);
        std::copy(data.constData() + offset, data.constData() + offset + n, out);
        offset += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data;
    qint64 offset = 0;
};

QVariantMap readThroughTree(const QByteArray& text)
{
    Xml xml(makeHandler());
    QByteArray data = text;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return xml.parseXml(xml.loadXmlDocument(&buffer));
}

QVariantMap readStream(const QByteArray& text, bool sequential)
{
    Xml xml(makeHandler());
    if (sequential) {
        SequentialDevice device(text);
        device.open(QIODevice::ReadOnly);
        return xml.deserialize(&device);
    }
    QByteArray data = text;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return xml.deserialize(&buffer);
}

} // namespace

// The reading without a tree gives what the document tree gives, on the shapes hand-edited and
// crafted files take.
TEST(XmlStreamRead, GivesTheMapTheDocumentTreeGives)
{
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"indented document", "<document version=\"3\">\n  <a type=\"int\" value=\"1\"/>\n  <m type=\"M\">\n"
                              "    <x type=\"bool\" value=\"true\"/>\n  </m>\n</document>\n"},
        {"text inside a leaf makes it a model", "<d><a type=\"int\" value=\"1\">text</a></d>"},
        {"white space inside a leaf keeps it a leaf", "<d><a type=\"int\" value=\"1\">  \n </a></d>"},
        {"a comment makes a child", "<d><a type=\"T\"><!-- c --></a><b><!-- c --></b></d>"},
        {"a processing instruction makes a child", "<d><a type=\"T\"><?pi x?></a></d>"},
        {"character data", "<d><a type=\"T\"><![CDATA[x]]></a><b type=\"int\" value=\"2\"><![CDATA[ ]]></b></d>"},
        {"list items of every shape",
         "<d><l type=\"QVariantList\"> <item_0 type=\"A\"><v type=\"int\" value=\"1\"/></item_0>text"
         "<item_1/><item_2 type=\"unknown\"><v type=\"int\" value=\"2\"/></item_2><item_3 x=\"1\"/>"
         "<item_4><v type=\"int\" value=\"3\"/></item_4><!-- c --></l></d>"},
        {"an empty list", "<d><l type=\"QVariantList\"/><k type=\"QVariantList\"></k><j type=\"QVariantList\"> </j></d>"},
        {"a list holding only text", "<d><l type=\"QVariantList\">text</l></d>"},
        {"lists in lists", "<d><l type=\"QVariantList\"><item_0 type=\"A\"><m type=\"QVariantList\"><item_0 "
                           "type=\"B\"><v type=\"QString\" value=\"x\"/></item_0></m></item_0></l></d>"},
        {"a child named model_type", "<d><a type=\"T\"><model_type type=\"QString\" value=\"X\"/></a></d>"},
        {"later elements replace earlier ones", "<d><a type=\"int\" value=\"1\"/><a type=\"QString\" value=\"2\"/></d>"},
        {"null, bytes and escapes",
         "<d><n value=\"null\"/><b type=\"QByteArray\" value=\"aGk=\"/><s type=\"QString\" value=\"&lt;&amp;&#10;\"/></d>"},
        {"a version element replaces the attribute", "<d version=\"1\"><version type=\"int\" value=\"9\"/></d>"},
        {"prolog and trailing comment", "<?xml version=\"1.0\"?>\n<!-- head -->\n<d><a type=\"int\" value=\"1\"/></d>\n<!-- tail -->"},
        {"prefixed names", "<d><p:a type=\"int\" value=\"1\" xmlns:p=\"u\"/></d>"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        const QVariantMap expected = readThroughTree(text);
        EXPECT_EQ(readStream(text, false), expected);
        EXPECT_EQ(readStream(text, true), expected);
    }
}

// The tree takes a document type and its entities; the stream reading, which the project files
// go through, refuses any.
TEST(XmlStreamRead, RefusesADocumentTypeTheTreeTakes)
{
    const QByteArray text = "<!DOCTYPE d [<!ENTITY e \"x\">]><d><a type=\"QString\" value=\"&e;\"/>"
                            "<b type=\"T\">&e;</b></d>";
    EXPECT_EQ(readThroughTree(text).value("a"), QVariant("x"));
    for (const bool sequential : {false, true}) {
        SCOPED_TRACE(sequential);
        const std::string error = testsupport::errorOf([&] { readStream(text, sequential); });
        EXPECT_EQ(error.rfind("Provided data does not represent XML document.\n"
                              "document type declarations are not supported",
                              0),
                  0u)
            << error;
    }
}

TEST(XmlStreamRead, ListReadersTakeTheItemsOfTheirListOnly)
{
    // Joins the "v" texts of the items.
    Xml::registerListReader("streamtest::Owner", "rows", [] {
        auto joined = std::make_shared<QStringList>();
        return Xml::ListReader{[joined](const QVariantMap& item) {
                                   joined->append(item.value("model_type").toString() + ":"
                                                  + item.value("v").toString());
                               },
                               [joined] { return QVariant(joined->join(',')); }};
    });
    const QByteArray text =
        "<d><o type=\"streamtest::Owner\"><rows type=\"QVariantList\">"
        "<item_0 type=\"R\"><v type=\"QString\" value=\"a\"/></item_0><item_1/>"
        "<item_2 type=\"R\"><v type=\"QString\" value=\"b\"/></item_2></rows>"
        "<other type=\"QVariantList\"><item_0 type=\"R\"/></other></o>"
        "<p type=\"streamtest::Other\"><rows type=\"QVariantList\"><item_0 type=\"R\"/></rows></p>"
        "<q type=\"streamtest::Owner\"><rows type=\"QVariantList\"/></q></d>";
    const QVariantMap map = readStream(text, false);
    const QVariantMap owner = map.value("o").toMap();
    EXPECT_EQ(owner.value("rows"), QVariant("R:a,R:b"));
    EXPECT_EQ(owner.value("other").toList().size(), 1);
    EXPECT_EQ(map.value("p").toMap().value("rows").toList().size(), 1);
    // A list written as an empty element stays the leaf it always was.
    EXPECT_EQ(map.value("q").toMap().value("rows"), readThroughTree(text).value("q").toMap().value("rows"));
}

namespace {

// A random element: a mix of the shapes the reader tells apart (leaves, models, lists, list
// entries, text, comments, character data, white space), from a fixed seed.
void randomElement(std::mt19937& random, QByteArray& out, int depth)
{
    static const char* const names[] = {"a", "b", "items", "item_0", "item_1", "model_type", "value"};
    static const char* const types[] = {"int", "QString", "QVariantList", "T", "unknown", "bool", ""};
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const QByteArray name = names[pick(7)];
    out += '<' + name;
    if (pick(4) != 0) {
        const char* type = types[pick(7)];
        if (*type)
            out += QByteArray(" type=\"") + type + '"';
        if (pick(2))
            out += " value=\"" + QByteArray::number(pick(3)) + '"';
    }
    const int children = depth > 4 ? 0 : pick(4);
    if (children == 0 && pick(2)) {
        out += "/>";
        return;
    }
    out += '>';
    for (int i = 0; i < children; ++i) {
        switch (pick(8)) {
        case 0:
            out += "  \n ";
            break;
        case 1:
            out += "x";
            break;
        case 2:
            out += "<!-- c -->";
            break;
        case 3:
            out += "<![CDATA[ ]]>";
            break;
        default:
            randomElement(random, out, depth + 1);
        }
    }
    out += "</" + name + '>';
}

} // namespace

TEST(XmlStreamRead, AgreesWithTheDocumentTreeOnRandomDocuments)
{
    std::mt19937 random(20261218);
    for (int n = 0; n < 400; ++n) {
        QByteArray text = "<document version=\"5\">";
        for (int i = 0; i < 3; ++i)
            randomElement(random, text, 1);
        text += "</document>";
        SCOPED_TRACE(text.toStdString());
        // Values such as "2" for a bool may throw in the converters; both must then throw.
        QVariantMap expected;
        try {
            expected = readThroughTree(text);
        } catch (const std::exception&) {
            EXPECT_ANY_THROW(readStream(text, false));
            continue;
        }
        EXPECT_EQ(readStream(text, false), expected);
    }
}
