// The sample projects in the resources: listed with their previews, each loads as the table of
// samples describes it, preflights clean, and its first row generated reads back to its cells.
#include "qml/demo/DemoProjects.h"

#include "Decoders.h"
#include "app/generation/GenerationTestSupport.h"
#include "app/generation/DocumentServices.h"
#include "app/generation/GenerationPipeline.h"
#include "app/generation/PageElementsSnapshot.h"
#include "app/generation/PdfServices.h"
#include "app/generation/Preflight.h"
#include "app/generation/ProblemList.h"
#include "app/model/BarcodeElement.h"
#include "app/model/DocumentModel.h"
#include "app/model/ExportOptions.h"
#include "app/model/MetaTypes.h"
#include "app/model/PageTemplate.h"
#include "app/model/ProjectFile.h"
#include "app/model/SCDocument.h"
#include "app/model/SCVersionHandler.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "app/runtime/Application.h"
#include "pdf/IPDFBitmap.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFLibrary.h"
#include "toolbox/qt/model/Blob.h"
#include "toolbox/qt/zip/BoundedZipReader.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <ostream>

#include <gtest/gtest.h>

using app::model::BarcodeElement;

namespace {

// The generation tests' services, with the fonts the samples are drawn in.
void startServices()
{
    // A local static is initialised once, so the services start with the first sample and later
    // calls do nothing.
    static const bool started = [] {
        generationtest::startServices();
        registerApplicationFonts();
        return true;
    }();
    (void)started;
}

// What one sample project is expected to contain. The name is the base name of its resource file
// and, stripped to letters and digits, also the name of its test cases.
struct SampleCase
{
    const char* name;
    int texts;
    int barcodes;
    // Compared in order, so swapping two barcodes of different kinds in a project fails the test
    // too.
    std::vector<BarcodeElement::Symbology> symbologies; // in element order
    QStringList columns;
};

const std::vector<SampleCase>& sampleCases()
{
    using S = BarcodeElement::Symbology;
    // Kept in name order, because the listing test compares the sequence as well as the names. A
    // new sample needs a row at its sorted place.
    static const std::vector<SampleCase> cases{
        {"Boarding Pass", 20, 1, {S::PDF417},
         {"Name", "From", "To", "Date", "Time", "Gate", "Carrier", "Flight No", "Class", "Seat", "Luggage", "Code"}},
        {"Event Ticket 1", 11, 2, {S::Code93, S::QRCode},
         {"Date", "Time", "Seat", "Table", "Location", "Booking Code", "Data"}},
        {"Event Ticket 2", 11, 2, {S::Code128, S::QRCode},
         {"Date", "Time", "Seat", "Table", "Location", "Booking Code", "Data"}},
        {"Event Ticket 3", 4, 2, {S::QRCode, S::QRCode}, {"Gate", "Row", "Seat", "Time", "Extras"}},
        {"Gift Card", 5, 1, {S::Code128}, {"Shop", "Value", "Code 1", "Code 2"}},
        {"Inventory Tag", 1, 1, {S::Code93}, {"ID", "Code"}},
        {"Wi-Fi Card", 3, 1, {S::QRCode}, {"Time", "Username", "Password", "Code"}},
    };
    return cases;
}

// googletest finds this overload by its name and prints the sample's name instead of the raw bytes
// of the struct.
void PrintTo(const SampleCase& c, std::ostream* out)
{
    *out << c.name;
}

// ZXing's name of a symbology the samples use.
std::string zxingFormat(BarcodeElement::Symbology symbology)
{
    // A sample with a new symbology needs a case here, otherwise the decoder is given an empty
    // format name.
    switch (symbology) {
    case BarcodeElement::PDF417:
        return "PDF417";
    case BarcodeElement::Code93:
        return "Code93";
    case BarcodeElement::Code128:
        return "Code128";
    case BarcodeElement::QRCode:
        return "QRCode";
    default:
        return {};
    }
}

QString resourcePath(const char* name)
{
    // Spaces stay in the path, as in ":/demo/Gift Card.stubcraft".
    return QStringLiteral(":/demo/%1.stubcraft").arg(QLatin1String(name));
}

// A base class rather than a call in the constructor's body: bases are constructed before members,
// so the services run before LoadedSample creates its document.
struct ServicesStarted
{
    ServicesStarted() { startServices(); }
};

// A sample loaded into a project document of its own.
struct LoadedSample : ServicesStarted
{
    explicit LoadedSample(const QString& path)
        : document(toolbox::qt::model::UndoStackPtr(new QUndoStack))
    {
        // Has to come before loading, since the path points into these resources.
        app::demo::registerDemoResources();
        app::model::loadProject(document, path);
        model = document.documentModel();
    }

    std::shared_ptr<app::model::PageTemplate> page() const
    {
        // Gives null when the first template is not a PageTemplate. Callers use the result
        // unchecked.
        return std::dynamic_pointer_cast<app::model::PageTemplate>(model->pageTemplates()->at(0));
    }

