/*
 * Runs whole PDF exports and checks the written file, the problems, the progress and what is left
 * on disk after a cancel or a failure. The fixture holds a project, a temporary folder and an
 * output path; generate() exports the project with hooked writers and collects everything observed
 * in one Outcome. A test's hook sees the name of each writer call and can count it, cancel the
 * operation or throw, which is how failures are brought about at a chosen moment. The streamer and
 * the source cache are shared by the whole process, so a run must leave the streamer free for the
 * next.
 */
#include "app/generation/GenerationPipeline.h"

#include "EvaluationTestSupport.h"
#include "GenerationTestSupport.h"
#include "PipelineTestSupport.h"
#include "app/generation/PdfServices.h"
#include "app/generation/ProblemList.h"
#include "app/generation/SourceManager.h"
#include "app/generation/Streamer.h"
#include "app/model/ExportOptions.h"
#include "app/model/ImageElement.h"
#include "app/model/PageTemplate.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "toolbox/qt/model/Blob.h"
#include "toolbox/qt/model/Properties.h"
#include "toolbox/qt/ui/LongOperation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <csignal>
#include <map>
#include <set>

#include <sys/resource.h>

using app::editor::ProblemList;
using pipelinetest::Entry;
using toolbox::qt::ui::LongOperation;

namespace {

// What errorOf() gives when nothing was thrown. The tables below write an empty error for success
// and turn it into this text when comparing.
const std::string noError = "no error";
const QString unknownZ = QStringLiteral("Element is assigned to unknown data column 'Z'");

// A project over an artwork of the given pages, with one text element per page template bound
// to the missing column "Z", so that every exported (row, template) lists one problem.
struct Project : evaltest::ServicesStarted, outlinetest::ElementFixture
{
    // One template is made per artwork page, and each of those pages has a small blue square to
    // draw. The templates are collected first, so that each can be given its own text element.
    explicit Project(const std::vector<std::pair<double, double>>& pages)
    {
        model->createFromPdf(generationtest::writeTempFile(QStringLiteral("pipeline-artwork.pdf"),
                                                           generationtest::makePdf(pages, 0, "0 0 1 rg 0 0 20 20 re f")));
        templates = pdf::Streamer::pageTemplates(*model->pageTemplates());
        for (const auto& page : templates) {
            auto element = text();
            element->setColumn(QStringLiteral("Z"));
            evaltest::setPosition(*element, 50, 30);
            page->append(element);
        }
    }

    void setRowCount(int count)
    {
        // The first entry is the header, so a count of 0 leaves a table with a header and no data
        // rows. The cells are the row numbers as text.
        QList<QStringList> rows{{"A"}};
        for (int i = 0; i < count; ++i)
            rows << QStringList{QString::number(i)};
        model->table()->setRows(rows);
    }

    QList<std::shared_ptr<app::model::PageTemplate>> templates;
};

struct Outcome
{
    // This value stays when the run throws, so look at the error before relying on the outcome.
    GenerationOutcome outcome = GenerationOutcome::Saved;
    std::string error;
    std::vector<Entry> problems;
    // The progress when each output page was begun, and every progress change.
    std::vector<double> pageProgress;
    std::vector<double> progress;
    QStringList titles;
};

class GenerationPipeline : public ::testing::Test
{
protected:
    // Exports the fixture's project once and returns what was seen. The hook is called with the
    // name of each writer call; what it throws comes out of the run and ends up in the error text.
    Outcome generate(const std::function<void(LongOperation&, const std::string&)>& hook = {})
    {
        Outcome run;
        // The operation's own function does nothing. The object serves to carry the title, the
        // progress and the cancel request of the run made directly below.
        LongOperation operation([](LongOperation*) { return LongOperation::ResultPtr(); }, QString(), false);
        QObject::connect(&operation, &LongOperation::progressChanged,
                         [&] { run.progress.push_back(operation.progress()); });
        QObject::connect(&operation, &LongOperation::titleChanged, [&] { run.titles << operation.title(); });
        // Lives until the end of this method, so the hooks cover this run and no other.
        pipelinetest::HookedWriters writers([&](const std::string& call) {
            // Recorded before the test's hook gets its turn, so a hook that throws or cancels
            // can't lose the value.
            if (call == "beginPage")
                run.pageProgress.push_back(operation.progress());
            if (hook)
                hook(operation, call);
        });
        auto problems = std::make_shared<ProblemList>();
        run.error = generationtest::errorOf(
            [&] { run.outcome = generatePdf(PdfServices::instance(), output, project->model, problems, &operation); });
        // Collected after a failure too, so tests can tell how far a run got.
        run.problems = pipelinetest::entries(*problems);
        return run;
    }

