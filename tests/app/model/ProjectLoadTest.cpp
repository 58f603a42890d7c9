#include "app/model/ProjectFile.h"

#include "ModelTestSupport.h"
#include "app/model/PageTemplate.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "pdf/ColorUtility.h"
#include "support/ZipCraft.h"
#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/model/Blob.h"
#include "toolbox/qt/model/Properties.h"
#include "toolbox/qt/model/serializer/Binary.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>

using namespace app::model;
using testsupport::craftZip;
using testsupport::CraftedEntry;
using testsupport::stored;

namespace {

const QByteArray kHead = R"(<document version="20250301"><type type="QString" value="app::model::SCDocument"/>)";

// A project.xml whose root model holds `inner`.
QByteArray projectXml(const QByteArray& inner)
{
    return kHead + R"(<root type="app::model::DocumentModel">)" + inner + "</root></document>";
}

QByteArray artworkXml()
{
    return R"(<pdfData type="toolbox::qt::model::Blob"><data type="QByteArray" value="blob_0.dat"/></pdfData>)";
}

// Page templates with these page indexes, each holding `elements` text elements.
QByteArray templatesXml(const std::vector<int>& indexes, int elements = 0)
{
    QByteArray xml = R"(<pageTemplates type="app::model::PagesList"><items type="QVariantList">)";
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        xml += "<item_" + QByteArray::number(qulonglong(i)) + R"( type="app::model::PageTemplate">)";
        xml += R"(<index type="int" value=")" + QByteArray::number(indexes[i]) + R"("/>)";
        xml += R"(<items type="QVariantList">)";
        for (int e = 0; e < elements; ++e)
            xml += "<item_" + QByteArray::number(e) + R"( type="app::model::TextElement"/>)";
        xml += "</items></item_" + QByteArray::number(qulonglong(i)) + ">";
    }
    return xml + "</items></pageTemplates>";
}

QVariantMap rootOf(modeltest::ProjectFixture& fixture)
{
    return fixture.document->documentModel()->serialize();
}

// Loads the package into a fixture holding a saved one-row project; expects `error` to begin
// the message and the document to stay as it was ("no error": loads).
void expectLoad(const QByteArray& package, const std::string& error, const ProjectLimits& limits = ProjectLimits())
{
    modeltest::ProjectFixture fixture;
    fixture.model->table()->setRows({{"Name"}, {"Ann"}});
    const QVariantMap before = rootOf(fixture);
    const QString path = modeltest::writeTempFile("load.stubcraft", package);
    const std::string message = modeltest::errorOf([&] { loadProject(*fixture.document, path, limits); });
    // "%1" stands for the file's path.
    const std::string expected = QString::fromStdString(error).replace(QStringLiteral("%1"), path).toStdString();
    EXPECT_EQ(message.rfind(expected, 0), 0u) << message;
    if (error != "no error") {
        EXPECT_EQ(rootOf(fixture), before);
    }
}

// Console lines of the process-wide logger while it lives.
struct LogCapture
{
    LogCapture() { toolbox::logger::instance().setConsoleStreams(&out, &out); }
    ~LogCapture() { toolbox::logger::instance().setConsoleStreams(&std::cout, &std::cerr); }
    std::ostringstream out;
};

} // namespace

