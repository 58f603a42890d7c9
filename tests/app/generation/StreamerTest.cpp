/*
 * Runs the page streamer against a writer that records calls, then checks their order, colours and
 * geometry. For template pages a fixture supplies a 400 x 200 page and data rows; the streamer
 * evaluates a row, writes each element's background before its content and reports failures to the
 * problem list. Snapshots count y downwards and PDF upwards, so the expected positions are flipped
 * at the page height. The closing tests cover the begin and finish protocol, imposed sheets and
 * the matrix for turned pages.
 */
#include "app/generation/Streamer.h"

#include "EvaluationTestSupport.h"
#include "GenerationTestSupport.h"
#include "PipelineTestSupport.h"
#include "app/generation/PdfServices.h"
#include "app/generation/ProblemList.h"
#include "app/model/BarcodeElement.h"
#include "app/model/ImageElement.h"
#include "app/model/PageTemplate.h"
#include "app/model/TextElement.h"
#include "pdf/ColorUtility.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFOStream.h"
#include "pdf/IPDFPage.h"
#include "pdf/ISourceProvider.h"
#include "pdf/imposition/ImpositionRecords.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using app::editor::ElementSnapshot;
using app::editor::ProblemList;
using app::model::GraphicsElement;
using app::model::ImageElement;
using app::model::TextElement;
using evaltest::PageFixture;
using pipelinetest::Entry;
using pipelinetest::entries;

namespace {

// Records what the streamer asks of the writer.
class RecordingWriter : public pdf::IPDFOStream
{
public:
    // One record type serves every kind of call, with only the fields of the method in question
    // filled; the others keep their defaults.
    struct Call
    {
        // Not explicit, so that a bare name in braces is enough to record a call whose parameters
        // no test looks at.
        Call(std::string callName, const pdf::RectTemplate<double>& callRect = {}, int callRotation = 0)
            : name(std::move(callName)), rect(callRect), rotation(callRotation)
        {
        }

        std::string name;
        pdf::RectTemplate<double> rect;
        int rotation = 0;
        pdf::OStreamPageParams page;
        pdf::OStreamPageParamsEx freeform;
        pdf::OStreamPathParams path;
        pdf::OStreamRectsParams rects;
    };

    void beginPage(const pdf::RectTemplate<double>& mediaBox, pdf::eRotation rotation) override
    {
        Call call{"beginPage", mediaBox, int(rotation)};
        calls.push_back(call);
    }
    void setPageBox(pdf::ePageBoxType type, const pdf::RectTemplate<double>& box) override
    {
        // The box type is kept in the rotation field, which has no other use for this call.
        Call call{"setPageBox", box, int(type)};
        calls.push_back(call);
    }
    void addPage(const pdf::OStreamPageParams& params) override
    {
        Call call{"addPage"};
        call.page = params;
        calls.push_back(call);
    }
    void addPageFreeform(const pdf::OStreamPageParamsEx& params) override
    {
        Call call{"addPageFreeform"};
        call.freeform = params;
        calls.push_back(call);
    }
    void addLine(const pdf::OStreamLineParams&) override { calls.push_back({"addLine"}); }
    void addRect(const pdf::OStreamRectParams&) override { calls.push_back({"addRect"}); }
    void addBitmap(const pdf::OStreamBitmapParams&) override { calls.push_back({"addBitmap"}); }
    void addImage(const pdf::OStreamImageParams&) override { calls.push_back({"addImage"}); }
    void addPath(const pdf::OStreamPathParams& params) override
    {
        Call call{"addPath"};
        call.path = params;
        calls.push_back(call);
    }
    void addRects(const pdf::OStreamRectsParams& params) override
    {
        Call call{"addRects"};
        call.rects = params;
        calls.push_back(call);
    }
    void endPage() override { calls.push_back({"endPage"}); }
    std::shared_ptr<pdf::IPDFDocument> finalizeAndReturnDocument() override { return nullptr; }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Call& call : calls)
            out.push_back(call.name);
        return out;
    }
    // Returns copies in call order, so the results stay usable after calls is cleared for the next
    // page.
    std::vector<Call> of(const std::string& name) const
    {
        std::vector<Call> out;
        for (const Call& call : calls)
            if (call.name == name)
                out.push_back(call);
        return out;
    }

    std::vector<Call> calls;
};

