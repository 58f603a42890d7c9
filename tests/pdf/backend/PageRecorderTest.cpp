// Pages built on other threads by the writer's page recorders, shapes written once as forms, and
// pages written as forms that later pages place.
#include "WriterFixtures.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFOStream.h"
#include "pdf/IPDFPage.h"
#include "pdf/backend/Document.h"
#include "pdf/backend/Library.h"
#include "pdf/backend/OStream.h"
#include "toolbox/error/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <utility>

using namespace writerfixtures;

namespace {

const pdf::RectTemplate<double> card{0, 0, 200, 100};

std::shared_ptr<pdf::IPDFOStream> newWriter(const std::string& name = "MEMORY")
{
    return pdf::backend::Library().createOStream(name);
}

// A glyph-like outline: a triangle with a curve.
std::shared_ptr<const std::vector<pdf::OStreamPathParams::Element>> outline(double size)
{
    return std::make_shared<std::vector<pdf::OStreamPathParams::Element>>(
        std::vector<pdf::OStreamPathParams::Element>{
            {0, 0, 0}, {1, size, 0}, {2, size, size / 2}, {3, size / 2, size}, {3, 0, size}});
}

// Page `n`: a grey square, then shapes 1 and 2 (and 1 again) along a line in page `n`'s grey.
void drawPage(pdf::IPDFOStream& writer, int n)
{
    writer.beginPage(card, pdf::eRotation::Rotate0);
    pdf::OStreamPathParams square;
    square.color = deviceColor("DeviceGray", {0.5f});
    square.elements = {{0, 10, 10}, {1, 30, 10}, {1, 30, 30}, {1, 10, 30}};
    writer.addPath(square);
    pdf::OStreamShapesParams shapes;
    shapes.color = deviceColor("DeviceGray", {float(n) / 100});
    shapes.shapeTransform = {0.5, 0, 0, 0.5, 0, 0};
    shapes.transform = pdf::Transform2D::translation(40, 20);
    shapes.shapes = {{1, outline(20), 0, 0}, {2, outline(30), 40.0 + n, 0}, {1, outline(20), 100, 10}};
    writer.addShapes(shapes);
    writer.endPage();
}

std::vector<std::string> contents(const QByteArray& bytes, int pages)
{
    auto pdf = parseStrict(bytes);
    std::vector<std::string> out;
    for (int i = 0; i < pages; ++i)
        out.push_back(pageContent(*pdf, i));
    return out;
}

int formCount(QPDF& pdf)
{
    int forms = 0;
    for (QPDFObjectHandle object : pdf.getAllObjects())
        forms += object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Form") ? 1 : 0;
    return forms;
}

} // namespace

TEST(PageRecorder, PagesRecordedOnThreadsAreThePagesTheWriterWrites)
{
    constexpr int pages = 24;
    auto direct = newWriter();
    for (int n = 0; n < pages; ++n)
        drawPage(*direct, n);
    const QByteArray expected = bytesOf(direct->finalizeAndReturnDocument());

    auto writer = newWriter();
    std::vector<std::shared_ptr<pdf::IPDFOStream>> recorders;
    for (int i = 0; i < 4; ++i) {
        recorders.push_back(writer->createPageRecorder());
        ASSERT_TRUE(recorders.back());
    }
    // Four threads record a page each at once; the writer appends them in page order.
    for (int first = 0; first < pages; first += 4) {
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&, i] { drawPage(*recorders[std::size_t(i)], first + i); });
        for (std::thread& thread : threads)
            thread.join();
        for (int i = 0; i < 4; ++i)
            writer->appendRecordedPage(*recorders[std::size_t(i)]);
    }
    const QByteArray bytes = bytesOf(writer->finalizeAndReturnDocument());
    EXPECT_EQ(qpdfCheck(bytes), 0);
    EXPECT_EQ(contents(bytes, pages), contents(expected, pages));
    // The two shapes are two forms, however many pages place them.
    auto pdf = parseStrict(bytes);
    EXPECT_EQ(formCount(*pdf), 2);
    EXPECT_NE(contents(bytes, 1)[0].find("/G0.1 Do"), std::string::npos);
}

TEST(PageRecorder, MisusedRecordersThrow)
{
    auto writer = newWriter();
    auto other = newWriter();
    auto recorder = writer->createPageRecorder();
    auto foreign = other->createPageRecorder();
    drawPage(*foreign, 0);
    const auto expectThrow = [](const std::function<void()>& call) {
        EXPECT_THROW(call(), toolbox::error::exception);
    };
    // Another writer's recorder, and a recorder without a finished page.
    expectThrow([&] { writer->appendRecordedPage(*foreign); });
    expectThrow([&] { writer->appendRecordedPage(*recorder); });
    expectThrow([&] { recorder->addPath({}); });
    expectThrow([&] { recorder->finalizeAndReturnDocument(); });
    recorder->beginPage(card, pdf::eRotation::Rotate0);
    expectThrow([&] { recorder->beginPage(card, pdf::eRotation::Rotate0); });
    recorder->endPage();
    writer->appendRecordedPage(*recorder);
    // Appended once only.
    expectThrow([&] { writer->appendRecordedPage(*recorder); });
    EXPECT_EQ(writer->finalizeAndReturnDocument()->pageCount(), 1u);
}