// One entry named by many byte-array leaves is inflated once; leaves at keys the model lacks
// are not read at all (the entry they name is damaged and would fail the load).
TEST(ProjectLoad, EachEntryInflatesOnceAndLeavesTheModelLacksStayUnread)
{
    // Packed as well as real data packs: padding packs too well to be read at all.
    QByteArray data(60 << 20, '\0');
    quint32 seed = 1;
    for (int i = 0; i < data.size(); i += 64) {
        seed = seed * 1103515245u + 12345u;
        data[i] = char(seed >> 24);
    }
    const CraftedEntry big = testsupport::deflated("big.dat", data);
    data.clear();
    data.squeeze();
    CraftedEntry damaged = stored("bad.dat", "not what the checksum says");
    damaged.crc ^= 1;

    QByteArray inner = R"(<copies type="QVariantList">)";
    for (int i = 0; i < 30; ++i)
        inner += "<item_" + QByteArray::number(i)
                 + R"( type="toolbox::qt::model::Blob"><data type="QByteArray" value="big.dat"/></item_)"
                 + QByteArray::number(i) + ">";
    inner += "</copies>";
    inner += R"(<junk type="QByteArray" value="bad.dat"/>)";
    inner += R"(<table type="app::model::StringTable"><stray type="QByteArray" value="bad.dat"/></table>)";
    inner += R"(<pdfData type="toolbox::qt::model::Blob"><other type="QByteArray" value="bad.dat"/></pdfData>)";
    inner += R"(<odd type="no::Such"><data type="QByteArray" value="bad.dat"/></odd>)";

    const long peak = testsupport::peakResidentKiB();
    expectLoad(craftZip({stored("project.xml", projectXml(inner)), big, damaged}), "no error");
    // Thirty inflations would take 1.8 GB.
    EXPECT_LT(testsupport::peakResidentKiB() - peak, 200 * 1024);

    // The damaged entry does fail a leaf the model reads.
    expectLoad(craftZip({stored("project.xml",
                                projectXml(R"(<pdfData type="toolbox::qt::model::Blob"><data type="QByteArray" value="bad.dat"/></pdfData>)")),
                         damaged}),
               "The entry 'bad.dat' in '");
}

TEST(ProjectLoad, PackagesBeyondTheModelCapsAreRefusedBeforeTheyAreBuilt)
{
    ProjectLimits budget;
    budget.packageBytes = 1 << 20;
    const QByteArray half(600 * 1024, 'p');
    const QByteArray twoBlobs =
        projectXml(R"(<a type="toolbox::qt::model::Blob"><data type="QByteArray" value="one.dat"/></a>)"
                   R"(<b type="toolbox::qt::model::Blob"><data type="QByteArray" value="two.dat"/></b>)");

    QByteArray cells = R"(<table type="app::model::StringTable"><items type="QVariantList">)";
    for (int r = 0; r < 4; ++r) {
        cells += "<item_" + QByteArray::number(r) + R"( type="app::model::StringList"><items type="QVariantList">)";
        for (int c = 0; c < 4; ++c)
            cells += "<item_" + QByteArray::number(c) + R"( type="app::model::String"><value type="QString" value="x"/></item_)"
                     + QByteArray::number(c) + ">";
        cells += "</items></item_" + QByteArray::number(r) + ">";
    }
    cells += "</items></table>";
    ProjectLimits small;
    small.tableCells = 15;
    small.tableRows = 2;
    small.pageTemplates = 2;
    small.elements = 5;
    ProjectLimits fewElements;
    fewElements.xmlElements = 20;

    struct Case
    {
        const char* name;
        QByteArray package;
        ProjectLimits limits;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"entries inflating past the package budget",
         craftZip({stored("project.xml", twoBlobs), stored("one.dat", half), stored("two.dat", half)}), budget,
         "The project can not be opened: its entries take more than 1048576 bytes together, more than a project holds."},
        {"table cells", craftZip({stored("project.xml", projectXml(cells))}), small,
         "The project can not be opened: it holds more than 15 table cells, the most a project holds."},
        {"table rows", craftZip({stored("project.xml", projectXml(cells))}),
         [] { ProjectLimits l; l.tableRows = 2; return l; }(),
         "The project can not be opened: it holds more than 2 table rows, the most a project holds."},
        {"page templates", craftZip({stored("project.xml", projectXml(templatesXml({0, 0, 0})))}), small,
         "The project can not be opened: it holds more than 2 page templates, the most a project holds."},
        {"elements", craftZip({stored("project.xml", projectXml(templatesXml({0, 0}, 3)))}), small,
         "The project can not be opened: it holds more than 5 elements, the most a project holds."},
        {"elements by default", craftZip({testsupport::deflated("project.xml", projectXml(templatesXml({0}, 60000)))}),
         ProjectLimits(), "The project can not be opened: it holds more than 10000 elements, the most a project holds."},
        {"XML elements", craftZip({stored("project.xml", projectXml(templatesXml({0}, 30)))}), fewElements,
         "The document can not be read: it holds more than 20 elements."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectLoad(c.package, c.error, c.limits);
    }
}

