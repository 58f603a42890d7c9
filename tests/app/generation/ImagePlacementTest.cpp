/*
 * Checks how an image element turns a cell's file name into a placed file: the resolved path, the
 * source, the content rectangle and the problems reported. Tests write files into a temporary
 * folder that serves as the element's base for relative names, then run either the image step
 * alone or the evaluation of a whole table row. The last test runs evaluations on two threads
 * against the shared source cache, emptying its entries between rounds.
 */
#include "app/generation/PageElementsSnapshot.h"

#include "EvaluationTestSupport.h"
#include "GenerationTestSupport.h"
#include "app/generation/PdfServices.h"
#include "app/generation/SourceManager.h"
#include "app/model/ImageElement.h"
#include "app/model/PageTemplate.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using app::editor::ElementSnapshot;
using app::editor::PageElementsSnapshot;
using app::model::ImageElement;
using evaltest::PageFixture;

namespace {

// The content rectangle expected whenever no file could be placed, whether the name was empty or
// the file unusable.
const QRectF placeholder(0, 0, 28.3465, 28.3465);

class ImagePlacement : public ::testing::Test
{
protected:
    PageFixture fixture;
    QTemporaryDir dir;
    // Declared after the fixture and the folder because its initializer uses both; members are
    // initialized in declaration order.
    std::shared_ptr<ImageElement> image = fixture.addImage(200, 200, dir.path());

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = testsupport::writeFileIn(dir.path(), name, bytes);
        EXPECT_FALSE(path.isEmpty()) << name.toStdString();
        return path;
    }

    // The image step alone for `cell` under column "A".
    ElementSnapshot place(const QString& cell)
    {
        ElementSnapshot record;
        PageElementsSnapshot::setupImageSnapshot(record, *image, outlinetest::row(cell));
        return record;
    }

    // The whole evaluation of row 0 holding `cell`.
    ElementSnapshot evaluate(const QString& cell)
    {
        // Replaces the whole table with a header and one data row, so calls do not build on each
        // other. The image is the first element of the page, hence index 0.
        fixture.setRows({{"A"}, {cell}});
        return fixture.evaluate(0)[0];
    }
};

} // namespace

// The page is 200 x 100 and the element 100 x 100. Proportional takes the smaller ratio, min(0.5,
// 1), giving 100 x 50; vertical matches the heights at ratio 1 and stays 200 wide; stretch scales
// each axis by itself. Content larger than the element is still placed but reports a problem.
TEST_F(ImagePlacement, FitModesOfAWidePageInASquareElement)
{
    write("wide.pdf", generationtest::makePdf({{200, 100}}));
    outlinetest::setSize(*image, 100, 100, 0);
    const struct
    {
        ImageElement::FitMode fit;
        QSizeF size;
        bool fits;
    } cases[] = {
        {ImageElement::None, {200, 100}, false},
        {ImageElement::FitProportional, {100, 50}, true},
        {ImageElement::FitVertical, {200, 100}, false},
        {ImageElement::FitHorizontal, {100, 50}, true},
        {ImageElement::FitStretch, {100, 100}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.fit));
        image->setFit(c.fit);
        const ElementSnapshot record = evaluate("wide.pdf");
        EXPECT_EQ(record.kind, ElementSnapshot::Image);
        EXPECT_EQ(record.content, QRectF(QPointF(0, 0), c.size));
        EXPECT_EQ(record.problems.isEmpty(), c.fits) << record.problems.join('|').toStdString();
        ASSERT_TRUE(record.source);
        // The source keeps the file's own size whatever the fit; only the content rectangle is
        // scaled.
        EXPECT_EQ(record.source->size(), QSizeF(200, 100));
    }
}

// With no element size set there is nothing to fit into, so the five modes agree and the reserved
// area is the content itself.
TEST_F(ImagePlacement, WithoutSizeTheFileKeepsItsOwnSize)
{
    write("wide.pdf", generationtest::makePdf({{200, 100}}));
    for (const auto fit : {ImageElement::None, ImageElement::FitProportional, ImageElement::FitVertical,
                           ImageElement::FitHorizontal, ImageElement::FitStretch}) {
        SCOPED_TRACE(int(fit));
        image->setFit(fit);
        const ElementSnapshot record = evaluate("wide.pdf");
        EXPECT_EQ(record.content, QRectF(0, 0, 200, 100));
        EXPECT_EQ(record.reserved, record.content);
        EXPECT_TRUE(record.problems.isEmpty()) << record.problems.join('|').toStdString();
    }
}

TEST_F(ImagePlacement, EmptyCell)
{
    // Allowing empty paths only silences the problem: the placeholder stays and no source is set
    // in both cases.
    for (const bool allow : {false, true}) {
        SCOPED_TRACE(allow);
        image->setAllowEmptyPaths(allow);
        const ElementSnapshot record = evaluate("");
        EXPECT_TRUE(record.file.isEmpty());
        EXPECT_EQ(record.source, nullptr);
        EXPECT_EQ(record.content, placeholder);
        EXPECT_EQ(record.problems,
                  allow ? QStringList() : QStringList{QStringLiteral("File name is not defined")});
    }
    // A column missing from the row is an empty name too.
    image->setAllowEmptyPaths(false);
    EXPECT_EQ(place(QString()).problems, QStringList{QStringLiteral("File name is not defined")});
}