    app::model::SCDocument document;
    std::shared_ptr<app::model::DocumentModel> model;
};

// Collects the messages themselves, so a failed comparison with an empty list prints the problems
// and not just their number.
QStringList problemTexts(const app::editor::ProblemList& problems)
{
    QStringList texts;
    for (int i = 0; i < problems.rowCount(); ++i)
        texts << problems.data(problems.index(i), app::editor::ProblemList::ProblemRole).toString();
    return texts;
}

} // namespace

TEST(SampleProjects, SevenSortedByNameEachWithThePreviewOfItsBaseName)
{
    const QVariantList projects = app::demo::demoProjects();
    QStringList names;
    for (const QVariant& entry : projects) {
        const QVariantMap map = entry.toMap();
        SCOPED_TRACE(map.value(QStringLiteral("project")).toString().toStdString());
        // QVariantMap returns its keys sorted, hence preview before project. The comparison also
        // rules out extra keys.
        EXPECT_EQ(map.keys(), (QStringList{"preview", "project"}));
        const QString project = map.value(QStringLiteral("project")).toString();
        const QString preview = map.value(QStringLiteral("preview")).toString();
        EXPECT_TRUE(project.startsWith(QLatin1String(":/demo/")));
        EXPECT_TRUE(project.endsWith(QLatin1String(".stubcraft")));
        // completeBaseName() drops only the last suffix, which leaves the sample's name as the
        // table spells it.
        const QString base = QFileInfo(project).completeBaseName();
        EXPECT_EQ(preview, QStringLiteral(":/demo/%1.png").arg(base));
        EXPECT_TRUE(QFileInfo(project).isFile());
        // "qrc" + the path is how the user interface shows it.
        EXPECT_FALSE(QImage(preview).isNull());
        // The URL "qrc:/demo/Gift Card.png" has the path "/demo/Gift Card.png", which is the
        // preview without its leading colon. This checks that a name with spaces survives the
        // conversion to a URL.
        EXPECT_EQ(QUrl(QStringLiteral("qrc%1").arg(preview)).path(), preview.mid(1));
        names << base;
    }
    QStringList expected;
    for (const SampleCase& c : sampleCases())
        expected << QLatin1String(c.name);
    // Compares order and length too, so a missing, additional or misplaced project fails here.
    EXPECT_EQ(names, expected);
}

class SampleProjectsContent : public ::testing::TestWithParam<SampleCase>
{
};

// Every sample is loaded afresh into its own document, so nothing carries over from one test to
// the next.
TEST_P(SampleProjectsContent, LoadsWithTheTableOfSamplesAndPreflightsClean)
{
    const SampleCase& c = GetParam();
    LoadedSample sample(resourcePath(c.name));
    // Stops here on a missing model, because the checks below dereference it.
    ASSERT_TRUE(sample.model);
    ASSERT_EQ(sample.model->pageTemplates()->count(), 1);
    EXPECT_FALSE(sample.model->pdfData()->data().isEmpty());
    EXPECT_EQ(sample.model->pdfDocument()->pageCount(), 1u);

    const auto page = sample.page();
    int texts = 0;
    // Gathered in the page's element order, to match the order in the table of samples.
    std::vector<BarcodeElement::Symbology> symbologies;
    for (int i = 0; i < page->count(); ++i) {
        const auto element = page->at(i);
        if (std::dynamic_pointer_cast<app::model::TextElement>(element))
            ++texts;
        else if (const auto barcode = std::dynamic_pointer_cast<BarcodeElement>(element))
            symbologies.push_back(barcode->symbology());
        else
            ADD_FAILURE() << "element " << i << " is neither a text nor a barcode";
    }
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(int(symbologies.size()), c.barcodes);
    EXPECT_EQ(symbologies, c.symbologies);

    const auto table = sample.model->table();
    EXPECT_EQ(table->columns()->strings(), c.columns);
    EXPECT_EQ(table->count(), 15);
    // A row shorter or longer than the header would shift or lose cells, so every row must have as
    // many strings as there are columns.
    for (int row = 0; row < table->count(); ++row)
        EXPECT_EQ(table->row(row)->strings().size(), c.columns.size()) << "row " << row;
    // The samples are stored to export all their rows once. The generation test therefore has to
    // switch partial export on itself.
    EXPECT_FALSE(sample.model->exportOptions()->multipleCopies());
    EXPECT_FALSE(sample.model->exportOptions()->partialExport());

    app::editor::ProblemList problems;
    app::editor::preflightDocument(sample.model, problems);
    EXPECT_EQ(problemTexts(problems), QStringList());
}