    std::vector<int> problemRows(const Outcome& run) const
    {
        std::vector<int> rows;
        // Counting the first template alone gives each exported row once, however many templates
        // the project has.
        for (const Entry& entry : run.problems)
            if (entry.problem == unknownZ && entry.page == 0)
                rows.push_back(entry.row);
        return rows;
    }

    std::shared_ptr<QPDF> read() const
    {
        // Reads the output with qpdf, which throws when the file is missing or isn't a PDF, so
        // call it after a successful run.
        auto pdf = std::make_shared<QPDF>();
        pdf->processFile(output.toStdString().c_str());
        return pdf;
    }

    static std::vector<double> mediaBox(QPDFObjectHandle page)
    {
        std::vector<double> box;
        for (QPDFObjectHandle item : page.getKey("/MediaBox").getArrayAsVector())
            box.push_back(item.getNumericValue());
        return box;
    }

    app::model::ExportOptions& options() { return *project->model->exportOptions(); }

    // N-up needs pages of one size.
    // The old project goes first: projects put back the services they found installed.
    void useOnePage()
    {
        project.reset();
        project = std::make_unique<Project>(std::vector<std::pair<double, double>>{{200, 100}});
    }

    // The two pages differ in size, so the page boxes tell which template an output page came
    // from.
    std::unique_ptr<Project> project = std::make_unique<Project>(std::vector<std::pair<double, double>>{{200, 100}, {150, 80}});
    QTemporaryDir dir;
    // Uses the folder above, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    QString output = dir.filePath(QStringLiteral("out.pdf"));
};

} // namespace

TEST_F(GenerationPipeline, PagesInRowThenTemplateOrderWithOneFormPerArtworkPage)
{
    project->setRowCount(3);
    const Outcome run = generate();
    ASSERT_EQ(run.error, noError);
    EXPECT_EQ(run.outcome, GenerationOutcome::Saved);
    EXPECT_EQ(run.titles, (QStringList{"Exporting Pages...", "Saving PDF..."}));
    // Three rows of two templates make six pages, and each page begins at the share already
    // finished. The values are compared exactly, so they have to come from one division and not
    // from adding up sixths.
    EXPECT_EQ(run.pageProgress, (std::vector<double>{0, 1 / 6., 2 / 6., 3 / 6., 4 / 6., 5 / 6.}));

    std::vector<Entry> expected;
    for (int row = 0; row < 3; ++row)
        for (int page = 0; page < 2; ++page)
            expected.push_back({row, page, 0, unknownZ});
    EXPECT_EQ(run.problems, expected);

    const auto pdf = read();
    std::vector<QPDFObjectHandle> pages = pdf->getAllPages();
    ASSERT_EQ(pages.size(), 6u);
    std::set<QPDFObjGen> forms[2];
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        // The templates alternate within each row, so even pages come from the first template and
        // odd ones from the second.
        EXPECT_EQ(mediaBox(pages[i]), (i % 2 ? std::vector<double>{0, 0, 150, 80} : std::vector<double>{0, 0, 200, 100}));
        EXPECT_EQ(pages[i].getKey("/Rotate").getIntValueAsInt(), 0);
        // Placed pages; glyph outlines are forms named by their key.
        const auto data = pages[i].getKey("/Contents").getStreamData();
        const std::string content(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        QPDFObjectHandle xobjects = pages[i].getKey("/Resources").getKey("/XObject");
        // A form counts if the page really draws it, that is if its key is followed by "Do" in the
        // contents; being listed in the resources isn't enough.
        for (const std::string& key : xobjects.getKeys())
            if (key.rfind("/FXX", 0) == 0 && content.find(key + " Do") != std::string::npos)
                forms[i % 2].insert(xobjects.getKey(key).getObjGen());
    }
    // The sets hold object numbers, so size 1 means that all three pages of a template place the
    // same object, and the artwork page is stored once however many rows there are.
    EXPECT_EQ(forms[0].size(), 1u);
    EXPECT_EQ(forms[1].size(), 1u);
    EXPECT_NE(*forms[0].begin(), *forms[1].begin());
}