QPointF map(const pdf::Transform2D& m, const QPointF& p)
{
    const pdf::PointTemplate<double> out = m.map({p.x(), p.y()});
    return {out.x, out.y};
}

// Bounds of a recorded path's points through its transform.
QRectF pathBounds(const pdf::OStreamPathParams& path)
{
    // Takes each element's point as it is, control points of curves included. The bounds are
    // therefore exact for the straight-edged backgrounds but could be too large for glyph
    // outlines.
    QPolygonF points;
    for (const auto& element : path.elements)
        points << map(path.transform, {element.x, element.y});
    return points.boundingRect();
}

void expectNear(const QPointF& actual, const QPointF& expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

void expectNear(const QRectF& actual, const QRectF& expected, double tolerance = 1e-6)
{
    // Comparing the two corners covers position and size at once and spreads no tolerance over a
    // computed width or height.
    expectNear(actual.topLeft(), expected.topLeft(), tolerance);
    expectNear(actual.bottomRight(), expected.bottomRight(), tolerance);
}

class StreamerPages : public ::testing::Test
{
protected:
    StreamerPages()
    {
        // The first row holds the column names, so row 0 of write() is "first" and row 1 is
        // "second".
        fixture.setRows({{"A"}, {"first"}, {"second"}});
        streamer.begin(writer, nullptr);
    }
    // A test that stops at a failed assertion still ends its run here, before the members are
    // destroyed.
    ~StreamerPages() override { streamer.finish(); }

    void write(int row, int templateIndex = 0)
    {
        // Problems gather in the shared list over several calls, so a test that writes two rows
        // sees the entries of both.
        streamer.exportTemplatePage(fixture.model, fixture.page, templateIndex, row, problems);
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed, and its buffer flushed, when the local QFile goes out of scope, so
        // the caller can open the path at once.
        return path;
    }

    PageFixture fixture{400, 200};
    QTemporaryDir dir;
    std::shared_ptr<RecordingWriter> writer = std::make_shared<RecordingWriter>();
    std::shared_ptr<ProblemList> problems = std::make_shared<ProblemList>();
    pdf::Streamer streamer;
};

} // namespace

TEST_F(StreamerPages, CallOrderOfOnePage)
{
    auto text = fixture.addText(100, 50);
    text->setBackgroundMode(GraphicsElement::Whole);
    text->setBackgroundColor(pdf::ColorUtility::fromRGB(1, 1, 0));
    // The text stays on column A and the image reads its path from B, so the two elements of one
    // row get different values.
    fixture.addImage(200, 100, dir.path())->setColumn(QStringLiteral("B"));
    fixture.setRows({{"A", "B"}, {"first", writeFile("a.pdf", generationtest::makePdf({{50, 50}}))}});

    write(0);
    // The first addPath is the text's background and the second its outline; the image has no
    // background and adds just the freeform page. The artwork comes before the elements so that
    // they lie on top of it.
    EXPECT_EQ(writer->names(),
              (std::vector<std::string>{"beginPage", "addPage", "addPath", "addPath", "addPageFreeform", "endPage"}));
    const RecordingWriter::Call begin = writer->calls.front();
    expectNear(QRectF(begin.rect.left, begin.rect.bottom, begin.rect.right, begin.rect.top), QRectF(0, 0, 400, 200));
    EXPECT_EQ(begin.rotation, 0);
    const pdf::OStreamPageParams artwork = writer->of("addPage").front().page;
    EXPECT_EQ(artwork.page, fixture.page->pdfPage());
    EXPECT_DOUBLE_EQ(artwork.targetRect.right, 400);
    EXPECT_DOUBLE_EQ(artwork.targetRect.top, 200);
    EXPECT_EQ(problems->rowCount(), 0);

    // Without the artwork the page keeps its size and loses the form.
    writer->calls.clear();
    fixture.model->setShowBackgroundArtwork(false);
    write(0);
    EXPECT_EQ(writer->names(), (std::vector<std::string>{"beginPage", "addPath", "addPath", "addPageFreeform", "endPage"}));
    // The width still comes from the template page, although its form is not drawn.
    EXPECT_DOUBLE_EQ(writer->calls.front().rect.right, 400);
}

