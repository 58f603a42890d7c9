#include "app/model/SCVersionHandler.h"

#include "ModelTestSupport.h"
#include "app/model/LegacyColor.h"
#include "app/model/PageTemplate.h"
#include "app/model/TextElement.h"
#include "app/runtime/MessageDispatcher.h"
#include "pdf/ColorUtility.h"
#include "pdf/Colors.h"
#include "toolbox/qt/model/serializer/Xml.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

using namespace app::model;

namespace {

struct UpgradeMessages
{
    UpgradeMessages()
    {
        connection = MessageDispatcher::instance().registerListener(
            QStringLiteral("model::SCDocument::UpgradeIssuesChanged"), [this](void*, QVariant) { ++count; });
    }
    ~UpgradeMessages() { QObject::disconnect(connection); }
    QMetaObject::Connection connection;
    int count = 0;
};

// {"root": {"pageTemplates": {"items": [{"items": elements}]}}} with a version when given.
QVariantMap documentMap(const QVariantList& elements, const QVariant& version)
{
    QVariantMap map{{"type", "app::model::SCDocument"},
                    {"root", QVariantMap{{"pageTemplates", QVariantMap{{"items", QVariantList{QVariantMap{
                                                                                {"items", elements}}}}}}}}};
    if (version.isValid())
        map.insert("version", version);
    return map;
}

QVariantMap elementOf(const QVariantMap& map, int index)
{
    return map.value("root")
        .toMap()
        .value("pageTemplates")
        .toMap()
        .value("items")
        .toList()
        .value(0)
        .toMap()
        .value("items")
        .toList()
        .value(index)
        .toMap();
}

// The stream form of a legacy colour record.
struct Record
{
    qint8 space = 0;
    quint32 count = 0;
    std::vector<double> components;
    QString name;
    std::shared_ptr<Record> alternate;
    bool cutAfterCount = false;
};

void write(QDataStream& stream, const Record& r)
{
    stream << r.space << r.count;
    if (r.cutAfterCount)
        return;
    for (double c : r.components)
        stream << c;
    stream << 1.0;
    if (r.space == 3) {
        stream << r.name;
        if (r.alternate)
            write(stream, *r.alternate);
    }
}

QString encode(const Record& r)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    write(stream, r);
    return QString::fromLatin1(bytes.toBase64());
}

Record cmyk(double c, double m, double y, double k)
{
    return {2, 4, {c, m, y, k}, {}, nullptr, false};
}

std::string legacyError(const QString& text)
{
    return modeltest::errorOf([&] { legacyColorToColor(decodeLegacyColor(text)); });
}

} // namespace