TEST_F(GenerationPipeline, RowRangesAreCutAtTheTable)
{
    useOnePage();
    // The first row is counted from 1 and the exported rows from 0: a first row of 2 with 2 rows
    // gives {1, 2}. From row 9 of 10, five rows are cut to {8, 9}. Without partial export the
    // range is ignored. Starting at row 11 of 10 is an error, but an empty table is reported as
    // such first.
    const struct
    {
        int rows;
        bool partial;
        int firstRow;
        int numRows;
        std::vector<int> exported;
        std::string error;
    } cases[] = {
        {10, true, 2, 2, {1, 2}, ""},
        {10, true, 9, 5, {8, 9}, ""},
        {10, false, 9, 5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, ""},
        {10, true, 11, 1, {}, "The selected rows are outside the table."},
        {0, false, 1, 1, {}, "There are no rows to export."},
        {0, true, 1, 1, {}, "There are no rows to export."},
    };
    for (const bool nUp : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "n-up " << nUp << ", " << c.rows << " rows, " << c.firstRow << "/"
                                            << c.numRows);
            // The file of the case before must go, or the check for its existence would prove
            // nothing about this run.
            QFile::remove(output);
            project->setRowCount(c.rows);
            options().setMultipleCopies(nUp);
            options().setPartialExport(c.partial);
            options().setFirstRow(c.firstRow);
            options().setNumRows(c.numRows);
            const Outcome run = generate();
            EXPECT_EQ(run.error, c.error.empty() ? noError : c.error);
            EXPECT_EQ(problemRows(run), c.exported);
            EXPECT_EQ(QFile::exists(output), c.error.empty());
            // An N-up sheet may hold several rows, so the number of pages says something about the
            // rows in a plain run only.
            if (c.error.empty() && !nUp) {
                EXPECT_EQ(read()->getAllPages().size(), c.exported.size());
            }
            // Nothing is left running.
            EXPECT_FALSE(PdfServices::instance().streamer()->busy());
        }
    }
}

TEST_F(GenerationPipeline, CancelWritesNothingAndKeepsAnOldFile)
{
    useOnePage();
    project->setRowCount(5);
    for (const bool nUp : {false, true}) {
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(testing::Message() << "n-up " << nUp << ", existing " << existing);
            options().setMultipleCopies(nUp);
            QFile::remove(output);
            if (existing) {
                QFile file(output);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("old contents");
            }
            int pages = 0;
            const Outcome run = generate([&](LongOperation& operation, const std::string& call) {
                // Cancels while the third page of five is being ended. In an N-up run this falls
                // in the pass that makes the pages, before any sheet.
                if (call == "endPage" && ++pages == 3)
                    operation.cancel();
            });
            // Cancelling isn't an error: the run returns normally and says so in its outcome.
            EXPECT_EQ(run.error, noError);
            EXPECT_EQ(run.outcome, GenerationOutcome::Cancelled);
            // The three finished pages, no more.
            EXPECT_EQ(run.problems.size(), 3u);
            EXPECT_EQ(QFile::exists(output), existing);
            if (existing) {
                QFile file(output);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), QByteArray("old contents"));
            }
            // Counts the files in the folder, so a partly written file under another name would
            // show up too.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), existing ? 1 : 0);
        }
    }
}

TEST_F(GenerationPipeline, NUpSheetsWithTheirOwnProgress)
{
    useOnePage();
    project->setRowCount(5);
    options().setMultipleCopies(true);
    // Four pages fit on a 2 x 2 sheet, so five rows need two sheets.
    options().setRows(2);
    options().setColumns(2);
    const Outcome run = generate();
    ASSERT_EQ(run.error, noError);
    EXPECT_EQ(run.titles, (QStringList{"Exporting Pages...", "Generating N-Up...", "Saving PDF..."}));
    // Pages 1/5 .. 4/5, then the sheets from 0.
    EXPECT_EQ(run.progress, (std::vector<double>{0.2, 0.4, 0.6, 0.8, 0, 0.5}));
    const auto pdf = read();
    std::vector<QPDFObjectHandle> sheets = pdf->getAllPages();
    ASSERT_EQ(sheets.size(), 2u);
    // Two columns of 200 pt and two rows of 100 pt, with no gaps or margins in the default
    // options.
    EXPECT_EQ(mediaBox(sheets[0]), (std::vector<double>{0, 0, 400, 200}));
}