// Every page template stands for a page of the artwork.
TEST(ProjectLoad, PageTemplatesMustFallInsideTheArtwork)
{
    const QByteArray twoPages = modeltest::makePdf({{100, 100}, {200, 100}});
    struct Case
    {
        const char* name;
        std::vector<CraftedEntry> entries;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"indexes on the artwork's pages",
         {stored("project.xml", projectXml(artworkXml() + templatesXml({1, 0}))), stored("blob_0.dat", twoPages)},
         "no error"},
        {"artwork without templates", {stored("project.xml", projectXml(artworkXml())), stored("blob_0.dat", twoPages)},
         "no error"},
        {"neither artwork nor templates", {stored("project.xml", projectXml(""))}, "no error"},
        {"an index past the last page",
         {stored("project.xml", projectXml(artworkXml() + templatesXml({0, 2}))), stored("blob_0.dat", twoPages)},
         "The project '%1' is damaged: page template 2 refers to artwork page 3, which the artwork lacks (it has 2 "
         "page(s))."},
        {"templates without artwork", {stored("project.xml", projectXml(templatesXml({0})))},
         "The project '%1' is damaged: it has 1 page template(s) but no artwork."},
        {"an artwork entry the package lacks", {stored("project.xml", projectXml(artworkXml() + templatesXml({0, 0})))},
         "The project '%1' is damaged: it has 2 page template(s) but no artwork."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectLoad(craftZip(c.entries), c.error);
    }
}

TEST(ProjectLoad, PackagesWithTwoEntriesOfOneNameAreDamaged)
{
    const QByteArray pdf = modeltest::makePdf({{100, 100}});
    const QByteArray xml = projectXml(artworkXml() + templatesXml({0}));
    for (const auto& entries : {std::vector<CraftedEntry>{stored("project.xml", xml), stored("project.xml", projectXml(""))},
                                std::vector<CraftedEntry>{stored("blob_0.dat", pdf), stored("project.xml", xml),
                                                          stored("blob_0.dat", QByteArray("%PDF-1.4 other"))}}) {
        SCOPED_TRACE(entries.front().name.toStdString());
        expectLoad(craftZip(entries), "The ZIP archive '");
        const std::string twice = "' is damaged: it holds the entry '" + entries.front().name.toStdString() + "' twice.";
        modeltest::ProjectFixture fixture;
        const std::string error = modeltest::errorOf(
            [&] { loadProject(*fixture.document, modeltest::writeTempFile("twice.stubcraft", craftZip(entries))); });
        EXPECT_NE(error.find(twice), std::string::npos) << error;
    }
}

// The XML is parsed as it inflates; damage found on the way or at its end names the entry.
TEST(ProjectLoad, DamagedXmlEntriesAreReportedDamaged)
{
    const QByteArray xml = projectXml(templatesXml({}));
    CraftedEntry badCrc = testsupport::deflated("project.xml", xml);
    badCrc.crc ^= 1;
    CraftedEntry cut = testsupport::deflated("project.xml", xml);
    cut.payload.chop(cut.payload.size() / 2);
    CraftedEntry longer = testsupport::deflated("project.xml", xml + "<!-- more -->");
    longer.declaredSize = xml.size();
    longer.crc = testsupport::crcOf(xml);
    expectLoad(craftZip({testsupport::deflated("project.xml", xml)}), "no error");
    for (const CraftedEntry& entry : {badCrc, cut, longer}) {
        SCOPED_TRACE(entry.payload.size());
        expectLoad(craftZip({entry}), "The entry 'project.xml' in '");
        modeltest::ProjectFixture fixture;
        const std::string error = modeltest::errorOf(
            [&] { loadProject(*fixture.document, modeltest::writeTempFile("bad-xml.stubcraft", craftZip({entry}))); });
        EXPECT_NE(error.find("' is damaged."), std::string::npos) << error;
    }
}