// Every file that cannot be placed is the element's problem, even with empty paths allowed.
TEST_F(ImagePlacement, FilesThatCannotBePlaced)
{
    image->setAllowEmptyPaths(true);
    write("notes.pdf", "just some words, no PDF");
    write("picture.png", "\x89PNG");
    write("broken.jpg", "\xff\xd8\xff\xe0 not a real JPEG");
    // The messages name the resolved path, not the text of the cell.
    const QString missing = dir.filePath("missing.pdf");
    const struct
    {
        const char* cell;
        QString problem;  // empty: any text
    } cases[] = {
        {"missing.pdf", QStringLiteral("File '%1' does not exist").arg(missing)},
        {"notes.pdf", {}},
        {"picture.png", QStringLiteral("Unsupported file format: '%1'").arg(dir.filePath("picture.png"))},
        {"broken.jpg", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        const ElementSnapshot record = place(c.cell);
        EXPECT_EQ(record.kind, ElementSnapshot::Image);
        EXPECT_EQ(record.file, dir.filePath(c.cell));
        EXPECT_EQ(record.content, placeholder);
        EXPECT_EQ(record.source, nullptr);
        // Stops here unless there is exactly one problem, since the checks below index it.
        ASSERT_EQ(record.problems.size(), 1);
        if (!c.problem.isEmpty())
            EXPECT_EQ(record.problems[0], c.problem);
        else
            EXPECT_FALSE(record.problems[0].isEmpty());
    }
}

// The suffix is matched without regard to case. The default spec also strips the JFIF segment, so
// the file carries no density.
TEST_F(ImagePlacement, JpegWithAnUpperCaseSuffix)
{
    generationtest::JpegSpec spec;
    spec.width = 300;
    spec.height = 150;
    write("PHOTO.JPG", generationtest::makeJpeg(spec));
    const ElementSnapshot record = evaluate("PHOTO.JPG");
    EXPECT_TRUE(record.problems.isEmpty()) << record.problems.join('|').toStdString();
    ASSERT_TRUE(record.source);
    // No density: 72 dpi, one point per pixel.
    EXPECT_EQ(record.content, QRectF(0, 0, 300, 150));
}

// Three files share one name but differ in size, so the content rectangle shows which of them was
// opened.
TEST_F(ImagePlacement, AbsoluteAndRelativeNames)
{
    QTemporaryDir elsewhere;
    const QString absolute = QDir(elsewhere.path()).absoluteFilePath("logo.pdf");
    {
        // The scope closes the file, flushing its bytes to disk before the evaluation reads it.
        QFile file(absolute);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(generationtest::makePdf({{50, 40}}));
    }
    write("logo.pdf", generationtest::makePdf({{30, 20}}));
    QDir(dir.path()).mkdir("sub");
    write("sub/logo.pdf", generationtest::makePdf({{10, 5}}));

    const struct
    {
        QString cell;
        QString file;
        QSizeF size;
    } cases[] = {
        {absolute, absolute, {50, 40}},
        {"logo.pdf", dir.filePath("logo.pdf"), {30, 20}},
        {"sub/logo.pdf", dir.filePath("sub/logo.pdf"), {10, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        const ElementSnapshot record = evaluate(c.cell);
        EXPECT_EQ(record.file, c.file);
        EXPECT_EQ(record.content, QRectF(QPointF(0, 0), c.size));
        EXPECT_TRUE(record.problems.isEmpty()) << record.problems.join('|').toStdString();
    }
}

// The generation worker and the GUI thread evaluate one template at once: both reach the
// source-file cache, which must serialise them.
TEST_F(ImagePlacement, TwoThreadsShareTheCache)
{
    write("a.pdf", generationtest::makePdf({{200, 100}}));
    write("b.pdf", generationtest::makePdf({{100, 200}}));
    auto second = fixture.addImage(100, 100, dir.path());
    second->setColumn("B");
    outlinetest::setSize(*second, 50, 50, 0);
    second->setFit(ImageElement::FitProportional);
    fixture.setRows({{"A", "B"}, {"a.pdf", "b.pdf"}, {"b.pdf", "a.pdf"}});
    // The page's size is read once before the threads meet, as the editor does when it opens.
    fixture.page->size();
    const auto cache = PdfServices::instance().sourceManager();
    ASSERT_TRUE(cache);

    // Alternates between the two rows and counts mismatches. In row 0 the second element fits the
    // 100 x 200 page into 50 x 50 at ratio 0.25, giving 25 x 50; in row 1 it holds the 200 x 100
    // page and gets 50 x 25. The snapshot is reused, so the size check also shows that setup
    // replaces the old elements. That check comes first because the later ones index the snapshot.
    auto run = [&](int rounds, int& failures) {
        PageElementsSnapshot snapshot;
        for (int i = 0; i < rounds; ++i) {
            PageElementsSnapshot::setup(snapshot, fixture.page, fixture.table, i % 2);
            const bool first = i % 2 == 0;
            if (snapshot.size() != 2 || !snapshot[0].problems.isEmpty() || !snapshot[0].source
                || snapshot[0].content != QRectF(0, 0, first ? 200 : 100, first ? 100 : 200)
                || snapshot[1].content != QRectF(0, 0, first ? 25 : 50, first ? 50 : 25))
                ++failures;
        }
    };
    // One counter per thread, so the counting itself needs no lock; the worker's is read only
    // after the join.
    int workerFailures = 0;
    int guiFailures = 0;
    for (int round = 0; round < 3; ++round) {
        // Fresh entries each round, so both threads race to make them.
        if (auto entry = cache->find(dir.filePath("a.pdf")))
            cache->remove(entry);
        if (auto entry = cache->find(dir.filePath("b.pdf")))
            cache->remove(entry);
        // std::thread copies its arguments, so the counter is passed through std::ref to reach the
        // local variable.
        std::thread worker(run, 20, std::ref(workerFailures));
        run(20, guiFailures);
        // Joining inside the loop keeps the worker from running while the next round removes cache
        // entries.
        worker.join();
    }
    EXPECT_EQ(workerFailures, 0);
    EXPECT_EQ(guiFailures, 0);
}