TEST_F(GenerationPipeline, TheOutputIsSavedWithoutBeingReadBack)
{
    useOnePage();
    project->setRowCount(5);
    options().setRows(2);
    options().setColumns(2);
    for (const bool nUp : {false, true}) {
        SCOPED_TRACE(testing::Message() << "n-up " << nUp);
        options().setMultipleCopies(nUp);
        std::map<std::string, int> finalised;
        const Outcome run = generate([&](LongOperation&, const std::string& call) {
            // Tests for a prefix, so both kinds of finalising are counted, each under its full
            // name. A kind that wasn't called reads as 0 below.
            if (call.rfind("finalize", 0) == 0)
                ++finalised[call];
        });
        ASSERT_EQ(run.error, noError);
        // Only the pages of an N-up run are needed back, as the document the sheets place.
        EXPECT_EQ(finalised["finalize"], 1);
        EXPECT_EQ(finalised["finalizeAndReturnDocument"], nUp ? 1 : 0);
        // Five pages, or two sheets of up to four pages each.
        EXPECT_EQ(read()->getAllPages().size(), nUp ? 2u : 5u);
    }
}

TEST_F(GenerationPipeline, FailingTextPathLeavesTheOldFile)
{
    project->setRowCount(4);
    {
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old contents");
    }
    int paths = 0;
    const Outcome run = generate([&](LongOperation&, const std::string& call) {
        // Stands for a writer that fails in the middle of a run, when pages have already been
        // made.
        if (call == "addPath" && ++paths == 5)
            throw std::runtime_error("path refused");
    });
    EXPECT_EQ(run.error, "path refused");
    // One problem is listed per page, so five of them show that the run had got to the fifth of
    // its 4 x 2 = 8 pages when it stopped.
    EXPECT_EQ(run.problems.size(), 5u);
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old contents"));
    // The old file is the single one left, so the failed run has cleaned up after itself.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    // The streamer outlives this test. If it stayed busy after an exception, later runs would be
    // refused.
    EXPECT_FALSE(PdfServices::instance().streamer()->busy());
}

TEST_F(GenerationPipeline, ImagesDroppedFromTheCacheAreStillWritten)
{
    QTemporaryDir images;
    const QString pdfPath =
        generationtest::writeTempFile(QStringLiteral("pipeline-placed.pdf"), generationtest::makePdf({{40, 40}}));
    QFile jpeg(images.filePath(QStringLiteral("photo.jpg")));
    ASSERT_TRUE(jpeg.open(QIODevice::WriteOnly));
    jpeg.write(generationtest::makeJpeg({}));
    jpeg.close();

    // Only the first template gets the two images, so in the output they are on pages 0 and 2.
    const auto page = project->templates[0];
    for (const char* column : {"P", "J"}) {
        auto image = std::dynamic_pointer_cast<app::model::ImageElement>(
            project->document->construct(QStringLiteral("app::model::ImageElement")));
        image->setColumn(QLatin1String(column));
        evaltest::setPosition(*image, 100, 50);
        page->append(image);
    }
    project->model->table()->setRows({{"A", "P", "J"}, {"0", pdfPath, jpeg.fileName()}, {"1", pdfPath, jpeg.fileName()}});

    // Drop both entries after each page's evaluation, before it is written.
    const auto cache = PdfServices::instance().sourceManager();
    int placed = 0;
    const Outcome run = generate([&](LongOperation&, const std::string& call) {
        if (call == "beginPage") {
            // The cache is searched by absolute path. With both entries gone, the writer can't
            // count on finding the files there and has to get at them by what the evaluation kept
            // or by loading them again.
            for (const QString& path : {pdfPath, QFileInfo(jpeg).absoluteFilePath()})
                cache->remove(cache->find(path));
        }
        if (call == "addPageFreeform")
            ++placed;
    });
    ASSERT_EQ(run.error, noError);
    // Two images on each of two rows.
    EXPECT_EQ(placed, 4);
    // The text elements still report their unknown column, so the list isn't empty; what must be
    // absent is an image given up because its file was no longer cached.
    for (const Entry& entry : run.problems)
        EXPECT_FALSE(entry.problem.contains(QStringLiteral("can not be processed"))) << entry.problem.toStdString();
    const auto pdf = read();
    std::vector<QPDFObjectHandle> pages = pdf->getAllPages();
    ASSERT_EQ(pages.size(), 4u);
    // The artwork and the two placed files (glyph outlines are forms named by their key).
    for (std::size_t i : {0u, 2u}) {
        std::set<std::string> placed;
        for (const std::string& key : pages[i].getKey("/Resources").getKey("/XObject").getKeys())
            if (key.rfind("/FXX", 0) == 0)
                placed.insert(key);
        // Fewer than three would mean that one of the images was left out although no problem was
        // listed.
        EXPECT_EQ(placed.size(), 3u);
    }
}