// What opening would refuse is not saved: undoing the artwork of a new project keeps its page
// templates, and such a save keeps the old file.
TEST(ProjectLoad, PageTemplatesOutsideTheArtworkAreNotSaved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.stubcraft");
    struct Case
    {
        const char* name;
        std::function<void(modeltest::ProjectFixture&)> change;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"artwork undone", [](modeltest::ProjectFixture& f) { f.stack->undo(); },
         "The project can not be saved: it has 2 page template(s) but no artwork."},
        {"an index past the artwork",
         [](modeltest::ProjectFixture& f) {
             std::dynamic_pointer_cast<PageTemplate>(f.model->pageTemplates()->at(0))->setIndex(4);
         },
         "The project can not be saved: page template 1 refers to artwork page 5, which the artwork lacks (it has 2 "
         "page(s))."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modeltest::ProjectFixture fixture;
        fixture.model->createFromPdf(modeltest::writeTempFile("outside-art.pdf", modeltest::makePdf({{100, 100}, {50, 50}})));
        saveProject(*fixture.document, path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        file.close();
        c.change(fixture);
        EXPECT_EQ(modeltest::errorOf([&] { saveProject(*fixture.document, path); }), c.error);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), saved);
    }
}

TEST(ProjectLoad, TruncatedPackagesAreReportedDamaged)
{
    modeltest::ProjectFixture fixture;
    fixture.model->createFromPdf(modeltest::writeTempFile("trunc-art.pdf", modeltest::makePdf({{100, 100}})));
    fixture.model->table()->setRows({{"Name"}, {"Ann"}});
    QTemporaryDir dir;
    const QString path = dir.filePath("whole.stubcraft");
    saveProject(*fixture.document, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();

    for (int keep : {4, 30, whole.size() / 2, whole.size() - 23, whole.size() - 1}) {
        SCOPED_TRACE(keep);
        const QString cut = dir.filePath("cut.stubcraft");
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(whole.left(keep));
        out.close();
        modeltest::ProjectFixture loaded;
        const std::string error = modeltest::errorOf([&] { loadProject(*loaded.document, cut); });
        EXPECT_EQ(error, QStringLiteral("The project '%1' is damaged: the package is incomplete.").arg(cut).toStdString());
    }
}

// A stored colour that is no usable colour keeps the attribute's default, with a warning that
// names the attribute; both stored forms reach the element as one of these values.
TEST(ProjectLoad, UndecodableColoursKeepTheDefaultWithAWarning)
{
    modeltest::registerTypes();
    QByteArray damagedRecord;
    {
        QDataStream out(&damagedRecord, QIODevice::WriteOnly);
        out << qint16(1) << qint16(0) << pdf::ColorUtility::csDeviceRGB() << qint32(-5);
    }
    const pdf::ColorPtr red = pdf::ColorUtility::fromRGB(1, 0, 0);
    struct Case
    {
        const char* name;
        QVariant stored;
        bool keepsDefault;
    };
    const std::vector<Case> cases = {
        {"base64 of no colour record", QStringLiteral("////////AAAA"), true},
        {"a colour name", QStringLiteral("red"), true},
        {"empty text", QString(), true},
        {"a damaged record", QString::fromLatin1(damagedRecord.toBase64()), true},
        {"an invalid colour", QVariant::fromValue(std::make_shared<pdf::Color>()), true},
        {"a number", 42, true},
        {"a colour", QVariant::fromValue(red), false},
        {"a colour as text", pdf::Color::asQString(red), false},
        {"no colour", QVariant::fromValue(pdf::ColorPtr()), false},
    };
    modeltest::ProjectFixture fixture;
    for (const Case& c : cases) {
        for (const char* attribute : {"color", "backgroundColor"}) {
            SCOPED_TRACE(std::string(c.name) + " in " + attribute);
            auto element = toolbox::qt::model::makeModel<TextElement>(fixture.document.get());
            const QVariant before = element->get_dataProperty(attribute);
            element->set_dataProperty(attribute, QVariant::fromValue(pdf::ColorUtility::fromCMYK(0, 1, 0, 0)));
            const QString name = QString::fromLatin1(attribute);
            LogCapture log;
            element->deserialize({{name, c.stored}}, false);
            const pdf::ColorPtr now = element->get_dataProperty(attribute).value<pdf::ColorPtr>();
            const std::string warning = std::string("The element attribute '") + attribute + "'";
            if (c.keepsDefault) {
                ASSERT_TRUE(now);
                EXPECT_EQ(*now, *before.value<pdf::ColorPtr>());
                EXPECT_NE(log.out.str().find(warning), std::string::npos) << log.out.str();
            } else {
                EXPECT_EQ(log.out.str().find(warning), std::string::npos) << log.out.str();
                if (now) {
                    EXPECT_EQ(*now, *red);
                }
            }
        }
    }
}

namespace {

// The exception a load throws: its text, and whether it is flagged fatal.
struct LoadFailure
{
    std::string text;
    bool fatal = false;
};

LoadFailure loadFailure(const QString& path, const ProjectLimits& limits = ProjectLimits())
{
    modeltest::ProjectFixture fixture;
    try {
        loadProject(*fixture.document, path, limits);
    } catch (const toolbox::error::exception& e) {
        return {e.what(), e.fatal};
    } catch (const std::exception& e) {
        return {std::string("foreign exception: ") + e.what(), true};
    }
    return {"no error", false};
}

// The project in the older data-stream form.
bool saveOlderForm(modeltest::ProjectFixture& fixture, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    fixture.document->serialize(std::make_shared<toolbox::qt::model::serializer::Binary>(fixture.document->versionHandler()),
                                &file);
    return true;
}

QByteArray elementXml(const QByteArray& className, const QByteArray& inner = QByteArray())
{
    return R"(<pageTemplates type="app::model::PagesList"><items type="QVariantList"><item_0 type="app::model::PageTemplate">)"
           R"(<index type="int" value="0"/><items type="QVariantList"><item_0 type=")"
           + className + R"(">)" + inner + "</item_0></items></item_0></items></pageTemplates>";
}

} // namespace

