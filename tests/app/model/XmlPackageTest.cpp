#include "app/model/serializer/XmlPackage.h"

#include "ModelTestSupport.h"
#include "app/model/BarcodeElement.h"
#include "app/model/ExportOptions.h"
#include "app/model/PageTemplate.h"
#include "app/model/ProjectFile.h"
#include "app/model/SCVersionHandler.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "pdf/ColorUtility.h"
#include "pdf/IPDFDocument.h"
#include "support/TestSupport.h"
#include "support/ZipCraft.h"
#include "toolbox/qt/model/Blob.h"
#include "toolbox/qt/zip/BoundedZipReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <private/qzipreader_p.h>

#include <gtest/gtest.h>

using namespace app::model;
using testsupport::craftZip;
using testsupport::stored;

using modeltest::xmlText;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A project with artwork, a table and an element.
void fill(modeltest::ProjectFixture& fixture, const QList<QStringList>& rows)
{
    fixture.model->createFromPdf(modeltest::writeTempFile("art.pdf", modeltest::makePdf({{100, 200}, {300, 100}})));
    fixture.model->table()->setRows(rows);
    auto page = std::dynamic_pointer_cast<PageTemplate>(fixture.model->pageTemplates()->at(0));
    page->append(QStringLiteral("app::model::TextElement"));
    std::dynamic_pointer_cast<TextElement>(page->at(0))->setColumn(rows.value(0).value(0));
    fixture.model->exportOptions()->setMarginTop(toolbox::paper::universal_t(3, toolbox::physical::units::millimeters));
}

QVariantMap rootOf(modeltest::ProjectFixture& fixture)
{
    return fixture.document->documentModel()->serialize();
}

// A filled project saved as "p.stubcraft" in a folder of its own.
struct SavedProject
{
    SavedProject()
    {
        fill(fixture, {{"Name"}, {"Ann"}});
        path = dir.filePath("p.stubcraft");
        saveProject(*fixture.document, path);
    }
    modeltest::ProjectFixture fixture;
    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST(XmlPackage, WritesTheBlobsThenTheXmlDeflatedAndPrivate)
{
    SavedProject saved;
    auto& fixture = saved.fixture;
    auto& dir = saved.dir;
    const QString& path = saved.path;

    QZipReader zip(path);
    const QVector<QZipReader::FileInfo> entries = zip.fileInfoList();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].filePath, QStringLiteral("blob_0.dat"));
    EXPECT_EQ(entries[1].filePath, QStringLiteral("project.xml"));
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.filePath.toStdString());
        EXPECT_TRUE(entry.isFile);
        // 0600: Qt reports the owner's bits as the user's too.
        EXPECT_EQ(entry.permissions, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }
    toolbox::qt::zip::BoundedZipReader reader(path);
    for (const auto& entry : reader.entries())
        EXPECT_TRUE(entry.deflated) << entry.name.toStdString();
    EXPECT_EQ(zip.fileData("blob_0.dat"), fixture.model->pdfData()->data());
    EXPECT_TRUE(zip.fileData("project.xml")
                    .contains(R"(<pdfData type="toolbox::qt::model::Blob">
            <data type="QByteArray" value="blob_0.dat"/>)"));

    // A second save names its blob the same.
    const QString second = dir.filePath("q.stubcraft");
    saveProject(*fixture.document, second);
    EXPECT_EQ(QZipReader(second).fileInfoList()[0].filePath, QStringLiteral("blob_0.dat"));
}