TEST_F(GenerationPipeline, SecondRunWhileOneIsGoingOnThrows)
{
    project->setRowCount(2);
    const Outcome run = generate([&](LongOperation&, const std::string& call) {
        // The second run is started from inside the first, on the same thread, at the end of each
        // page. It must be refused at once, since waiting for the first run here would never end.
        if (call == "endPage") {
            auto problems = std::make_shared<ProblemList>();
            EXPECT_EQ(generationtest::errorOf([&] {
                          generatePdf(PdfServices::instance(), dir.filePath("other.pdf"), project->model, problems,
                                      nullptr);
                      }),
                      "The page streamer is already generating a document.");
        }
    });
    // The refused run must not disturb the one going on, which finishes and saves.
    EXPECT_EQ(run.error, noError);
    EXPECT_FALSE(QFile::exists(dir.filePath("other.pdf")));
}

TEST_F(GenerationPipeline, TemplatesWithoutTheirArtworkPageFailBeforeWriting)
{
    const QByteArray twoPages = generationtest::makePdf({{200, 100}, {150, 80}});
    // The indexes count from 0 and the messages from 1: with {0, 4}, the second template asks for
    // the fifth page of a two-page artwork. When there are no templates, that is what gets
    // reported, even if the artwork has no pages either.
    const struct
    {
        const char* name;
        QByteArray artwork;
        std::vector<int> indexes;  // of the page templates, none when empty
        std::string error;
    } cases[] = {
        {"no page templates", twoPages, {}, "There are no page templates to export."},
        {"a 0-page artwork without templates", generationtest::makePdf({}), {}, "There are no page templates to export."},
        {"an index beyond the artwork", twoPages, {0, 4}, "Page template 2 refers to artwork page 5, which the artwork lacks."},
        {"a 0-page artwork", generationtest::makePdf({}), {0}, "Page template 1 refers to artwork page 1, which the artwork lacks."},
        {"no artwork", QByteArray(), {0, 1}, "Page template 1 refers to artwork page 1, which the artwork lacks."},
        {"every page there", twoPages, {1, 0}, ""},
    };
    project->setRowCount(2);
    for (const auto& c : cases) {
        // The artwork page must exist even when the background isn't shown, so both settings give
        // the same error.
        for (const bool shown : {true, false}) {
            for (const bool nUp : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << ", artwork shown " << shown << ", n-up " << nUp);
                QFile::remove(output);
                project->model->pdfData()->setData(c.artwork);
                // A new list replaces the templates of the fixture, so the text elements bound to
                // column 'Z' aren't part of these runs.
                auto list = toolbox::qt::model::makeModel<app::model::PagesList>(project->document.get());
                for (const int index : c.indexes)
                    app::model::appendPageTemplate(*list)->setIndex(index);
                project->model->setPageTemplates(list);
                project->model->setShowBackgroundArtwork(shown);
                // N-up needs pages of one size.
                options().setMultipleCopies(nUp && c.indexes != std::vector<int>{1, 0});
                int begun = 0;
                const Outcome run = generate([&](LongOperation&, const std::string& call) {
                    // The comparison adds 1 for a "beginPage" and 0 for any other call.
                    begun += call == "beginPage";
                });
                EXPECT_EQ(run.error, c.error.empty() ? noError : c.error);
                EXPECT_EQ(QFile::exists(output), c.error.empty());
                if (!c.error.empty()) {
                    EXPECT_EQ(begun, 0);
                }
            }
        }
    }
}