TEST(SCVersionHandler, ChoosesTheUpgraderChainByVersion)
{
    modeltest::registerTypes();
    SCVersionHandler handler(nullptr);
    EXPECT_EQ(handler.currentVersion(), 20250301);
    const QVariantList elements{
        QVariantMap{{"model_type", "app::model::TextElement"}, {"font", "NoSuchFamily"}, {"bold", true}},
        QVariantMap{{"model_type", "app::model::BarcodeElement"}},
        QVariantMap{{"model_type", "app::model::ImageElement"}},
    };
    struct Case
    {
        const char* what;
        QVariant version;
        bool first;
        bool second;
        std::string error;
    };
    const std::string noChain = "There is no converter available for the required outdated preset format ";
    const std::vector<Case> cases = {
        {"current", 20250301, false, false, ""},
        {"current as text", "20250301", false, false, ""},
        {"100", 100, true, true, ""},
        {"no version is 100", QVariant(), true, true, ""},
        {"20250130", "20250130", false, true, ""},
        {"150", 150, false, false, noChain + "150."},
        {"newer", 20250302, false, false, noChain + "20250302."},
        {"not a number", "abc", false, false, noChain + "0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QVariantMap stored = documentMap(elements, c.version);
        QVariantMap map = stored;
        UpgradeMessages messages;
        const std::string error = modeltest::errorOf([&] { handler.upgradeMap(map); });
        if (!c.error.empty()) {
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(map, stored);
            EXPECT_EQ(messages.count, 0);
            continue;
        }
        EXPECT_EQ(error, "no error");
        EXPECT_EQ(messages.count, (c.first || c.second) ? 1 : 0);
        const QVariantMap text = elementOf(map, 0);
        EXPECT_EQ(text.contains("fontFamily"), c.first);
        EXPECT_EQ(text.contains("font"), !c.first);
        const QVariantMap barcode = elementOf(map, 1);
        EXPECT_EQ(barcode.contains("overrideSymbolHeight"), c.second);
        if (c.second) {
            EXPECT_EQ(barcode.value("overrideSymbolHeight"), QVariant(false));
        }
        EXPECT_FALSE(elementOf(map, 2).contains("overrideSymbolHeight"));
        EXPECT_FALSE(text.contains("overrideSymbolHeight"));
        if (!c.first && !c.second) {
            EXPECT_EQ(map, stored);
        }
    }
}

TEST(Version100to20250130, ConvertsLegacyColours)
{
    modeltest::registerTypes();
    const QString red = "AQAAAAM/8AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA/8AAAAAAAAA==";
    const QString black = "AgAAAAQ/8AAAAAAAAD/wAAAAAAAAP/AAAAAAAAA/8AAAAAAAAD/wAAAAAAAA";
    Record spot{3, 1, {0.5}, QString::fromUtf8("Pantone Grün"), std::make_shared<Record>(cmyk(0, 0.2, 1, 0)), false};
    struct Case
    {
        const char* what;
        QString text;
        pdf::ColorPtr expected;
    };
    const std::vector<Case> cases = {
        {"rgb red", red, pdf::ColorUtility::fromRGB(1, 0, 0)},
        {"cmyk", black, pdf::ColorUtility::fromCMYK(1, 1, 1, 1)},
        {"cmyk made here", encode(cmyk(0.1, 0.2, 0.3, 0.4)), pdf::ColorUtility::fromCMYK(0.1f, 0.2f, 0.3f, 0.4f)},
        {"none", encode({0, 0, {}, {}, nullptr, false}), nullptr},
        {"empty text", QString(), nullptr},
        {"separation", encode(spot),
         pdf::ColorUtility::fromSeparationColor("Pantone Grün", pdf::ColorUtility::fromCMYK(0, 0.2f, 1, 0), 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pdf::ColorPtr color = legacyColorToColor(decodeLegacyColor(c.text));
        if (!c.expected) {
            EXPECT_EQ(color, nullptr);
            continue;
        }
        ASSERT_TRUE(color);
        EXPECT_EQ(*color, *c.expected);
    }
    const pdf::ColorPtr separation = legacyColorToColor(decodeLegacyColor(encode(spot)));
    EXPECT_TRUE(colors::isSpotColor(separation));
    EXPECT_EQ(colors::spotColorName(separation), QString::fromUtf8("Pantone Grün"));
}

TEST(Version100to20250130, RefusesCraftedColourRecords)
{
    const std::string unknown = "Unknown colorspace of old pdf::PDFColor";
    Record deep = cmyk(0, 0, 0, 1);
    for (int i = 0; i < 1000; ++i)
        deep = Record{3, 1, {1}, "s", std::make_shared<Record>(deep), false};
    Record four = cmyk(0, 0, 0, 1);
    for (int i = 0; i < 3; ++i)
        four = Record{3, 1, {1}, "s", std::make_shared<Record>(four), false};
    Record five{3, 1, {1}, "s", std::make_shared<Record>(four), false};
    Record huge = cmyk(0, 0, 0, 1);
    huge.count = 0x80000000u;
    Record allOnes = cmyk(0, 0, 0, 1);
    allOnes.count = 0xFFFFFFFFu;
    Record cut = cmyk(0, 0, 0, 1);
    cut.cutAfterCount = true;
    const QByteArray whole = QByteArray::fromBase64(encode(cmyk(1, 1, 1, 1)).toLatin1());

    struct Case
    {
        const char* what;
        QString text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"code 4", encode({4, 0, {}, {}, nullptr, false}), unknown},
        {"negative code", encode({-1, 0, {}, {}, nullptr, false}), unknown},
        {"n = 2^31", encode(huge), unknown},
        {"n = 2^32 - 1", encode(allOnes), unknown},
        {"rgb with two components", encode({1, 2, {1, 0}, {}, nullptr, false}), unknown},
        {"cmyk with five components", encode({2, 5, {1, 0, 0, 0, 0}, {}, nullptr, false}), unknown},
        {"none with components", encode({0, 1, {1}, {}, nullptr, false}), unknown},
        {"cut after the count", encode(cut), unknown},
        {"cut in the last double", QString::fromLatin1(whole.left(whole.size() - 3).toBase64()), unknown},
        {"separation without alternate", encode({3, 1, {1}, "s", nullptr, false}), unknown},
        {"separation over none", encode({3, 1, {1}, "s", std::make_shared<Record>(Record{}), false}), unknown},
        {"nested 1000 deep", encode(deep), unknown},
        {"nested five deep", encode(five), unknown},
        // Within the nesting bound, but a spot colour cannot stand over another spot colour.
        {"nested four deep", encode(four), unknown},
        {"not base64 at all", QStringLiteral("@@@@"), unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(legacyError(c.text), c.error);
    }
}

TEST(Version100to20250130, ChoosesTheStyleThatHoldsTheRequestedWords)
{
    const QStringList styles{"Regular", "Italic", "Bold", "Bold Italic"};
    struct Case
    {
        QStringList styles;
        bool bold;
        bool italic;
        QString chosen;
    };
    const std::vector<Case> cases = {
        {styles, true, false, "Bold Italic"},
        {styles, false, false, "Regular"},
        {styles, true, true, "Bold Italic"},
        {styles, false, true, "Bold Italic"},
        {{"Book", "Demi BOLD", "Oblique"}, true, false, "Demi BOLD"},
        {{"Book", "Oblique"}, true, true, "Book"},
        {{}, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.styles.join(",").toStdString() + (c.bold ? " bold" : "") + (c.italic ? " italic" : ""));
        EXPECT_EQ(chooseFontStyle(c.styles, c.bold, c.italic), c.chosen);
    }

    // The upgrader asks its style list for the element's family and drops the old fields.
    modeltest::registerTypes();
    QString asked;
    Version100to20250130 upgrader(nullptr, [&](const QString& family) {
        asked = family;
        return styles;
    });
    QVariantMap out;
    upgrader.updateMap(documentMap({QVariantMap{{"model_type", "app::model::TextElement"},
                                                {"font", "Helvetica"},
                                                {"bold", true},
                                                {"italic", false},
                                                {"column", "A"}}},
                                   100),
                       out, "Root");
    const QVariantMap element = elementOf(out, 0);
    EXPECT_EQ(asked, QStringLiteral("Helvetica"));
    EXPECT_EQ(element.value("fontFamily"), QVariant("Helvetica"));
    EXPECT_EQ(element.value("fontStyle"), QVariant("Bold Italic"));
    EXPECT_EQ(element.value("column"), QVariant("A"));
    for (const char* gone : {"font", "bold", "italic", "color"})
        EXPECT_FALSE(element.contains(gone)) << gone;
}

// A stored version-100 project read through the document: the colour arrives as a colour, and a
// bad colour fails the load with the document as it was.
TEST(SCDocument, LoadsVersion100AndFailsWithoutChange)
{
    const QString artwork = QString::fromLatin1(modeltest::makePdf({{200, 100}}).toBase64());
    const auto xmlFor = [&artwork](const QString& color) {
        return QStringLiteral(R"(<document version="100">
    <root type="app::model::DocumentModel">
        <pdfData type="toolbox::qt::model::Blob"><data type="QByteArray" value="%2"/></pdfData>
        <pageTemplates type="app::model::PagesList">
            <items type="QVariantList">
                <item_0 type="app::model::PageTemplate">
                    <items type="QVariantList">
                        <item_0 type="app::model::TextElement">
                            <color type="std::shared_ptr&lt;pdf::PDFColor&gt;" value="%1"/>
                            <font type="QString" value="NoSuchFamily"/>
                            <column type="QString" value="Name"/>
                        </item_0>
                    </items>
                </item_0>
            </items>
        </pageTemplates>
    </root>
    <type type="QString" value="app::model::SCDocument"/>
</document>)")
            .arg(color, artwork)
            .toUtf8();
    };
    modeltest::ProjectFixture fixture;
    QByteArray good = xmlFor("AQAAAAM/8AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA/8AAAAAAAAA==");
    QBuffer buffer(&good);
    buffer.open(QIODevice::ReadOnly);
    auto xml = std::make_shared<toolbox::qt::model::serializer::Xml>(fixture.document->versionHandler());
    fixture.document->deserialize(xml, &buffer);
    auto model = fixture.document->documentModel();
    auto page = std::dynamic_pointer_cast<PageTemplate>(model->pageTemplates()->at(0));
    auto text = std::dynamic_pointer_cast<TextElement>(page->at(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text->color(), *pdf::ColorUtility::fromRGB(1, 0, 0));
    EXPECT_EQ(text->fontFamily(), QStringLiteral("NoSuchFamily"));
    EXPECT_EQ(text->fontStyle(), QString());
    EXPECT_EQ(text->column(), QStringLiteral("Name"));

    const int steps = fixture.stack->count();
    QByteArray bad = xmlFor(encode({4, 0, {}, {}, nullptr, false}));
    QBuffer badBuffer(&bad);
    badBuffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(modeltest::errorOf([&] { fixture.document->deserialize(xml, &badBuffer); }),
              "Unknown colorspace of old pdf::PDFColor");
    EXPECT_EQ(fixture.document->documentModel(), model);
    EXPECT_EQ(fixture.stack->count(), steps);
}
