// The one rule of what a project's text may hold: the writer refuses what the rule refuses, the
// readers clean it away, so whatever is read saves.

#include "toolbox/qt/StorableText.h"

#include "SerializerTestSupport.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/model/serializer/Binary.h"
#include "toolbox/qt/model/serializer/Xml.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>

using namespace serializertest;
using toolbox::qt::model::serializer::Binary;
using toolbox::qt::model::serializer::Xml;

namespace {

bool xmlWrites(const QString& text)
{
    Xml xml(makeHandler());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        xml.serialize({{"k", text}}, &buffer);
        return true;
    } catch (const toolbox::error::exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot save 'k': its text holds", 0), 0u) << e.what();
        return false;
    }
}

} // namespace

TEST(StorableTextRule, TheWriterRefusesExactlyWhatTheRuleRefuses)
{
    int refused = 0;
    for (int c = 0; c <= 0xFFFF; ++c) {
        const QString text = QStringLiteral("a") + QChar(ushort(c)) + QStringLiteral("b");
        const bool storable = toolbox::qt::isStorable(text);
        ASSERT_EQ(xmlWrites(text), storable) << "U+" << std::hex << c;
        refused += storable ? 0 : 1;
        QString mended = text;
        ASSERT_EQ(toolbox::qt::makeStorable(mended), !storable);
        ASSERT_TRUE(toolbox::qt::isStorable(mended));
    }
    // 29 C0 controls, 2048 surrogates alone, U+FFFE and U+FFFF.
    EXPECT_EQ(refused, 29 + 2048 + 2);
    const QString pair = QStringLiteral("a") + QChar(0xD83D) + QChar(0xDE00);
    EXPECT_TRUE(toolbox::qt::isStorable(pair));
    EXPECT_TRUE(xmlWrites(pair));
}

TEST(StorableTextRule, DeepChecksSeeEveryKeyAndLeaf)
{
    const QString bad = QStringLiteral("A") + QChar(0);
    const struct
    {
        const char* name;
        QVariant value;
        bool storable;
        bool storableLeaves;
    } cases[] = {
        {"clean", QVariantMap{{"a", QVariantList{QVariantMap{{"b", "x"}}}}, {"n", 4}}, true, true},
        {"a key", QVariantMap{{bad, 1}}, false, true},
        {"a nested key", QVariantMap{{"a", QVariantMap{{bad, 1}}}}, false, true},
        {"a leaf in a list", QVariantMap{{"a", QVariantList{1, bad}}}, false, false},
        {"a string list", QVariantMap{{"a", QStringList{"x", bad}}}, false, false},
        {"a hash", QVariantMap{{"a", QVariantHash{{"k", bad}}}}, false, false},
        {"a char leaf", QVariantMap{{"a", QVariant::fromValue(QChar(0x1B))}}, false, false},
        {"bytes are no text", QVariantMap{{"a", QByteArray("\0\x1b", 2)}}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toolbox::qt::isStorableDeep(c.value), c.storable);
        EXPECT_EQ(toolbox::qt::isStorableDeep(c.value, false), c.storableLeaves);
    }

    QVariant value = QVariantMap{{"a", QVariantList{QVariantMap{{"b", "x\vy"}}, "fine"}},
                                 {"c", QStringList{"1", QStringLiteral("2") + QChar(0xFFFF)}},
                                 {"d", "clean"}};
    QString first;
    EXPECT_EQ(toolbox::qt::makeStorableDeep(value, first), 2);
    EXPECT_EQ(first, "a[0].b");
    const QVariantMap map = value.toMap();
    EXPECT_EQ(map.value("a").toList().at(0).toMap().value("b").toString(), "x\ny");
    EXPECT_EQ(map.value("c").toStringList(), QStringList({"1", "2"}));
    EXPECT_EQ(map.value("d").toString(), "clean");
}

// Text the data stream carries but XML cannot is made storable on loading, with one issue line;
// what was loaded then saves. The XML form cannot carry such text at all.
TEST(StorableTextRule, LoadedTextIsMadeStorableInEveryForm)
{
    const QString control = QStringLiteral("A") + QChar(4) + QStringLiteral("B");
    const QVariantMap stored{{"root", QVariantMap{{"cell", control}, {"list", QVariantList{QStringLiteral("x\fy")}}}},
                             {"version", 1}};
    QByteArray stream;
    {
        QDataStream out(&stream, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << stored;
    }
    Binary binary(makeHandler(1));
    QBuffer buffer;
    buffer.setData(stream);
    buffer.open(QIODevice::ReadOnly);
    const QVariantMap map = binary.load(&buffer);
    const QVariantMap root = map.value("root").toMap();
    EXPECT_EQ(root.value("cell").toString(), "AB");
    EXPECT_EQ(root.value("list").toList().value(0).toString(), "x\ny");
    EXPECT_EQ(binary.storableIssue().toStdString(),
              "2 text(s) held characters a project cannot store, first 'root.cell': vertical tabs and form feeds "
              "became line breaks and the others were removed.");
    Xml writer(makeHandler(1));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_NO_THROW(writer.serialize(map, &out));

    for (const QByteArray& text : {QByteArray("&#4;"), QByteArray("&#xFFFF;"), QByteArray("\x04"),
                                   QByteArray("\xef\xbf\xbf")}) {
        SCOPED_TRACE(text.toStdString());
        Xml xml(makeHandler(1));
        QBuffer in;
        in.setData(R"(<document version="1"><root><cell type="QString" value="A)" + text + R"(B"/></root></document>)");
        in.open(QIODevice::ReadOnly);
        try {
            xml.load(&in);
            ADD_FAILURE() << "read";
        } catch (const toolbox::error::exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Provided data does not represent XML document.", 0), 0u) << e.what();
        }
    }
}