TEST_F(StreamerPages, TurnedScaledAnchoredElementIsFlippedAtThePageHeight)
{
    auto text = fixture.addText(100, 50);
    outlinetest::setSize(*text, 80, 30, GraphicsElement::anchorLeft | GraphicsElement::anchorTop);
    // In coordinates with y down, a clockwise quarter turn takes (x, y) to (-y, x): the reserved
    // corner (-40, -15) goes to (15, -40), and the scale of 2 makes it (30, -80).
    text->setAngle(90);
    text->setScale(2);
    write(0);

    // The record is evaluated separately from the written page and gives the expected content
    // corner and element count, so the test does not depend on the font's measures.
    const ElementSnapshot record = fixture.evaluate(0)[0];
    const pdf::OStreamPathParams path = writer->of("addPath").front().path;
    EXPECT_EQ(path.fillRule, int(Qt::WindingFill));
    EXPECT_EQ(int(path.elements.size()), record.outline.elementCount());
    // Anchored top-left, the content's corner sits on the reserved corner (-40, -15), which a
    // clockwise quarter turn and the scale put at (+30, -80) from the position; y then flips.
    expectNear(map(path.transform, record.content.topLeft()), QPointF(100 + 30, 200 - (50 - 80)));
}

TEST_F(StreamerPages, SpotColoursUnifiedFirstWinsClashesOnRowZeroOnly)
{
    // Both colours are named Gold but have different alternates, CMYK here and RGB below, which is
    // what makes them clash.
    const pdf::ColorPtr goldCmyk =
        pdf::ColorUtility::fromSeparationColor("Gold", pdf::ColorUtility::fromCMYK(0, 0.2f, 1, 0), 1);
    const pdf::ColorPtr goldRgb = pdf::ColorUtility::fromSeparationColor("Gold", pdf::ColorUtility::fromRGB(1, 0.8f, 0), 1);
    auto first = fixture.addText(100, 50);
    first->setColor(goldCmyk);
    auto second = fixture.addText(100, 100);
    second->setColor(goldRgb);
    // The background meets the spot colour before the second element's content.
    second->setBackgroundMode(GraphicsElement::Whole);
    second->setBackgroundColor(goldRgb);
    auto plain = fixture.addText(100, 150);
    plain->setColor(pdf::ColorUtility::fromCMYK(0, 0, 0, 1));

    write(0);
    write(1);
    const std::vector<RecordingWriter::Call> paths = writer->of("addPath");
    // Four paths a page: the first text, the second text's background, the second text and the
    // plain one.
    ASSERT_EQ(paths.size(), 8u);
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        // The first three paths use Gold and must share the colour met first; the process colour
        // of the fourth is left as it is.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(paths[std::size_t(page * 4 + i)].path.color, first->color());
        EXPECT_EQ(paths[std::size_t(page * 4 + 3)].path.color, plain->color());
    }

    const QString clash = QStringLiteral(
        "The element uses spot color 'Gold' that has a different parameters in another element. Only one of the "
        "colors will be used for the output. Which one is undefined. Consider fixing the element color to avoid "
        "that.");
    // The order in which the entries are reported is not part of the check, so they are sorted
    // first.
    std::vector<Entry> found = entries(*problems);
    std::sort(found.begin(), found.end());
    // The one clash gives an entry for each of the two elements. Row 1 uses the same colours but
    // adds none.
    EXPECT_EQ(found, (std::vector<Entry>{{0, 0, 0, clash}, {0, 0, 1, clash}}));

    // A run starts afresh: the second element's colour may win now.
    streamer.finish();
    streamer.begin(writer, nullptr);
    // The colour that lost before is now met first and is returned unchanged; the other one is
    // then replaced by it.
    EXPECT_EQ(streamer.uniqueSpotColor(goldRgb), goldRgb);
    EXPECT_EQ(streamer.uniqueSpotColor(goldCmyk), goldRgb);
}