TEST_F(GenerationPipeline, AnOutputThatCannotBeWrittenFailsBeforeAnyPage)
{
    useOnePage();
    project->setRowCount(2);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    // An ordinary file, used below in the place of a folder.
    const QString plain = testsupport::writeFileIn(dir.path(), "plain.txt", "text");
    const struct
    {
        const char* name;
        QString path;
        QString error;
    } cases[] = {
        {"a missing folder", dir.filePath("missing/out.pdf"),
         QString("Cannot write the output '%1' in the folder '%2': No such file or directory.")
             .arg(dir.filePath("missing/out.pdf"), dir.filePath("missing"))},
        {"a file as its folder", plain + "/out.pdf",
         QString("Cannot write the output '%1/out.pdf' in the folder '%1': Not a directory.").arg(plain)},
        {"a folder", dir.filePath("folder"), QString("Cannot write the output '%1': it is a folder.").arg(dir.filePath("folder"))},
        {"no path", QString(), "No output file was given."},
    };
    for (const auto& c : cases) {
        for (const bool nUp : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << ", n-up " << nUp);
            options().setMultipleCopies(nUp);
            // Replaces the fixture's output path, which generate() reads when it starts the run.
            output = c.path;
            int begun = 0;
            const Outcome run = generate([&](LongOperation&, const std::string& call) { begun += call == "beginPage"; });
            EXPECT_EQ(QString::fromStdString(run.error), c.error);
            // The path is checked up front, so nobody waits for all the pages just to learn that
            // they can't be saved.
            EXPECT_EQ(begun, 0);
        }
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("folder")).isDir());
    // Hidden entries are listed as well, so even a leftover temporary file would fail this. The
    // missing folder hasn't been created either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"folder", "plain.txt"}));
}

namespace {

// Files of this process may grow to `bytes` while it lives; a write beyond fails with the
// system's "File too large" instead of a signal.
struct FileSizeLimit
{
    // The limit holds for the whole process and not just for the output, so keep the object's life
    // short.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        // By default this signal ends the process. Ignoring it makes the write return an error,
        // and it has to be in place before the limit is lowered.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        // Only the soft limit changes. A process may raise that again up to the hard limit, while
        // a lowered hard limit couldn't be put back without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes first, so there is no moment at which it still applies while the signal
        // can already end the process.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }

    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};

} // namespace

TEST_F(GenerationPipeline, AFailedSaveSaysWhyAndKeepsTheOldFile)
{
    useOnePage();
    project->setRowCount(3);
    for (const bool nUp : {false, true}) {
        SCOPED_TRACE(testing::Message() << "n-up " << nUp);
        options().setMultipleCopies(nUp);
        {
            QFile file(output);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old contents");
        }
        // The limit comes with the finalisation that writes the output.
        std::unique_ptr<FileSizeLimit> limit;
        const Outcome run = generate([&](LongOperation&, const std::string& call) {
            // An exact comparison, so in an N-up run the "finalizeAndReturnDocument" of the pages
            // goes through unlimited and the failure hits the sheets. The limit of 200 bytes is
            // less than the PDF needs.
            if (call == "finalize")
                limit = std::make_unique<FileSizeLimit>(200);
        });
        // Lifts the limit before the checks, which may themselves write to a file when the test's
        // output is redirected.
        limit.reset();
        EXPECT_EQ(run.error, "Failed to save file '" + output.toStdString() + "': File too large");
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("old contents"));
        // The old file is the only one, with hidden files counted too, so the partial output has
        // been removed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

TEST_F(GenerationPipeline, AnNUpSheetBeyondAPdfPageFailsBeforeAnyPage)
{
    useOnePage();
    project->setRowCount(3);
    options().setMultipleCopies(true);
    // 72 columns of 200 pt make exactly 14400 pt, the largest side allowed.
    options().setColumns(72);
    int begun = 0;
    Outcome run = generate([&](LongOperation&, const std::string& call) { begun += call == "beginPage"; });
    EXPECT_EQ(run.error, noError);
    // Three pages for the rows, then one sheet that holds them all; a sheet is begun with the same
    // call as a page.
    EXPECT_EQ(begun, 3 + 1);

    // One column more makes 73 x 200 = 14600 pt, while the single row keeps the height at 100 pt.
    options().setColumns(73);
    begun = 0;
    // Removes what the first run saved, so the last check is about the second run.
    QFile::remove(output);
    run = generate([&](LongOperation&, const std::string& call) { begun += call == "beginPage"; });
    EXPECT_EQ(run.error, "The N-up sheet would be 14600 x 100 pt; a PDF page side can be at most 14400 pt (200 in). "
                         "Use fewer rows or columns, or smaller gaps and margins.");
    // The size of the sheet follows from the options and the page size, so it is refused before
    // any page is made.
    EXPECT_EQ(begun, 0);
    EXPECT_FALSE(QFile::exists(output));
}