TEST(XmlPackage, SavedProjectsLoadBackEqual)
{
    const QList<QStringList> rows = {
        {"Name", "Note"},
        {"a\rb\nc\td", "<&\"'>"},
        {QString::fromUtf8("line\u2028sep \U0001F600 \u00e9"), ""},
        {"  spaced  ", "only one"},
    };
    modeltest::ProjectFixture fixture;
    fill(fixture, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("p.stubcraft");
    saveProject(*fixture.document, path);

    modeltest::ProjectFixture loaded;
    loadProject(*loaded.document, path);
    EXPECT_EQ(rootOf(loaded).value("table"), rootOf(fixture).value("table"));
    const auto model = loaded.document->documentModel();
    EXPECT_EQ(model->pdfData()->data(), fixture.model->pdfData()->data());
    EXPECT_EQ(model->pdfDocument()->pageCount(), 2u);
    // Colours compare by object, so the maps are compared in their written form.
    EXPECT_EQ(xmlText(rootOf(loaded)), xmlText(rootOf(fixture)));
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_EQ(model->table()->row(i - 1)->strings(), rows.at(i));

    // Saving what was loaded gives the same project.xml.
    const QString again = dir.filePath("again.stubcraft");
    saveProject(*loaded.document, again);
    EXPECT_EQ(QZipReader(again).fileData("project.xml"), QZipReader(path).fileData("project.xml"));
}

TEST(XmlPackage, ReadsAHandWrittenProject)
{
    QFile xml(testsupport::dataPath("model/handwritten-project.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QByteArray pdf = modeltest::makePdf({{100, 100}});
    const QString path =
        modeltest::writeTempFile("hand.stubcraft", craftZip({stored("project.xml", xml.readAll()), stored("blob_7.dat", pdf)}));

    modeltest::ProjectFixture fixture;
    loadProject(*fixture.document, path);
    const auto model = fixture.document->documentModel();
    EXPECT_FALSE(model->showBackgroundArtwork());
    EXPECT_EQ(model->pdfData()->data(), pdf);
    EXPECT_EQ(model->table()->columns()->strings(), (QStringList{"Name", "Note"}));
    ASSERT_EQ(model->table()->count(), 2);
    EXPECT_EQ(model->table()->row(0)->strings(), (QStringList{"Ann & <Bo>", "line\ntwo"}));
    EXPECT_EQ(model->table()->row(1)->strings(), QStringList{"short row"});
    EXPECT_EQ(model->table()->row(1)->stringAt(1), QString());

    const auto options = model->exportOptions();
    EXPECT_EQ(options->numRows(), 25);
    EXPECT_EQ(options->rows(), 3);
    EXPECT_TRUE(options->multipleCopies());
    EXPECT_EQ(options->marginLeft(), toolbox::paper::universal_t(5, toolbox::physical::units::millimeters));
    // The file's gap of -2.5 pt: gaps are 0 or more.
    EXPECT_EQ(options->gapsVertical(), toolbox::paper::universal_t(0, toolbox::physical::units::points));
    EXPECT_EQ(options->firstRow(), 1);

    ASSERT_EQ(model->pageTemplates()->count(), 2);
    const auto page = std::dynamic_pointer_cast<PageTemplate>(model->pageTemplates()->at(0));
    EXPECT_EQ(std::dynamic_pointer_cast<PageTemplate>(model->pageTemplates()->at(1))->count(), 0);
    ASSERT_EQ(page->count(), 2);
    const auto text = std::dynamic_pointer_cast<TextElement>(page->at(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), 12.5);
    EXPECT_EQ(text->column(), QStringLiteral("Name"));
    EXPECT_EQ(text->lineMode(), TextElement::Multiline);
    EXPECT_EQ(*text->color(), *pdf::ColorUtility::fromRGB(0, 0, 1));
    EXPECT_EQ(*text->backgroundColor(), *pdf::ColorUtility::fromStandardColor(pdf::eColor::CmykWhite));
    EXPECT_EQ(text->position()->x(), toolbox::paper::universal_t(2.5, toolbox::physical::units::centimeters));
    EXPECT_EQ(text->position()->y(), toolbox::paper::universal_t(1, toolbox::physical::units::inches));
    EXPECT_EQ(text->anchor(), 5);
    EXPECT_EQ(text->fontFamily(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(text->scale(), 1.0);
    const auto barcode = std::dynamic_pointer_cast<BarcodeElement>(page->at(1));
    ASSERT_TRUE(barcode);
    EXPECT_EQ(barcode->symbology(), BarcodeElement::EAN13);
    EXPECT_FALSE(barcode->overrideSymbolHeight());
    EXPECT_EQ(barcode->symbolHeight(), toolbox::paper::universal_t(15, toolbox::physical::units::millimeters));
}

TEST(XmlPackage, MissingPartsReadAsEmpty)
{
    const QByteArray xml = R"(<document version="20250301"><type type="QString" value="app::model::SCDocument"/>
<root type="app::model::DocumentModel"><pdfData type="toolbox::qt::model::Blob"><data type="QByteArray" value="blob_0.dat"/></pdfData></root></document>)";
    modeltest::ProjectFixture fixture;
    loadProject(*fixture.document, modeltest::writeTempFile("noblob.stubcraft", craftZip({stored("project.xml", xml)})));
    EXPECT_TRUE(fixture.document->documentModel()->pdfData()->data().isEmpty());

    const std::string error = modeltest::errorOf([&] {
        loadProject(*fixture.document, modeltest::writeTempFile("noxml.stubcraft", craftZip({stored("other", "x")})));
    });
    EXPECT_EQ(error.rfind("Provided data does not represent XML document.", 0), 0u) << error;
}

TEST(XmlPackage, IsZipPackageOnlyForArchivesWithEntries)
{
    EXPECT_TRUE(serializer::XmlPackage::isZipPackage(modeltest::writeTempFile("a.zip", craftZip({stored("a", "b")}))));
    EXPECT_FALSE(serializer::XmlPackage::isZipPackage(modeltest::writeTempFile("e.zip", craftZip({}))));
    EXPECT_FALSE(serializer::XmlPackage::isZipPackage(modeltest::writeTempFile("p.pdf", modeltest::makePdf({{1, 1}}))));
    EXPECT_FALSE(serializer::XmlPackage::isZipPackage(modeltest::writeTempFile("x", {}) + ".missing"));
}

// A save that fails, for whatever reason, leaves the previous file byte for byte.
TEST(XmlPackage, FailedSaveKeepsTheOldFile)
{
    SavedProject saved;
    auto& fixture = saved.fixture;
    auto& dir = saved.dir;
    const QString& path = saved.path;
    const QByteArray before = readAll(path);

    // A cell XML cannot carry.
    fixture.model->table()->setRows({{"Name"}, {QString(QChar(0xFFFF))}});
    EXPECT_NE(modeltest::errorOf([&] { saveProject(*fixture.document, path); }), "no error");
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"p.stubcraft"});

    const QString unreachable = dir.filePath("missing/folder/p.stubcraft");
    EXPECT_EQ(modeltest::errorOf([&] { saveProject(*fixture.document, unreachable); })
                  .rfind("Can not save '" + unreachable.toStdString() + "'", 0),
              0u);
}

// A device that takes `room` bytes and refuses the rest, as a full disk does.
class FullDevice : public QIODevice
{
public:
    explicit FullDevice(qint64 room) : room(room) { open(QIODevice::WriteOnly); }
    qint64 size() const override { return written; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override
    {
        if (written + length > room) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        written += length;
        return length;
    }

private:
    qint64 room;
    qint64 written = 0;
};

TEST(XmlPackage, ReportsAFailingDevice)
{
    modeltest::ProjectFixture fixture;
    fill(fixture, {{"Name"}, {"Ann"}});
    QByteArray whole;
    QBuffer buffer(&whole);
    buffer.open(QIODevice::WriteOnly);
    fixture.document->serialize(std::make_shared<serializer::XmlPackage>(fixture.document->versionHandler()), &buffer);
    // Short of room in the first entry, in the XML, and for the directory's last byte.
    for (qint64 room : {qint64(0), qint64(whole.size() / 2), qint64(whole.size() - 1)}) {
        SCOPED_TRACE(room);
        FullDevice device(room);
        const std::string error = modeltest::errorOf([&] {
            fixture.document->serialize(std::make_shared<serializer::XmlPackage>(fixture.document->versionHandler()),
                                        &device);
        });
        EXPECT_EQ(error.rfind("Writing ", 0), 0u) << error;
        EXPECT_NE(error.find("failed: No space left on device"), std::string::npos) << error;
    }
}

// Archives over a cap are refused, naming the entry, before their data is inflated; the
// document stays as it was.
TEST(XmlPackage, RefusesPackagesOverTheCaps)
{
    const QByteArray xml = R"(<document version="20250301"><type type="QString" value="app::model::SCDocument"/>
<root type="app::model::DocumentModel"><pdfData type="toolbox::qt::model::Blob"><data type="QByteArray" value="blob_0.dat"/></pdfData></root></document>)";
    testsupport::CraftedEntry hugeXml = stored("project.xml", xml);
    hugeXml.declaredSize = app::model::ProjectLimits().xmlBytes + 1;
    hugeXml.method = 8;
    testsupport::CraftedEntry hugeBlob = stored("blob_0.dat", "x");
    hugeBlob.declaredSize = app::model::ProjectLimits().blobBytes + 1;
    hugeBlob.method = 8;
    quint32 crc = 0;
    testsupport::CraftedEntry bomb{"blob_0.dat", testsupport::deflateZeros(qint64(64) << 20, &crc), 8, 4096, crc, 0};
    std::vector<testsupport::CraftedEntry> many{stored("project.xml", xml)};
    for (int i = 0; i < toolbox::qt::zip::maxEntries; ++i)
        many.push_back(stored("x" + QByteArray::number(i), {}));

    struct Case
    {
        const char* what;
        QByteArray package;
        std::string errorEnd;
    };
    const std::vector<Case> cases = {
        {"xml over 1 GiB", craftZip({hugeXml}), "project.xml' in '%1' is larger than the limit of 1073741824 bytes."},
        {"blob over 1 GiB", craftZip({stored("project.xml", xml), hugeBlob}),
         "blob_0.dat' in '%1' is larger than the limit of 1073741824 bytes."},
        {"blob inflating past its size", craftZip({stored("project.xml", xml), bomb}), "blob_0.dat' in '%1' is damaged."},
        {"too many entries", craftZip(many), "holds more than 10000 entries."},
    };
    modeltest::ProjectFixture fixture;
    fill(fixture, {{"Name"}, {"Ann"}});
    const QVariantMap before = rootOf(fixture);
    const long peak = testsupport::peakResidentKiB();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = modeltest::writeTempFile("crafted.stubcraft", c.package);
        const std::string error = modeltest::errorOf([&] { loadProject(*fixture.document, path); });
        const std::string end = QString::fromStdString(c.errorEnd).arg(path).toStdString();
        EXPECT_GE(error.size(), end.size());
        EXPECT_EQ(error.substr(error.size() - std::min(error.size(), end.size())), end) << error;
        EXPECT_EQ(rootOf(fixture), before);
    }
    EXPECT_LT(testsupport::peakResidentKiB() - peak, 16 * 1024);
}

// A large table is saved without its model XML ever being whole in memory: the XML is
// compressed as it is written. The package still loads back to the same table.
TEST(XmlPackage, SavingALargeTableNeverHoldsItsWholeXml)
{
    modeltest::ProjectFixture fixture;
    QList<QStringList> rows{{"Number", "Name", "Code", "City", "Seat", "Row", "Gate", "Door", "Zone", "Note"}};
    for (int r = 0; r < 15000; ++r) {
        QStringList row;
        for (int c = 0; c < 10; ++c)
            row.append(QStringLiteral("cell-%1-%2").arg(r).arg(c));
        rows.append(row);
    }
    fill(fixture, rows);
    rows.clear();
    QTemporaryDir dir;
    const QString path = dir.filePath("large.stubcraft");

    const long before = testsupport::peakResidentKiB();
    saveProject(*fixture.document, path);
    const long grown = testsupport::peakResidentKiB() - before;

    // The XML takes about 26 MB, its compressed form about 1 MB.
    const QByteArray xml = QZipReader(path).fileData("project.xml");
    ASSERT_GT(xml.size(), 24 << 20);
    EXPECT_LT(grown, 12 * 1024) << "KiB";

    modeltest::ProjectFixture loaded;
    loadProject(*loaded.document, path);
    const auto table = loaded.document->documentModel()->table();
    ASSERT_EQ(table->count(), 15000);
    EXPECT_EQ(table->cell(14999, 9), "cell-14999-9");
}