TEST_F(StreamerPages, EmptyOutlineDrawsNoBackground)
{
    auto text = fixture.addText(100, 50);
    text->setBackgroundMode(GraphicsElement::Whole);
    text->setBackgroundColor(pdf::ColorUtility::fromRGB(1, 1, 0));
    // An empty cell gives the text no outline. The background has to be left out with it, although
    // its mode and colour are set.
    fixture.setRows({{"A"}, {""}});
    write(0);
    EXPECT_EQ(writer->names(), (std::vector<std::string>{"beginPage", "addPage", "endPage"}));
}

TEST_F(StreamerPages, BackgroundModes)
{
    auto text = fixture.addText(100, 50);
    outlinetest::setSize(*text, 120, 40, GraphicsElement::anchorLeft);
    text->setAngle(30);
    const pdf::ColorPtr yellow = pdf::ColorUtility::fromRGB(1, 1, 0);
    text->setBackgroundColor(yellow);
    // Taken once, before the mode is changed, and used for both cases: the expected rectangles
    // rely on the geometry being the same in either mode.
    const ElementSnapshot record = fixture.evaluate(0)[0];

    const struct
    {
        GraphicsElement::BackgroundMode mode;
        QRectF rect;
        QTransform transform;
    } cases[] = {
        {GraphicsElement::Conent, record.content, app::editor::elementOffsetTransform(record)},
        {GraphicsElement::Whole, record.reserved, app::editor::elementPlacementTransform(record)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        writer->calls.clear();
        text->setBackgroundMode(c.mode);
        write(0);
        const pdf::OStreamPathParams background = writer->of("addPath").front().path;
        EXPECT_EQ(background.color, yellow);
        // Maps y to 200 - y. In the product below Qt applies the left factor first, so the element
        // is placed before the page is flipped.
        QTransform flip(1, 0, 0, -1, 0, 200);
        expectNear(pathBounds(background), (c.transform * flip).mapRect(c.rect));
    }
}

TEST_F(StreamerPages, ImageOnATurnedPageIsUprightAndClipped)
{
    auto image = fixture.addImage(200, 100, dir.path());
    // The page is 100 x 60 in user space and carries a rotation of 90 degrees, so it is shown 60
    // wide and 100 high.
    const QString path = writeFile("turned.pdf", generationtest::makePdf({{100, 60}}, 90));
    fixture.setRows({{"A"}, {path}});
    write(0);

    const ElementSnapshot record = fixture.evaluate(0)[0];
    // Displayed 60 x 100, placed centred on (200, 100) at its own size.
    EXPECT_EQ(record.content.size(), QSizeF(60, 100));
    const pdf::OStreamPageParamsEx placed = writer->of("addPageFreeform").front().freeform;
    ASSERT_NE(placed.page, nullptr);
    EXPECT_EQ(placed.page->getRotation(), 90);
    // The page's user-space corners land on the displayed rectangle 170..230 x 50..150 (PDF y).
    QPolygonF clip;
    // The polygon is already in sheet coordinates, so it is compared without the transform. The
    // centre lies at half the page height, which is why the flip leaves the range 50 to 150
    // unchanged.
    for (const auto& p : placed.clipPolygon)
        clip << QPointF(p.x, p.y);
    ASSERT_EQ(clip.size(), 4);
    expectNear(clip.boundingRect(), QRectF(170, 50, 60, 100));
    // The top-left corner of the page as shown is the user-space origin turned: (0, 0) goes to
    // the displayed top-left for a clockwise quarter turn.
    expectNear(map(placed.transform, {0, 0}), QPointF(170, 150));
    // User-space x runs down the shown page: 100 units along it lead from y = 150 to y = 50.
    expectNear(map(placed.transform, {100, 0}), QPointF(170, 50));
    EXPECT_EQ(problems->rowCount(), 0);
}

TEST_F(StreamerPages, StretchedImageScalesEachWay)
{
    auto image = fixture.addImage(200, 100, dir.path());
    outlinetest::setSize(*image, 100, 50, 0);
    image->setFit(ImageElement::FitStretch);
    fixture.setRows({{"A"}, {writeFile("square.pdf", generationtest::makePdf({{200, 200}}))}});
    write(0);
    const pdf::Transform2D m = writer->of("addPageFreeform").front().freeform.transform;
    // A 200 x 200 page filling 100 x 50 needs 100 / 200 = 0.5 across and 50 / 200 = 0.25 upwards.
    EXPECT_NEAR(m.a, 0.5, 1e-9);
    EXPECT_NEAR(m.d, 0.25, 1e-9);
    EXPECT_NEAR(m.b, 0, 1e-9);
    EXPECT_NEAR(m.c, 0, 1e-9);
    // Centred on (200, 100), the box starts at x = 150 and its lower edge is at 125 from the top,
    // which is 200 - 125 = 75 in PDF coordinates.
    expectNear(map(m, {0, 0}), QPointF(150, 75));
}

TEST_F(StreamerPages, ImageFailureIsAProblemAndTheRunGoesOn)
{
    // A cached entry that fails when the page is written.
    struct BrokenSource : pdf::ISourceProvider
    {
        // Throws only when the document is asked for; size() still answers.
        std::shared_ptr<pdf::IPDFDocument> document() override { throw std::runtime_error("disk gone"); }
        QImage image() override { return {}; }
        QImage scaledImage(double) override { return {}; }
        QSizeF size() override { return {10, 10}; }
    };
    auto image = fixture.addImage(200, 100, dir.path());
    image->setBackgroundMode(GraphicsElement::Whole);
    image->setBackgroundColor(pdf::ColorUtility::fromRGB(1, 1, 0));
    fixture.addText(100, 50)->setColumn(QStringLiteral("B"));
    const QString good = writeFile("good.pdf", generationtest::makePdf({{50, 50}}));
    // Row 0 names a file that exists, so its evaluation succeeds and the failure comes later, from
    // the replaced source. Row 1 fails through its missing file.
    fixture.setRows({{"A", "B"}, {good, "x"}, {dir.filePath("missing.pdf"), "y"}});

    app::editor::PageElementsSnapshot broken = fixture.evaluate(0);
    broken[0].source = std::make_shared<BrokenSource>();
    // Takes the prepared snapshot directly; going through write(0) would evaluate the row again
    // and lose the broken source.
    streamer.writeTemplatePage(*fixture.model, *fixture.page, 0, 0, broken, {}, *problems);
    write(1);
    EXPECT_EQ(writer->of("addPageFreeform").size(), 0u);
    // Backgrounds of both image records and both texts.
    EXPECT_EQ(writer->of("addPath").size(), 4u);
    EXPECT_EQ(entries(*problems),
              (std::vector<Entry>{
                  {0, 0, 0, QStringLiteral("The element with file '%1' can not be processed, error = disk gone.").arg(good)},
                  {1, 0, 0, QStringLiteral("File '%1' does not exist").arg(dir.filePath("missing.pdf"))}}));
}

TEST(StreamerRun, SecondBeginThrowsAndFinishHandsTheWriterOver)
{
    pdf::Streamer streamer;
    auto writer = std::make_shared<RecordingWriter>();
    // Without a run there is no writer to hand over, so finish gives null and does not throw.
    EXPECT_EQ(streamer.finish(), nullptr);
    streamer.begin(writer, nullptr);
    EXPECT_TRUE(streamer.busy());
    EXPECT_EQ(generationtest::errorOf([&] { streamer.begin(std::make_shared<RecordingWriter>(), nullptr); }),
              "The page streamer is already generating a document.");
    // The refused begin must leave the current run alone: the first writer comes back, not the one
    // passed in the failed call.
    EXPECT_EQ(streamer.finish(), writer);
    EXPECT_FALSE(streamer.busy());
    streamer.begin(writer, nullptr);
    EXPECT_EQ(streamer.finish(), writer);
}

TEST(StreamerSheets, EmptyCellsSkippedZeroCropRectGivesNoTrimBox)
{
    evaltest::ServicesStarted services;
    const QByteArray bytes = generationtest::makePdf({{100, 50}, {100, 50}});
    const auto library = PdfServices::instance().library();
    const std::shared_ptr<pdf::IPDFDocument> document = library->loadDocument(bytes, "pages");

    auto sheet = std::make_shared<pdf::imposition::Sheet>(pdf::SizeTemplate<double>{300, 200});
    pdf::imposition::PagePlacement filled;
    filled.pageIndex = 1;
    filled.trimRect = {10, 20, 110, 70};
    filled.sourceRect = {0, 0, 100, 50};
    // A placement left at its defaults stands for an empty cell. One lies on either side of the
    // filled one, so skipping must neither end the loop early nor shift the page.
    pdf::imposition::PagePlacement empty;
    sheet->placements = {empty, filled, empty};

    const struct
    {
        const char* name;
        pdf::RectTemplate<double> crop;
        std::vector<std::string> calls;
    } cases[] = {
        {"zero crop", {0, 0, 0, 0}, {"beginPage", "addPage", "endPage"}},
        {"flat crop", {5, 5, 200, 5}, {"beginPage", "addPage", "endPage"}},
        {"crop", {5, 5, 200, 150}, {"beginPage", "setPageBox", "addPage", "endPage"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sheet->cropRect = c.crop;
        auto writer = std::make_shared<RecordingWriter>();
        pdf::Streamer::streamOutputSheet(writer, document, sheet);
        EXPECT_EQ(writer->names(), c.calls);
        EXPECT_DOUBLE_EQ(writer->calls.front().rect.right, 300);
        const pdf::OStreamPageParams page = writer->of("addPage").front().page;
        // The placement's own page index selects the page, not its position among the cells; here
        // both are 1.
        EXPECT_EQ(page.page, document->page(1));
        // The page is drawn into the trim rectangle of its placement, from (10, 20) to (110, 70).
        EXPECT_DOUBLE_EQ(page.targetRect.left, 10);
        EXPECT_DOUBLE_EQ(page.targetRect.top, 70);
    }
}

TEST(StreamerGeometry, PageRotationMatrixMapsTheShownBoxTopDown)
{
    evaltest::ServicesStarted services;
    const auto library = PdfServices::instance().library();
    const struct
    {
        int rotate;
        QPointF shownTopLeft; // the user-space point shown at the top-left corner
        QSizeF shown;
    } cases[] = {{0, {0, 60}, {100, 60}}, {90, {0, 0}, {60, 100}}, {180, {100, 0}, {100, 60}}, {270, {100, 60}, {60, 100}}};
    // The result has its origin at the top-left corner and y pointing down. Unturned, (0, 60) goes
    // to (0, 0) and (0, 0) to (0, 60); at 90 and 270 degrees the shown width and height change
    // places.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotate);
        const auto document = library->loadDocument(generationtest::makePdf({{100, 60}}, c.rotate), "turned");
        const auto page = document->page(0);
        const pdf::Transform2D m = pdf::Streamer::pageRotationMatrix(page, page->getBox(pdf::ePageBoxType::CropBox));
        expectNear(map(m, c.shownTopLeft), QPointF(0, 0));
        QPolygonF corners;
        for (const QPointF& p : {QPointF(0, 0), QPointF(100, 0), QPointF(100, 60), QPointF(0, 60)})
            corners << map(m, p);
        // The corner check alone would accept a mirrored or wrongly scaled matrix; the bounds also
        // require the box to lie right of and below the origin at its shown size.
        expectNear(corners.boundingRect(), QRectF(QPointF(0, 0), c.shown));
    }
}