// A class, a list or a value read from a file that does not fit the model is damage: an error
// with its reason that leaves the open project as it was, never a fatal one.
TEST(ProjectLoad, DamageIsAnErrorWithItsReasonNeverAFatalOne)
{
    const QByteArray pdf = modeltest::makePdf({{100, 100}});
    const auto withArtwork = [&](const QByteArray& inner) {
        return craftZip({stored("project.xml", projectXml(artworkXml() + inner)), stored("blob_0.dat", pdf)});
    };
    struct Case
    {
        const char* name;
        QByteArray package;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"an element of an unknown class", withArtwork(elementXml("app::model::Nope")),
         "The project '%1' is damaged: app::model::Nope* is unknown to the meta system."},
        {"an element of a class that is no model", withArtwork(elementXml("QObject")),
         "The project '%1' is damaged: Object construction failed."},
        {"export options stored as a page template",
         withArtwork(R"(<exportOptions type="app::model::PageTemplate"><index type="int" value="0"/></exportOptions>)"),
         "The project '%1' is damaged: Can not convert models while reading, this should be handled by version "
         "upgrader. Expected model 'app::model::ExportOptions', got 'app::model::PageTemplate'"},
        {"a position in a unit that does not exist",
         withArtwork(elementXml("app::model::TextElement",
                                R"(<position type="app::model::UniVector2"><x type="QString" value="5_zz"/></position>)")),
         "The project '%1' is damaged: Incorrect size units specified (zz)"},
        {"a table row of another class",
         withArtwork(R"(<table type="app::model::StringTable"><items type="QVariantList"><item_0 type="app::model::String">)"
                     R"(<value type="QString" value="x"/></item_0></items></table>)"),
         "Sub-models list app::model::StringTable can not hold items of type app::model::String."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectLoad(c.package, c.error);
        const QString path = modeltest::writeTempFile("damaged.stubcraft", c.package);
        EXPECT_FALSE(loadFailure(path).fatal) << loadFailure(path).text;
    }
}