TEST(PageRecorder, PagesWrittenAsFormsArePlacedByLaterPages)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("sheets.pdf")).toStdString();
    EXPECT_FALSE(newWriter()->beginFormPages()) << "a document in memory keeps real pages";

    auto writer = newWriter(path);
    const std::shared_ptr<pdf::IPDFDocument> forms = writer->beginFormPages();
    ASSERT_TRUE(forms);
    auto recorder = writer->createPageRecorder();
    for (int n = 0; n < 3; ++n) {
        drawPage(*recorder, n);
        writer->appendRecordedPage(*recorder);
    }
    writer->endFormPages();
    ASSERT_EQ(forms->pageCount(), 3u);
    EXPECT_EQ(forms->page(2)->getBox(pdf::ePageBoxType::TrimBox), card);
    EXPECT_THROW(forms->page(3), toolbox::error::exception);

    // One sheet with the three pages side by side, the first twice.
    writer->beginPage({0, 0, 800, 100}, pdf::eRotation::Rotate0);
    int cell = 0;
    for (int i : {0, 1, 2, 0}) {
        pdf::OStreamPageParams place;
        place.page = forms->page(std::size_t(i));
        place.targetRect = {200.0 * cell, 0, 200.0 * cell + 200, 100};
        place.sourceRect = card;
        writer->addPage(place);
        ++cell;
    }
    writer->endPage();
    writer->finalizeAndReturnDocument();

    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(qpdfCheck(bytes), 0);
    auto pdf = parseStrict(bytes);
    ASSERT_EQ(pdf->getAllPages().size(), 1u);
    // Three page forms and two shapes, each once.
    EXPECT_EQ(formCount(*pdf), 5);
    // The sheet shows each page where it was placed: page 0's grey square in cells 0 and 3.
    const QImage sheet = render(bytes, 0);
    for (int cell : {0, 3})
        EXPECT_EQ(qGray(sheet.pixel(200 * cell + 20, 100 - 20)), 128) << cell;
    EXPECT_EQ(qGray(sheet.pixel(200 * 1 + 5, 100 - 5)), 255);
}

namespace {

// Writes `pages` pages as forms and then sheets of four cells placing them, the last cell of
// each sheet also drawing shapes when `shapes`. Returns the objects the writer's document held
// before the save and the file's bytes.
std::pair<std::size_t, QByteArray> writeSheets(int pages, bool shapes, const QString& folder)
{
    const std::string path = QDir(folder).filePath(QStringLiteral("sheets-%1.pdf").arg(pages)).toStdString();
    auto writer = newWriter(path);
    const std::shared_ptr<pdf::IPDFDocument> forms = writer->beginFormPages();
    for (int n = 0; n < pages; ++n)
        drawPage(*writer, n);
    writer->endFormPages();
    for (int first = 0; first < pages; first += 4) {
        writer->beginPage({0, 0, 800, 100}, pdf::eRotation::Rotate0);
        for (int cell = 0; cell < 4 && first + cell < pages; ++cell) {
            pdf::OStreamPageParams place;
            place.page = forms->page(std::size_t(first + cell));
            place.targetRect = {200.0 * cell, 0, 200.0 * cell + 200, 100};
            place.sourceRect = card;
            writer->addPage(place);
        }
        if (shapes) {
            pdf::OStreamShapesParams marks;
            marks.color = deviceColor("DeviceGray", {0.0f});
            marks.transform = pdf::Transform2D::translation(750, 60);
            marks.shapes = {{1, outline(20), 0, 0}, {3, outline(10), 25, 0}};
            writer->addShapes(marks);
        }
        writer->endPage();
    }
    const auto own = std::dynamic_pointer_cast<pdf::backend::OStream>(writer);
    const std::size_t objects = own->outputDocument()->getDocument()->getObjectCount();
    writer->finalize();
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    return {objects, file.readAll()};
}

} // namespace

// A run of any length keeps its page forms as object numbers in the file alone: the writer's
// document holds the same objects for 4 pages on a sheet as for 40 on ten sheets.
TEST(PageRecorder, PageFormsAndTheSheetsPlacingThemLeaveNothingPerPageInTheWriter)
{
    QTemporaryDir dir;
    for (const bool shapes : {false, true}) {
        SCOPED_TRACE(shapes ? "sheets with shapes" : "sheets of pages alone");
        const auto few = writeSheets(4, shapes, dir.path());
        const auto many = writeSheets(40, shapes, dir.path());
        EXPECT_EQ(many.first, few.first);

        EXPECT_EQ(qpdfCheck(many.second), 0);
        auto pdf = parseStrict(many.second);
        ASSERT_EQ(pdf->getAllPages().size(), 10u);
        // Forty page forms and the shapes (a third one on the sheets), each written once.
        EXPECT_EQ(formCount(*pdf), 40 + (shapes ? 3 : 2));
        // Sheet 9 shows pages 36 to 39 in its cells, each with its own grey.
        const QImage sheet = render(many.second, 9);
        for (int cell = 0; cell < 4; ++cell) {
            EXPECT_EQ(qGray(sheet.pixel(200 * cell + 20, 100 - 20)), 128) << cell;
            EXPECT_EQ(qGray(sheet.pixel(200 * cell + 5, 100 - 5)), 255) << cell;
        }
        if (shapes) {
            EXPECT_LT(qGray(sheet.pixel(750 + 5, 100 - 60 - 2)), 128) << "the sheet's own shape";
        }
    }
}