TEST_P(SampleProjectsContent, SavedAtTheCurrentDocumentVersion)
{
    // Opened without an upgrade: the samples follow the format the program writes.
    const toolbox::qt::zip::BoundedZipReader reader(resourcePath(GetParam().name));
    // Reads the XML straight from the archive, because the version in question is the one stored
    // in the file and not one held by a loaded model.
    const QByteArray xml = reader.read(QStringLiteral("project.xml"), 1 << 24);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("<document version=\"(\\d+)\"")).match(QString::fromUtf8(xml));
    // Without a match there is nothing to capture, so the test ends here rather than comparing a
    // meaningless 0.
    ASSERT_TRUE(match.hasMatch());
    // The constant names one fixed version. When the format moves on, the samples have to be saved
    // again and this line changed with them.
    EXPECT_EQ(match.captured(1).toInt(), app::model::SCVersionHandler::version20250301);
}

TEST_P(SampleProjectsContent, FirstRowGeneratedDecodesToItsCells)
{
    const SampleCase& c = GetParam();
    LoadedSample sample(resourcePath(c.name));
    auto options = sample.model->exportOptions();
    // Export rows count from 1, so first row 1 with one row selects what the table and the
    // snapshot below call row 0.
    options->setPartialExport(true);
    options->setFirstRow(1);
    options->setNumRows(1);

    // Declared before the loaded document, so the folder outlives it and the file is still there
    // while pages are drawn.
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("row1.pdf"));
    auto problems = std::make_shared<app::editor::ProblemList>();
    ASSERT_EQ(generatePdf(PdfServices::instance(), output, sample.model, problems, nullptr), GenerationOutcome::Saved);
    EXPECT_EQ(problemTexts(*problems), QStringList());

    const auto document = PdfServices::instance().library()->loadDocument(output.toStdString());
    // One row on a one-page template gives one page.
    ASSERT_EQ(document->pageCount(), 1u);
    const auto page = sample.page();
    constexpr double scale = 4; // pixels per point
    const QSizeF size = page->size();
    // Draws the page at 4 pixels per point, so a page of 200 x 100 points becomes 800 x 400
    // pixels. Symbols drawn smaller might lose the narrow bars the decoder needs.
    const QImage image = PdfServices::instance()
                             .drawPage(document->page(0), false,
                                       {int(size.width() * scale), int(size.height() * scale)},
                                       pdf::ePageBoxType::CropBox)
                             ->getImage()
                             .convertToFormat(QImage::Format_RGB32);

    app::editor::PageElementsSnapshot snapshot;
    // Fills the snapshot from the same row that was generated, so that its element rectangles
    // match what the page shows.
    app::editor::PageElementsSnapshot::setup(snapshot, page, sample.model->table(), 0);
    const QStringList cells = sample.model->table()->row(0)->strings();
    // Counted so that a loop which finds no barcode at all cannot pass.
    int decodedCount = 0;
    for (int i = 0; i < snapshot.size(); ++i) {
        const auto barcode = std::dynamic_pointer_cast<BarcodeElement>(snapshot[i].element);
        if (!barcode)
            continue;
        SCOPED_TRACE("element " + std::to_string(i));
        // The symbol alone with a quiet zone: a neighbouring symbol must not be read instead.
        const QRectF onPage =
            app::editor::elementOffsetTransform(snapshot[i]).mapRect(snapshot[i].content).adjusted(-8, -8, 8, 8);
        // Scales from points to pixels. The margin of 8 points becomes 32 pixels, so a symbol from
        // 20 to 60 points across is cut out at 12 * 4 = 48 to 68 * 4 = 272. The intersection trims
        // the margin where a symbol lies close to the page's edge.
        const QRect pixels = QRect(QPointF(onPage.topLeft() * scale).toPoint(), QPointF(onPage.bottomRight() * scale).toPoint())
                                 .intersected(image.rect());
        const std::optional<std::string> decoded =
            barcodestest::decodeWithZXing(image.copy(pixels), zxingFormat(barcode->symbology()));
        // Ends the test when nothing was read, since the value is dereferenced below.
        ASSERT_TRUE(decoded.has_value());
        // The barcode names its column, and the position of that name gives the cell to compare.
        // This works because the load test holds the table's header to the same list. An unknown
        // name gives -1, which must not reach cells.at().
        const int column = c.columns.indexOf(barcode->column());
        ASSERT_GE(column, 0);
        EXPECT_EQ(QString::fromStdString(*decoded), cells.at(column));
        ++decodedCount;
    }
    // Confirms that each barcode of the sample was found and read, not just some of them.
    EXPECT_EQ(decodedCount, c.barcodes);
}

INSTANTIATE_TEST_SUITE_P(, SampleProjectsContent, ::testing::ValuesIn(sampleCases()),
                         [](const ::testing::TestParamInfo<SampleCase>& info) {
                             // googletest does not accept spaces or hyphens in test names, so
                             // "Wi-Fi Card" becomes "WiFiCard". The shortened names must stay
                             // distinct: "Event Ticket 1" and "Event Ticket 2" differ only in
                             // their digit, so digits are kept. The cast to uchar matters because
                             // isalnum() is undefined for negative values.
                             std::string name = info.param.name;
                             name.erase(std::remove_if(name.begin(), name.end(),
                                                       [](char ch) { return !std::isalnum(uchar(ch)); }),
                                        name.end());
                             return name;
                         });