// What a crafted package costs to open stays a few times what a project of its size keeps:
// padding is refused by its declared size before it inflates, and the element cap holds what
// elements cost.
TEST(ProjectLoad, CraftedPackagesCostAFewTimesWhatTheProjectKeeps)
{
    const QByteArray pdf = modeltest::makePdf({{100, 100}});
    quint32 crc = 0;
    const qint64 padded = qint64(400) << 20;
    const CraftedEntry paddedArtwork{"blob_0.dat", testsupport::deflateZeros(padded, &crc), 8, padded, crc, 0};
    QByteArray manyElements;
    for (int e = 0; e < 49000; ++e)
        manyElements += "<item_" + QByteArray::number(e) + R"( type="app::model::TextElement"/>)";
    const QByteArray page = R"(<pageTemplates type="app::model::PagesList"><items type="QVariantList"><item_0 type="app::model::PageTemplate">)"
                            R"(<index type="int" value="0"/><items type="QVariantList">)"
                            + manyElements + "</items></item_0></items></pageTemplates>";
    struct Case
    {
        const char* name;
        QByteArray package;
        std::string error;
        long mostKiB;
    };
    const std::vector<Case> cases = {
        {"a one-page artwork padded to 400 MB",
         craftZip({stored("project.xml", projectXml(artworkXml() + templatesXml({0}))), paddedArtwork}),
         "The project can not be opened: its entry 'blob_0.dat' inflates to 419430400 bytes, more than 400 times its "
         "packed size of ",
         64 * 1024},
        {"49,000 bare text elements",
         craftZip({stored("blob_0.dat", pdf), testsupport::deflated("project.xml", projectXml(artworkXml() + page))}),
         "The project can not be opened: it holds more than 10000 elements, the most a project holds.", 150 * 1024},
        {"as many elements as a project holds",
         craftZip({stored("blob_0.dat", pdf), testsupport::deflated("project.xml", projectXml(artworkXml() + templatesXml({0}, 10000)))}),
         "no error", 250 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = modeltest::writeTempFile("crafted.stubcraft", c.package);
        const long before = testsupport::peakResidentKiB();
        const LoadFailure failure = loadFailure(path);
        EXPECT_EQ(failure.text.rfind(c.error, 0), 0u) << failure.text;
        EXPECT_LT(testsupport::peakResidentKiB() - before, c.mostKiB);
    }
}

// The reader bounds what it takes by what the writer will write, escapes counted: a column name
// of quotes read from a single-quoted attribute takes six bytes each when written back.
TEST(ProjectLoad, WhatLoadsAlsoSavesWithinTheSizeLimit)
{
    ProjectLimits limits;
    limits.xmlBytes = 1 << 20;
    const auto package = [](int quotes) {
        const QByteArray name(quotes, '"');
        return craftZip({stored("project.xml",
                                projectXml(R"(<table type="app::model::StringTable"><columns type="app::model::StringList">)"
                                           R"(<items type="QVariantList"><item_0 type="app::model::String">)"
                                           R"(<value type="QString" value=')"
                                           + name + R"('/></item_0></items></columns></table>)"))});
    };
    QTemporaryDir dir;
    for (const int quotes : {100000, 300000}) {
        SCOPED_TRACE(quotes);
        const QString path = modeltest::writeTempFile("quotes.stubcraft", package(quotes));
        modeltest::ProjectFixture fixture;
        const std::string error = modeltest::errorOf([&] { loadProject(*fixture.document, path, limits); });
        if (quotes * 6 < limits.xmlBytes) {
            ASSERT_EQ(error, "no error");
            EXPECT_EQ(fixture.document->documentModel()->table()->columns()->strings().value(0).size(), quotes);
            EXPECT_EQ(modeltest::errorOf([&] { saveProject(*fixture.document, dir.filePath("again.stubcraft"), limits); }),
                      "no error");
        } else {
            EXPECT_EQ(error, "The document can not be read: written back, its XML would take more than the 1048576 "
                             "bytes that can be saved.");
        }
    }

    // The older data-stream form is held to the same bound.
    for (const int quotes : {100000, 300000}) {
        SCOPED_TRACE(quotes);
        modeltest::ProjectFixture fixture;
        fixture.model->table()->setRows({{QString(quotes, '"')}, {"x"}});
        const QString older = dir.filePath("older.stubcraft");
        ASSERT_TRUE(saveOlderForm(fixture, older));
        modeltest::ProjectFixture loaded;
        const std::string error = modeltest::errorOf([&] { loadProject(*loaded.document, older, limits); });
        if (quotes * 6 < limits.xmlBytes) {
            ASSERT_EQ(error, "no error");
            EXPECT_EQ(modeltest::errorOf([&] { saveProject(*loaded.document, dir.filePath("again.stubcraft"), limits); }),
                      "no error");
        } else {
            EXPECT_EQ(error, "The document can not be read: written back, its XML would take more than the 1048576 "
                             "bytes that can be saved.");
        }
    }

    // A value past the limit is refused before the writer escapes it whole (six bytes a quote).
    modeltest::ProjectFixture fixture;
    fixture.model->table()->setRows({{QString(50 << 20, '"')}, {"x"}});
    const long before = testsupport::peakResidentKiB();
    EXPECT_EQ(modeltest::errorOf([&] { saveProject(*fixture.document, dir.filePath("large.stubcraft"), limits); }),
              "The document can not be saved: its XML takes more than 1048576 bytes, more than can be read.");
    EXPECT_LT(testsupport::peakResidentKiB() - before, 100 * 1024);
}

// A control character in a cell of the older data-stream form is made storable as imported
// text is, with one issue line in the log; the project then saves.
TEST(ProjectLoad, TextsOfTheOlderFormAreMadeStorable)
{
    modeltest::ProjectFixture fixture;
    fixture.model->table()->setRows({{QStringLiteral("Na\vme")}, {QStringLiteral("A") + QChar(4) + QStringLiteral("nn")}});
    QTemporaryDir dir;
    const QString older = dir.filePath("older.stubcraft");
    ASSERT_TRUE(saveOlderForm(fixture, older));
    modeltest::ProjectFixture loaded;
    LogCapture log;
    ASSERT_EQ(modeltest::errorOf([&] { loadProject(*loaded.document, older); }), "no error");
    const auto table = loaded.document->documentModel()->table();
    EXPECT_EQ(table->columns()->strings(), QStringList({"Na\nme"}));
    EXPECT_EQ(table->rowStrings(0), QStringList({"Ann"}));
    EXPECT_NE(log.out.str().find("2 text(s) held characters a project cannot store, first '"), std::string::npos)
        << log.out.str();
    EXPECT_EQ(modeltest::errorOf([&] { saveProject(*loaded.document, dir.filePath("saved.stubcraft")); }), "no error");
}
