/*
 * Tests the PDF writer from outside: a test opens a writer, draws on pages between beginPage and
 * endPage, finalizes, and inspects the bytes or the document that comes back. Most drawing tests
 * go through writeOnePage, which also has the qpdf tool and a strict parse approve the output
 * before the content stream is compared as text. Expected texts are exact, blanks and line ends
 * included, so a change in the writer's formatting shows up here. Later tests look at what spans
 * pages or runs: shared resources, temporary content files, results used as sources, and output in
 * memory against output in a file. The tests share no writer or document and can run in any order.
 */
#include "pdf/backend/OStream.h"

#include "WriterFixtures.h"
#include "../support/PdfBuilder.h"
#include "pdf/ColorSpace.h"
#include "pdf/ColorUtility.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFDocumentColorManager.h"
#include "pdf/IPDFPage.h"
#include "pdf/Name.h"
#include "pdf/Stream.h"
#include "pdf/backend/Library.h"
#include "pdf/backend/OStreamBitmapStreamParams.h"
#include "toolbox/error/Error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <random>
#include <set>
#include <sstream>

#include <jpeglib.h>

using namespace writerfixtures;

namespace {

// The Library is a temporary that is gone when this returns, so the writer has to live without it.
std::shared_ptr<pdf::IPDFOStream> newWriter(const std::string& name = "MEMORY")
{
    return pdf::backend::Library().createOStream(name);
}

// Compares the whole message, not a part of it, and asks that the error be non-fatal, since the
// callers go on using the same writer. An exception of another type is not caught here and fails
// the test by itself.
void expectThrowsMessage(const std::function<void()>& call, const std::string& message)
{
    try {
        call();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const toolbox::error::exception& e) {
        EXPECT_EQ(std::string(e.what()), message);
        EXPECT_FALSE(e.fatal);
    }
}

// Two opposite corners, not a corner and a size; they coincide here because the page starts at the
// origin.
const pdf::RectTemplate<double> a6{0, 0, 298, 420};

// Writes one page with `draw`, finishes in memory and returns the parsed output.
std::shared_ptr<QPDF> writeOnePage(const std::function<void(pdf::IPDFOStream&)>& draw,
                                   QByteArray* bytesOut = nullptr)
{
    // Every page written this way must pass two checks, the qpdf tool and parseStrict, so callers
    // need only look at what they drew.
    auto writer = newWriter();
    writer->beginPage(a6, pdf::eRotation::Rotate0);
    draw(*writer);
    writer->endPage();
    const QByteArray bytes = bytesOf(writer->finalizeAndReturnDocument());
    QString report;
    EXPECT_EQ(qpdfCheck(bytes, &report), 0) << report.toStdString();
    if (bytesOut)
        *bytesOut = bytes;
    return parseStrict(bytes);
}

// The first number of an element is its kind: 0 moves, 1 draws a line. The outline has three lines
// and is left open, as filling closes it. In the output fill rule 0 becomes "f*" and 1 becomes
// "f". A null colour is allowed and draws nothing.
pdf::OStreamPathParams square(std::shared_ptr<pdf::Color> color, int fillRule = 0)
{
    pdf::OStreamPathParams p;
    p.fillRule = fillRule;
    p.color = std::move(color);
    p.elements = {{0, 10, 10}, {1, 50, 10}, {1, 50, 50}, {1, 10, 50}};
    return p;
}

// Wraps the list in a single QVariant, so that an array can be an item of another array.
QVariant array(std::initializer_list<QVariant> items)
{
    return QVariantList(items);
}

// Whole numbers given by the callers are stored as doubles too, so the list has one type
// throughout.
QVariant numbers(std::initializer_list<double> values)
{
    QVariantList list;
    for (double v : values)
        list << v;
    return list;
}

} // namespace

// Walks one writer through its states: no page, page open, page closed, finished. Each refused
// call must leave the state as it was, because the next step builds on it.
TEST(Writer, CallsOutOfOrderThrowTheirMessages)
{
    auto writer = newWriter();
    pdf::OStreamLineParams line;
    line.color = deviceColor("DeviceGray", {0});
    pdf::OStreamRectParams rect;
    rect.fillColor = deviceColor("DeviceGray", {0});

    expectThrowsMessage([&] { writer->endPage(); },
                        "Calling OStream::endPage() without starting page with beginPage() first.");
    expectThrowsMessage([&] { writer->setPageBox(pdf::ePageBoxType::ArtBox, a6); },
                        "Calling OStream::setPageBox() without prior beginPage() call.");
    // Box type 5 is invalid as well, but without a page the message about the page wins. The same
    // call is repeated with a page open, where the type itself is what gets refused.
    expectThrowsMessage([&] { writer->setPageBox(static_cast<pdf::ePageBoxType>(5), a6); },
                        "Calling OStream::setPageBox() without prior beginPage() call.");
    expectThrowsMessage([&] { writer->addLine(line); },
                        "Calling OStream::addLine() without prior beginPage() call.");
    expectThrowsMessage([&] { writer->addRect(rect); },
                        "Calling OStream::addRect() without prior beginPage() call.");
    expectThrowsMessage([&] { writer->addPath(square(deviceColor("DeviceGray", {0}))); },
                        "Calling OStream::addPath() without prior beginPage() call.");

    writer->beginPage(a6, pdf::eRotation::Rotate0);
    expectThrowsMessage([&] { writer->beginPage(a6, pdf::eRotation::Rotate0); },
                        "Calling OStream::beginPage() without closing previous page with "
                        "endPage() call.");
    expectThrowsMessage([&] { writer->setPageBox(static_cast<pdf::ePageBoxType>(5), a6); },
                        "Passed box type is not supported by Library.");
    // The refusal must not finish the writer: endPage and a second finalize still have to succeed
    // below.
    expectThrowsMessage([&] { writer->finalizeAndReturnDocument(); },
                        "Calling OStream::finalizeAndReturnDocument() with active page in "
                        "construction, call endPage() first.");
    writer->endPage();
    expectThrowsMessage([&] { writer->endPage(); },
                        "Calling OStream::endPage() without starting page with beginPage() first.");

    // The failed calls changed nothing: one page, no content.
    auto document = writer->finalizeAndReturnDocument();
    EXPECT_EQ(document->pageCount(), 1u);
    // A finished writer takes no more pages.
    EXPECT_THROW(writer->beginPage(a6, pdf::eRotation::Rotate0), toolbox::error::exception);
}

// A run without pages still has to give a valid file, with the optional content arrays present but
// empty.
TEST(Writer, EmptyWriterGivesAnEmptyPageTreeAndOptionalContent)
{
    auto writer = newWriter();
    const QByteArray bytes = bytesOf(writer->finalizeAndReturnDocument());
    EXPECT_TRUE(bytes.startsWith("%PDF-1.7"));
    EXPECT_EQ(qpdfCheck(bytes), 0);
    auto pdf = parseStrict(bytes);
    QPDFObjectHandle root = pdf->getRoot();
    EXPECT_EQ(root.getKey("/Pages").getKey("/Count").getIntValue(), 0);
    QPDFObjectHandle properties = root.getKey("/OCProperties");
    // An ASSERT, as the lines below would read keys from something that is not a dictionary.
    ASSERT_TRUE(properties.isDictionary());
    EXPECT_EQ(properties.getKey("/OCGs").getArrayNItems(), 0);
    for (const char* key : {"/ON", "/OFF", "/Order"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(properties.getKey("/D").getKey(key).isArray());
        EXPECT_EQ(properties.getKey("/D").getKey(key).getArrayNItems(), 0);
    }
}

TEST(Writer, OnlyTheExactNameMemoryStaysInMemory)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // "memory" is a relative name, so the run moves into the temporary folder, where a file that
    // should not appear can be seen and is cleaned up.
    QDir::setCurrent(dir.path());

    // The writer is a temporary and gone after this statement; the document has to answer without
    // it.
    auto inMemory = newWriter("MEMORY")->finalizeAndReturnDocument();
    EXPECT_EQ(inMemory->pageCount(), 0u);
    EXPECT_FALSE(QFile::exists("MEMORY"));

    auto writer = newWriter("memory");
    writer->beginPage(a6, pdf::eRotation::Rotate90);
    writer->endPage();
    auto onDisk = writer->finalizeAndReturnDocument();
    // Restored before the first ASSERT: one that failed would return at once and leave later tests
    // in a deleted folder.
    QDir::setCurrent(previous);

    ASSERT_TRUE(QFile::exists(dir.filePath("memory")));
    QFile file(dir.filePath("memory"));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(qpdfCheck(bytes), 0);
    // Asks the document that finalize returned, not the file, so both must agree on the one
    // rotated page.
    EXPECT_EQ(onDisk->pageCount(), 1u);
    EXPECT_EQ(onDisk->page(0)->getRotation(), 90);
    // Only the file is left in the folder: the temporary file was renamed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"memory"});
}

TEST(Writer, PageBoxesAndRotationReachThePageDictionary)
{
    auto writer = newWriter();
    writer->beginPage({0, 0, 600, 400}, pdf::eRotation::Rotate270);
    writer->setPageBox(pdf::ePageBoxType::TrimBox, {10, 10, 590, 390});
    writer->setPageBox(pdf::ePageBoxType::ArtBox, {20, 20, 580, 380});
    // The ArtBox is set a second time and the later call wins: its left edge is expected at 30.5,
    // not 20.
    writer->setPageBox(pdf::ePageBoxType::ArtBox, {30.5, 20, 580, 380});
    writer->endPage();
    auto document = writer->finalizeAndReturnDocument();
    auto page = document->page(0);
    EXPECT_EQ(page->getRotation(), 270);
    EXPECT_EQ(page->getBox(pdf::ePageBoxType::MediaBox), (pdf::RectTemplate<double>{0, 0, 600, 400}));
    EXPECT_EQ(page->getBox(pdf::ePageBoxType::TrimBox), (pdf::RectTemplate<double>{10, 10, 590, 390}));
    EXPECT_EQ(page->getBox(pdf::ePageBoxType::ArtBox), (pdf::RectTemplate<double>{30.5, 20, 580, 380}));

    // A page without objects has no content stream and empty resources.
    auto pdf = parseStrict(bytesOf(document));
    QPDFObjectHandle dictionary = pageAt(*pdf, 0);
    EXPECT_FALSE(dictionary.hasKey("/Contents"));
    EXPECT_EQ(dictionary.getKey("/Resources").getKeys().size(), 0u);
}

TEST(Writer, LinesRectanglesAndPathsUseTheirOperators)
{
    // Makes a new colour each time, so no object here relies on sharing a pointer with another.
    auto red = [] { return deviceColor("DeviceRGB", {1, 0, 0}); };
    auto pdf = writeOnePage([&](pdf::IPDFOStream& w) {
        pdf::OStreamLineParams line;
        line.from = {10, 10};
        line.to = {20, 20};
        line.color = red();
        w.addLine(line);
        line.color = nullptr;
        w.addLine(line); // nothing
        // Width, dash and phase differ from their defaults here, and just this line gets the "w"
        // and "d" operators; the first line, left at the defaults, has neither.
        line.color = deviceColor("DeviceGray", {0.5f});
        line.width = 0.25;
        line.dashArray = {3, 1.5f};
        line.dashPhase = 1;
        w.addLine(line);

        pdf::OStreamRectParams rect;
        rect.rect = {0, 0, 100, 50};
        rect.fillColor = red();
        // The operator follows from which colours are set: fill alone gives "f*", stroke alone
        // "S", both "B*", none no output.
        w.addRect(rect); // f*
        rect.fillColor = nullptr;
        rect.strokeColor = red();
        rect.strokeWidth = 2;
        w.addRect(rect); // S
        rect.fillColor = red();
        w.addRect(rect); // B*
        rect.fillColor = rect.strokeColor = nullptr;
        w.addRect(rect); // nothing

        w.addPath(square(red(), 1));
        w.addPath(square(red(), 0));
        w.addPath(square(nullptr, 1)); // nothing
        // A path with a colour but no elements must vanish as completely as one without a colour.
        auto empty = square(red());
        empty.elements.clear();
        w.addPath(empty); // nothing
    });
    const std::string content = pageContent(*pdf, 0);
    // Eleven calls leave seven objects: two lines, three rectangles and two paths. Each stands in
    // its own q and Q, inside one pair around the page, so no colour leaks into the next. Lines
    // and paths state both colours and put black for the one they lack, whereas rectangles state
    // just those they have.
    const std::string expected = "q\n"
                                 "q 0 g\n \n1 0 0 RG\n \n10 10 m 20 20 l S Q\n"
                                 "q 0 g\n \n0.5 G\n \n0.25 w [3 1.5] 1 d 10 10 m 20 20 l S Q\n"
                                 "q 1 0 0 rg\n \n0 0 100 50 re f* Q\n"
                                 "q 1 0 0 RG\n \n2 w 0 0 100 50 re S Q\n"
                                 "q 1 0 0 rg\n \n1 0 0 RG\n \n2 w 0 0 100 50 re B* Q\n"
                                 "q 1 0 0 rg\n \n0 G\n \n10 10 m 50 10 l 50 50 l 10 50 l f Q\n"
                                 "q 1 0 0 rg\n \n0 G\n \n10 10 m 50 10 l 50 50 l 10 50 l f* Q\n"
                                 "Q\n";
    EXPECT_EQ(content, expected);
}

TEST(Writer, CurvesTransformsAndOverprint)
{
    auto pdf = writeOnePage([&](pdf::IPDFOStream& w) {
        pdf::OStreamPathParams p = square(deviceColor("DeviceCMYK", {0, 0, 0, 1}), 1);
        // Kind 2 is the first control point, and the next two elements of kind 3 are the second
        // control point and the end. The further one at (99, 99) belongs to no curve and is
        // missing from the expected text.
        p.elements = {{0, 0, 0}, {2, 10, 0}, {3, 20, 10}, {3, 20, 20}, {3, 99, 99}, {1, 0, 20}};
        // Written as "cm" ahead of the points, which stay in their own units: (20, 20) lands at 2
        // · 20 + 5 = 45 both ways.
        p.transform = {2, 0, 0, 2, 5, 5};
        // Overprint 2 covers fills alone and 3 fills and strokes, as the two states checked below
        // show.
        p.overprint = 2;
        w.addPath(p);
        p.overprint = 3;
        w.addPath(p);
        w.addPath(p); // the same state reuses its resource
    });
    const std::string content = pageContent(*pdf, 0);
    const std::string object = "0 0 0 1 k\n \n0 G\n \n";
    const std::string body = "2 0 0 2 5 5 cm 0 0 m 10 0 20 10 20 20 c 0 20 l f Q\n";
    // Three paths name two states: the second and third are equal and share /FXE2.
    EXPECT_EQ(content, "q\nq " + object + "/FXE1 gs " + body + "q " + object + "/FXE2 gs " + body +
                           "q " + object + "/FXE2 gs " + body + "Q\n");

    QPDFObjectHandle states = pageAt(*pdf, 0).getKey("/Resources").getKey("/ExtGState");
    ASSERT_EQ(states.getKeys().size(), 2u);
    QPDFObjectHandle fill = states.getKey("/FXE1");
    // For the fill-only state the stroke key is left out, not set to false.
    EXPECT_FALSE(fill.hasKey("/OP"));
    EXPECT_TRUE(fill.getKey("/op").getBoolValue());
    EXPECT_EQ(fill.getKey("/OPM").getIntValue(), 1);
    EXPECT_EQ(fill.getKey("/Type").getName(), "/ExtGState");
    QPDFObjectHandle both = states.getKey("/FXE2");
    EXPECT_TRUE(both.getKey("/OP").getBoolValue());
    EXPECT_TRUE(both.getKey("/op").getBoolValue());
    // No opacity was asked for, so none may be written.
    EXPECT_FALSE(both.hasKey("/ca"));
}

TEST(Writer, RectanglesInTheirOwnUnitsBehindOneSixDecimalMatrix)
{
    auto pdf = writeOnePage([&](pdf::IPDFOStream& w) {
        pdf::OStreamRectsParams rects;
        rects.color = deviceColor("DeviceGray", {0});
        // One with negative sides, whose figure turns the same way all the same; the last two
        // continue the first and the third straight downwards and join them.
        rects.rects = {{0, 0, 1, 69.242424242}, {3, 0, 2, 69.242424242}, {11.5, 0.25, 0.5, 3}, {20, 5, -2, -1},
                       {0, 69.242424242, 1, 2}, {11.5, 3.25, 0.5, 1}};
        // 0.33 mm in points, flipped at the page height.
        const double s = 0.33 * 72 / 25.4;
        // s is 23.76 / 25.4 = 0.9354330…, and the matrix keeps six decimals of it: 0.935433. The
        // negative fourth value turns the y axis downwards.
        rects.transform = {s, 0, 0, -s, 10.123456789, 400};
        w.addRects(rects);
        // With the identity no leading "cm" is expected, while the figures stay the same to the
        // letter, so both calls can be compared with one `body`.
        rects.transform = {};
        rects.overprint = 2;
        w.addRects(rects);
        rects.color = nullptr;
        w.addRects(rects); // nothing
        rects.color = deviceColor("DeviceGray", {0});
        rects.rects.clear();
        w.addRects(rects); // nothing
    });
    // Closed figures turning one way, filled by the non-zero rule: no "re" (hard-edge
    // rasterisers widen it) and no even-odd filling (which clears where rectangles meet). The
    // last two meet neither of the first two: a fill of their own, two at least to a fill, from
    // their own corner.
    const std::string body = "0 0 m 0 71.24242 l 1 71.24242 l 1 0 l h 3 0 m 3 69.24242 l 5 69.24242 l 5 0 l h f "
                             "1 0 0 1 11.5 0.25 cm 0 0 m 0 4 l 0.5 4 l 0.5 0 l h 6.5 3.75 m 6.5 4.75 l 8.5 4.75 l "
                             "8.5 3.75 l h f Q\n";
    // The first rectangle grows from 69.242424242 by 2 to 71.24242, the third from 3 by 1 to 4.
    // The one with negative sides covers x 18 to 20 and y 4 to 5; measured from the corner (11.5,
    // 0.25) that is 6.5 to 8.5 and 3.75 to 4.75.
    EXPECT_EQ(pageContent(*pdf, 0), "q\n"
                                    "q 0 g\n \n0 G\n \n0.935433 0 0 -0.935433 10.123457 400 cm " + body +
                                    "q 0 g\n \n0 G\n \n/FXE1 gs " + body + "Q\n");

    // Numbers that PDF cannot express have to be refused when added, not found later in the
    // output.
    auto writer = newWriter();
    writer->beginPage(a6, pdf::eRotation::Rotate0);
    pdf::OStreamRectsParams bad;
    bad.color = deviceColor("DeviceGray", {0});
    bad.rects = {{0, 0, std::numeric_limits<double>::quiet_NaN(), 1}};
    EXPECT_THROW(writer->addRects(bad), toolbox::error::exception);
    // The rectangles are valid again, so the infinite matrix is the one cause left for the second
    // refusal.
    bad.rects = {{0, 0, 1, 1}};
    bad.transform.a = std::numeric_limits<double>::infinity();
    EXPECT_THROW(writer->addRects(bad), toolbox::error::exception);
}

namespace {

// The content of a page of the rectangles in grey.
std::string rectanglesContent(const std::vector<pdf::OStreamRectsParams::Rect>& rects)
{
    auto pdf = writeOnePage([&](pdf::IPDFOStream& w) {
        pdf::OStreamRectsParams params;
        params.color = deviceColor("DeviceGray", {0});
        params.rects = rects;
        w.addRects(params);
    });
    return pageContent(*pdf, 0);
}

// The number of figures in each fill of a page of the rectangles, in order.
std::vector<int> figuresPerFill(const std::vector<pdf::OStreamRectsParams::Rect>& rects)
{
    // Counts from the text of the content stream: every figure begins with one "m" and every fill
    // ends with one "f". Tokens are compared whole, so the "m" in "cm" does not count. Two "m"
    // before the first "f" and three before the next give {2, 3}.
    std::vector<int> fills;
    int figures = 0;
    std::istringstream content(rectanglesContent(rects));
    for (std::string token; content >> token;) {
        if (token == "m") {
            ++figures;
        } else if (token == "f") {
            fills.push_back(figures);
            figures = 0;
        }
    }
    return fills;
}

} // namespace

// Which rectangles share a fill does not depend on whether they lie on a grid of whole units
// (the modules of a matrix symbol) or off it: the same rectangles half as wide fill alike.
TEST(Writer, RectanglesThatMeetShareAFillOnAWholeUnitGridAsOffIt)
{
    using Rect = pdf::OStreamRectsParams::Rect;
    // A fixed seed, and an engine whose sequence the C++ standard defines, give the same 25 × 25
    // pattern in every run.
    std::mt19937 random(7);
    std::vector<Rect> matrix;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x)
            if (random() % 2)
                matrix.push_back({double(x), double(y), 1, 1});
    // An empty `fills` means the numbers are not fixed in advance. In "overlapping", the first two
    // cover common ground and the third touches the second along y = 3, which makes three; the
    // last two lie apart and form the fill of two.
    const struct
    {
        const char* name;
        std::vector<Rect> rects;
        std::vector<int> fills;
    } cases[] = {
        // Sides shared join; a corner alone does not, so the second and third fill on.
        {"side by side, then corners", {{0, 0, 1, 1}, {1, 0, 1, 1}, {4, 0, 1, 1}, {5, 1, 1, 1}}, {2, 2}},
        {"overlapping", {{0, 0, 2, 2}, {1, 1, 2, 2}, {1, 3, 1, 1}, {8, 0, 1, 1}, {10, 0, 1, 1}}, {3, 2}},
        {"one above the other", {{0, 0, 3, 1}, {2, 1, 3, 1}, {6, 1, 1, 1}, {6, 3, 1, 1}}, {2, 2}},
        {"a matrix symbol", matrix, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Rect> offGrid = c.rects;
        // Halving x and width together keeps every contact and gap but puts edges on halves: a
        // module at x 3 moves to 1.5. Heights and y stay as they are.
        for (Rect& r : offGrid) {
            r.x *= 0.5;
            r.width *= 0.5;
        }
        const std::vector<int> onGrid = figuresPerFill(c.rects);
        // For the symbol it is enough that there are many fills; that guards against the
        // comparison below passing on a trivial result.
        if (!c.fills.empty())
            EXPECT_EQ(onGrid, c.fills);
        else
            EXPECT_GT(onGrid.size(), 10u);
        EXPECT_EQ(figuresPerFill(offGrid), onGrid);
    }
}

// A rectangle joins one it continues straight downwards, whether the rectangles come row by row
// from left to right in whole units (as a matrix symbol's do) or in any other way.
TEST(Writer, RectanglesContinuingDownwardsJoinHoweverTheyCome)
{
    using Rect = pdf::OStreamRectsParams::Rect;
    // To join, a rectangle must begin where an earlier one ends and have the same left edge and
    // width. In "two columns, row by row" the left column takes two rectangles and the right one
    // three, which leaves two figures. "upwards" keeps three, because each comes before the one it
    // would continue, and "wider below" keeps two, because 2 is not 1.
    const struct
    {
        const char* name;
        std::vector<Rect> rects;
        int figures;
    } cases[] = {
        {"a column of three rows", {{0, 0, 1, 1}, {0, 1, 1, 1}, {0, 2, 1, 1}}, 1},
        {"two columns, row by row", {{0, 0, 1, 1}, {2, 0, 1, 1}, {0, 1, 1, 1}, {2, 1, 1, 1}, {2, 2, 1, 1}}, 2},
        {"a row left out between", {{0, 0, 1, 1}, {0, 2, 1, 1}}, 2},
        {"wider below", {{0, 0, 1, 1}, {0, 1, 2, 1}}, 2},
        {"a row whose left part continues", {{0, 0, 1, 1}, {3, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 3, 1}}, 3},
        {"right to left", {{2, 0, 1, 1}, {0, 0, 1, 1}, {2, 1, 1, 1}, {0, 1, 1, 1}}, 2},
        // The third continues the first; the second, between them, continues nothing.
        {"rows that overlap", {{0, 0, 1, 2}, {0, 1, 1, 2}, {0, 2, 1, 2}}, 2},
        {"halves", {{0, 0.5, 1, 0.5}, {0, 1, 1, 0.5}, {0, 1.5, 1, 0.5}}, 1},
        {"upwards", {{0, 2, 1, 1}, {0, 1, 1, 1}, {0, 0, 1, 1}}, 3},
        {"bars and guards in one row", {{0, 0, 1, 3}, {2, 0, 1, 2}, {4, 0, 1, 3}}, 3},
        // The taller one is continued two rows down, past the row between.
        {"a row of two heights, then more", {{0, 0, 1, 1}, {2, 0, 1, 2}, {0, 1, 1, 1}, {2, 2, 1, 1}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> fills = figuresPerFill(c.rects);
        // Adds up all fills, since how the figures are divided among them is not the matter here.
        EXPECT_EQ(std::accumulate(fills.begin(), fills.end(), 0), c.figures);
    }
}

// The height most rectangles share, the least of equally frequent ones, is the matrix's unit
// upwards, however many heights there are.
TEST(Writer, TheHeightMostRectanglesShareIsTheUnitUpwards)
{
    // The fourth number of the matrix is the unit upwards. "as many of two" has 3 and 2 twice each
    // and expects the smaller, 2. The last case puts its two 12s first and the 2s last, so neither
    // being first nor being greater may decide.
    const struct
    {
        const char* name;
        std::vector<double> heights;
        const char* matrix;
    } cases[] = {
        {"one height", {4, 4, 4}, "1 0 0 4 0 0 cm"},
        {"bars and guards", {2, 2, 2, 3, 3}, "1 0 0 2 0 0 cm"},
        {"as many of two", {3, 3, 2, 2}, "1 0 0 2 0 0 cm"},
        {"eleven heights", {2, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "1 0 0 2 0 0 cm"},
        {"eleven heights, two as often", {12, 12, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2, 2}, "1 0 0 2 0 0 cm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<pdf::OStreamRectsParams::Rect> bars;
        double x = 0;
        for (const double height : c.heights) {
            bars.push_back({x, 0, 1, height});
            // Bars are 1 wide and start 2 apart, so none touches or continues another and every
            // height stays as given.
            x += 2;
        }
        const std::string content = rectanglesContent(bars);
        // Looks for the matrix anywhere in the content, as the rest of the text is not at issue;
        // on failure the whole content is printed.
        EXPECT_NE(content.find(c.matrix), std::string::npos) << content;
    }
}

// A bad outline must fail in the call that adds it, while the caller still knows which one it was,
// and leave no trace on the page.
TEST(Writer, BadOutlinesAreRefusedWhenAdded)
{
    auto writer = newWriter();
    writer->beginPage(a6, pdf::eRotation::Rotate0);
    auto curve = square(deviceColor("DeviceGray", {0}));
    // The first control point is followed by one more point instead of two, so the curve has no
    // end.
    curve.elements = {{0, 0, 0}, {2, 10, 0}, {3, 20, 10}};
    expectThrowsMessage([&] { writer->addPath(curve); },
                        "A curve in an outline lacks its control points.");
    auto infinite = square(deviceColor("DeviceGray", {0}));
    infinite.transform.e = std::numeric_limits<double>::infinity();
    EXPECT_THROW(writer->addPath(infinite), toolbox::error::exception);
    auto nan = square(deviceColor("DeviceGray", {0}));
    // A single bad coordinate, in the last element, must be enough: the check may not stop at the
    // start of the outline.
    nan.elements.back().y = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(writer->addPath(nan), toolbox::error::exception);
    // Components that do not fit the colour space would corrupt the operator.
    EXPECT_THROW(writer->addPath(square(deviceColor("DeviceRGB", {1, 0}))),
                 toolbox::error::exception);
    writer->endPage();
    auto pdf = parseStrict(bytesOf(writer->finalizeAndReturnDocument()));
    // No refused path left even a part of itself behind: the page has no content stream at all.
    EXPECT_FALSE(pageAt(*pdf, 0).hasKey("/Contents"));
}

// Draws one filled and stroked rectangle per colour space family. Device families have operators
// of their own, while the others are named as a resource first and then set by "sc", or by "scn"
// for ICCBased and Separation. Capital letters are the stroke forms.
TEST(Writer, ColourOperatorsAndResourcesPerFamily)
{
    const QVariant whitePoint = numbers({0.9505, 1, 1.089});
    // N is the number of components and has to agree with the profile's "RGB " and with the three
    // values given for this family.
    QVariantMap iccDictionary{{"N", 3}, {"Alternate", pdf::Name::variant("DeviceRGB")}};
    auto profile = std::make_shared<pdf::Stream>(fakeIccProfile("RGB "), iccDictionary);
    // A function of type 2 with exponent 1 runs evenly from C0 to C1: a tint of 0.7 stands for 0,
    // 0.14, 0.56, 0 in CMYK.
    QVariantMap tint{{"FunctionType", 2}, {"Domain", numbers({0, 1})},
                     {"C0", numbers({0, 0, 0, 0})}, {"C1", numbers({0, 0.2, 0.8, 0})}, {"N", 1}};

    const struct
    {
        const char* family;
        QVariant space;
        std::vector<float> values;
        std::string fill;   // expected fill text
        std::string stroke; // expected stroke text
    } cases[] = {
        {"DeviceGray", pdf::Name::variant("DeviceGray"), {0.5f}, "0.5 g\n \n", "0.5 G\n \n"},
        {"DeviceRGB", pdf::Name::variant("DeviceRGB"), {0, 0.5f, 1}, "0 0.5 1 rg\n \n",
         "0 0.5 1 RG\n \n"},
        {"DeviceCMYK", pdf::Name::variant("DeviceCMYK"), {0, 0, 0, 1}, "0 0 0 1 k\n \n",
         "0 0 0 1 K\n \n"},
        {"CalGray", array({pdf::Name::variant("CalGray"), QVariantMap{{"WhitePoint", whitePoint}}}),
         {0.25f}, "/FXC1 cs\n0.25 sc\n \n", "/FXC1 CS\n0.25 SC\n \n"},
        {"CalRGB", array({pdf::Name::variant("CalRGB"), QVariantMap{{"WhitePoint", whitePoint}}}),
         {1, 0, 0}, "/FXC1 cs\n1 0 0 sc\n \n", "/FXC1 CS\n1 0 0 SC\n \n"},
        {"Lab",
         array({pdf::Name::variant("Lab"),
                QVariantMap{{"WhitePoint", whitePoint}, {"Range", numbers({-100, 100, -100, 100})}}}),
         {50, 10, -20}, "/FXC1 cs\n50 10 -20 sc\n \n", "/FXC1 CS\n50 10 -20 SC\n \n"},
        {"ICCBased", array({pdf::Name::variant("ICCBased"), pdf::Stream::variant(profile)}),
         {0.1f, 0.2f, 0.3f}, "/FXC1 cs\n0.1 0.2 0.3 scn\n \n", "/FXC1 CS\n0.1 0.2 0.3 SCN\n \n"},
        {"Separation",
         array({pdf::Name::variant("Separation"), pdf::Name::variant("Gold"),
                pdf::Name::variant("DeviceCMYK"), tint}),
         {0.7f}, "/FXC1 cs\n0.7 scn\n \n", "/FXC1 CS\n0.7 SCN\n \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        // Each case has its own colour space and its own output, so the first name, /FXC1, is
        // expected every time.
        auto space = std::make_shared<pdf::ColorSpace>(c.space);
        auto color = std::make_shared<pdf::Color>(space, c.values);
        auto pdf = writeOnePage([&](pdf::IPDFOStream& w) {
            pdf::OStreamRectParams rect;
            rect.rect = {0, 0, 10, 10};
            rect.fillColor = color;
            rect.strokeColor = color;
            w.addRect(rect);
        });
        EXPECT_EQ(pageContent(*pdf, 0), "q\nq " + c.fill + c.stroke + "0 0 10 10 re B* Q\nQ\n");

        QPDFObjectHandle spaces =
            pageAt(*pdf, 0).getKey("/Resources").getKey("/ColorSpace");
        // Expected text that begins with a slash names a resource; device families begin with a
        // number and must leave no ColorSpace entry on the page.
        const bool named = c.fill.front() == '/';
        EXPECT_EQ(spaces.isDictionary(), named);
        if (named) {
            // Fill and stroke share the one object of their colour space.
            ASSERT_EQ(spaces.getKeys().size(), 1u);
            QPDFObjectHandle first = spaces.getKey("/FXC1");
            // Being an indirect object is what lets several places refer to the same colour space.
            EXPECT_TRUE(first.isIndirect());
            ASSERT_TRUE(first.isArray());
            EXPECT_EQ(first.getArrayItem(0).getName(), std::string("/") + c.family);
        }
    }
}

// A space of several named inks is refused when used, and the page it was meant for remains
// usable.
TEST(Writer, ColourSpacesWithoutOperatorsAreRefused)
{
    auto writer = newWriter();
    writer->beginPage(a6, pdf::eRotation::Rotate0);
    QVariantMap tint{{"FunctionType", 2}, {"Domain", numbers({0, 1})},
                     {"C0", numbers({0, 0, 0, 0})}, {"C1", numbers({0, 0.2, 0.8, 0})}, {"N", 1}};
    auto deviceN = std::make_shared<pdf::ColorSpace>(
        array({pdf::Name::variant("DeviceN"),
               QVariantList{pdf::Name::variant("Gold"), pdf::Name::variant("Silver")},
               pdf::Name::variant("DeviceCMYK"), tint}));
    // Accepts any exception: that the call fails matters here, not its type or text.
    EXPECT_ANY_THROW(writer->addPath(square(std::make_shared<pdf::Color>(deviceN,
                                                                         std::vector<float>{1, 0}))));
    writer->endPage();
    EXPECT_EQ(writer->finalizeAndReturnDocument()->pageCount(), 1u);
}

TEST(Writer, ColourSpacesAndResourcesAreWrittenOncePerOutput)
{
    // Colours made anew for every page, as equal values.
    auto spot = [](const char* name, float tint) {
        return pdf::ColorUtility::fromSeparationColor(name, pdf::ColorUtility::fromCMYK(0, 0.2f, 0.8f, 0), tint);
    };
    // The same bytes are given for the image of every page, so one profile in the output is
    // enough.
    const QByteArray profile = fakeIccProfile("RGB ");
    const int pages = 5;
    auto writer = newWriter();
    // addJPEG belongs to the backend's class and not to the interface, hence the cast; the ASSERT
    // keeps a null pointer from being used below.
    auto* backend = dynamic_cast<pdf::backend::OStream*>(writer.get());
    ASSERT_NE(backend, nullptr);
    for (int i = 0; i < pages; ++i) {
        writer->beginPage(a6, pdf::eRotation::Rotate0);
        auto gold = square(spot("Gold", 1));
        // One path of each page overprints, so five equal states are asked for and one is
        // expected.
        gold.overprint = 2;
        writer->addPath(gold);
        writer->addPath(square(spot("Silver", 0.5f)));
        writer->addPath(square(spot("Gold", 0.25f)));
        pdf::backend::OStreamBitmapStreamParams image;
        image.jpegData = makeJpeg(4, 4, 3, JCS_YCbCr);
        image.iccProfile = profile;
        image.transform = {10, 0, 0, 10, 0, 0};
        image.name = "photo.jpg";
        backend->addJPEG(image);
        writer->endPage();
    }
    const QByteArray bytes = bytesOf(writer->finalizeAndReturnDocument());
    EXPECT_EQ(qpdfCheck(bytes), 0);
    auto pdf = parseStrict(bytes);

    std::map<std::string, int> separations;
    int profiles = 0;
    int states = 0;
    // Goes through the indirect objects of the whole file, not through the pages, so a duplicate
    // is found even where no page refers to it.
    for (QPDFObjectHandle object : pdf->getAllObjects()) {
        if (object.isArray() && object.getArrayNItems() > 1 &&
            object.getArrayItem(0).isNameAndEquals("/Separation"))
            ++separations[object.getArrayItem(1).getName()];
        // The profile's stream is known by its /Alternate key.
        if (object.isStream() && object.getDict().hasKey("/Alternate"))
            ++profiles;
        if (object.isDictionary() && object.getKey("/Type").isNameAndEquals("/ExtGState"))
            ++states;
    }
    // Five pages with three spot colours each ask for fifteen colour spaces; two remain, one per
    // name. The tint belongs to the colour and not to its space, so Gold at 1 and at 0.25 share
    // one.
    EXPECT_EQ(separations, (std::map<std::string, int>{{"/Gold", 1}, {"/Silver", 1}}));
    EXPECT_EQ(profiles, 1);
    EXPECT_EQ(states, 1);
    // Every page draws the same content under the same names.
    for (int i = 0; i < pages; ++i) {
        SCOPED_TRACE(i);
        QPDFObjectHandle resources = pageAt(*pdf, i).getKey("/Resources");
        // Just the two spot colours are named here; the image's profile takes no name on the page.
        EXPECT_EQ(resources.getKey("/ColorSpace").getKeys(), (std::set<std::string>{"/FXC1", "/FXC2"}));
        EXPECT_EQ(pageContent(*pdf, i), pageContent(*pdf, 0));
    }
}

TEST(Writer, PagesWithTheSameResourcesShareTheirDictionary)
{
    auto writer = newWriter();
    for (int i = 0; i < 3; ++i) {
        writer->beginPage(a6, pdf::eRotation::Rotate0);
        // The colour is made anew for each page, so the dictionaries have to be matched by what
        // they hold, not by pointers.
        writer->addPath(square(pdf::ColorUtility::fromSeparationColor("Gold", pdf::ColorUtility::fromCMYK(0, 0, 1, 0), 1)));
        writer->endPage();
    }
    writer->beginPage(a6, pdf::eRotation::Rotate0);
    writer->endPage();
    auto pdf = parseStrict(bytesOf(writer->finalizeAndReturnDocument()));
    // The object number tells whether two dictionaries are one. Dictionaries written directly into
    // their pages would all have the number 0, and the EXPECT_NE for the empty page would then
    // fail, so the equalities cannot pass by accident.
    const QPDFObjGen shared = pageAt(*pdf, 0).getKey("/Resources").getObjGen();
    EXPECT_EQ(pageAt(*pdf, 1).getKey("/Resources").getObjGen(), shared);
    EXPECT_EQ(pageAt(*pdf, 2).getKey("/Resources").getObjGen(), shared);
    EXPECT_NE(pageAt(*pdf, 3).getKey("/Resources").getObjGen(), shared);
    EXPECT_EQ(pageAt(*pdf, 3).getKey("/Resources").getKeys().size(), 0u);
}

namespace {

// Open files of this process that have no name any more: the writers' page content files.
int unnamedOpenFiles()
{
    // Linux shows each open descriptor as a link in this folder and adds " (deleted)" to the
    // target once the file's name is removed. Such links point nowhere, and QDir lists broken
    // links just when QDir::System is asked for.
    int count = 0;
    for (const QFileInfo& entry : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files)) {
        if (entry.symLinkTarget().endsWith(" (deleted)"))
            ++count;
    }
    return count;
}

// Ends every page it begins, so the caller may finalize at once or begin a page of its own.
void writeSquares(pdf::IPDFOStream& writer, int pages)
{
    for (int i = 0; i < pages; ++i) {
        writer.beginPage(a6, pdf::eRotation::Rotate0);
        writer.addPath(square(deviceColor("DeviceCMYK", {0, 0, 0, 1})));
        writer.endPage();
    }
}

} // namespace

TEST(Writer, PageContentFilesGoWithTheirRun)
{
    // Other parts of the process may hold such files too, so the test compares with this count
    // instead of with zero.
    const int before = unnamedOpenFiles();
    QTemporaryDir dir;
    {
        // Abandoned with a page open.
        auto writer = newWriter();
        writeSquares(*writer, 3);
        writer->beginPage(a6, pdf::eRotation::Rotate0);
        // One more file, not three or four: the pages of a run share a single content file, even
        // while one is still open.
        EXPECT_EQ(unnamedOpenFiles(), before + 1);
    }
    EXPECT_EQ(unnamedOpenFiles(), before);
    {
        // A save that fails: the target is a folder.
        auto writer = newWriter(dir.path().toStdString());
        writeSquares(*writer, 3);
        // The writer is destroyed after the failed save, and the count after the block shows that
        // the failure did not keep its file open.
        EXPECT_ANY_THROW(writer->finalizeAndReturnDocument());
    }
    EXPECT_EQ(unnamedOpenFiles(), before);
    for (const bool inMemory : {true, false}) {
        SCOPED_TRACE(inMemory ? "memory" : "file");
        // A document in memory keeps its content file while it lives; a written file needs none.
        auto writer = newWriter(inMemory ? "MEMORY" : dir.filePath("out.pdf").toStdString());
        writeSquares(*writer, 3);
        auto document = writer->finalizeAndReturnDocument();
        // Without the writer, the document is the one thing left that can hold the content file.
        writer.reset();
        EXPECT_EQ(unnamedOpenFiles(), before + (inMemory ? 1 : 0));
        // Reads the last of the three pages through the document alone, which needs that content
        // file when the result is in memory.
        EXPECT_EQ(pageContent(*parseStrict(bytesOf(document)), 2),
                  "q\nq 0 0 0 1 k\n \n0 G\n \n10 10 m 50 10 l 50 50 l 10 50 l f* Q\nQ\n");
        // Releasing the document must close the file at once.
        document.reset();
        EXPECT_EQ(unnamedOpenFiles(), before);
    }
    EXPECT_EQ(unnamedOpenFiles(), before);
}

TEST(Writer, AResultInMemoryIsTheWrittenDocumentAndOutlivesItsSources)
{
    auto source = loadDocument(makePdf({{100, 50, 0, "1 0 0 rg 0 0 100 50 re f"}}));
    // Kept for both pages, unlike in the tests that make their colours anew.
    auto gold = pdf::ColorUtility::fromSeparationColor("Gold", pdf::ColorUtility::fromCMYK(0, 0, 1, 0), 1);
    auto writer = newWriter();
    for (int i = 0; i < 2; ++i) {
        writer->beginPage({0, 0, 100, 50}, pdf::eRotation::Rotate90);
        pdf::OStreamPageParamsEx placed;
        placed.page = source->page(0);
        // The polygon is the whole source page, so the clip cuts nothing away.
        placed.clipPolygon = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
        writer->addPageFreeform(placed);
        writer->addPath(square(gold));
        writer->endPage();
    }
    auto result = writer->finalizeAndReturnDocument();
    // Writer and source go before the result is looked at: whatever it took from them it must own
    // or keep alive itself.
    writer.reset();
    source.reset();

    ASSERT_EQ(result->pageCount(), 2u);
    EXPECT_EQ(result->page(1)->getRotation(), 90);
    EXPECT_EQ(result->page(1)->getBox(pdf::ePageBoxType::MediaBox), (pdf::RectTemplate<double>{0, 0, 100, 50}));
    {
        // Its spot colours are listed when first asked for, also by a holder of its lock.
        std::lock_guard<std::mutex> lock(result->mutex());
        const auto spots = result->getColorManager()->separationColors();
        ASSERT_EQ(spots.size(), 1u);
        EXPECT_EQ(spots.front()->info()->separationName(), "Gold");
    }
    // It serves as the source of the next run.
    auto next = newWriter();
    next->beginPage({0, 0, 100, 100}, pdf::eRotation::Rotate0);
    pdf::OStreamPageParamsEx placed;
    placed.page = result->page(1);
    // A triangle this time: half of the placed page is clipped away, but its content is still
    // carried over whole.
    placed.clipPolygon = {{0, 0}, {100, 0}, {100, 100}};
    next->addPageFreeform(placed);
    next->endPage();
    auto sheet = next->finalizeAndReturnDocument();
    // The result served as a source and is dropped before the sheet is saved, which repeats the
    // ownership check one level further on.
    result.reset();
    const QByteArray bytes = bytesOf(sheet);
    EXPECT_EQ(qpdfCheck(bytes), 0);
    auto pdf = parseStrict(bytes);
    // The sheet's /FXX1 is the placed page. Within it, the names /FXX1 and /FXC1 belong to the
    // form's own resources: the first source page and the gold, so the same name on two levels is
    // no clash.
    QPDFObjectHandle form = pageAt(*pdf, 0).getKey("/Resources").getKey("/XObject").getKey("/FXX1");
    auto data = form.getStreamData(qpdf_dl_all);
    const std::string content(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    EXPECT_NE(content.find("/FXX1 Do"), std::string::npos) << content;
    EXPECT_NE(content.find("/FXC1 cs"), std::string::npos) << content;
}

TEST(Writer, AFileRunWritesWhatARunInMemoryHolds)
{
    // Every kind of object, on pages of two sizes, some left empty.
    pdftest::PdfBuilder builder;
    // The false makes the layer hidden, and the end of the test finds it under /OFF. The brackets
    // in its name have to be escaped in a PDF string and must come back unharmed.
    QPDFObjectHandle group = builder.addOptionalContentGroup("Layer (1)", false);
    QPDFObjectHandle sourcePage =
        builder.addPage("<< /MediaBox [0 0 100 50] /Resources << /Properties << /L " + pdftest::PdfBuilder::ref(group) + " >> >> >>");
    // The left half is blue; the right half is red but belongs to the hidden layer.
    builder.setContents(sourcePage, "0 0 1 rg 0 0 50 50 re f /OC /L BDC 1 0 0 rg 50 0 50 50 re f EMC");
    auto source = loadDocument(builder.bytes());
    auto gold = pdf::ColorUtility::fromSeparationColor("Gold", pdf::ColorUtility::fromCMYK(0, 0.2f, 0.8f, 0), 1);
    // Takes the writer as a parameter so that both runs do exactly the same steps in the same
    // order.
    const auto run = [&](pdf::IPDFOStream& writer) {
        for (int i = 0; i < 4; ++i) {
            writer.beginPage(i % 2 ? pdf::RectTemplate<double>{0, 0, 200, 100} : a6,
                             i == 3 ? pdf::eRotation::Rotate90 : pdf::eRotation::Rotate0);
            writer.setPageBox(pdf::ePageBoxType::TrimBox, {5, 5, 95, 45});
            // The third page gets its boxes and no content, so the comparison covers an empty page
            // between full ones.
            if (i == 2) {
                writer.endPage();
                continue;
            }
            pdf::OStreamPageParams placed;
            placed.page = source->page(0);
            placed.targetRect = {0, 0, 100, 50};
            placed.sourceRect = {0, 0, 100, 50};
            writer.addPage(placed);
            auto path = square(gold, 1);
            path.overprint = 3;
            writer.addPath(path);
            pdf::OStreamLineParams line;
            line.to = {90, 90};
            line.color = deviceColor("DeviceRGB", {0, 0.5f, 1});
            line.dashArray = {2, 1};
            writer.addLine(line);
            pdf::backend::OStreamBitmapStreamParams image;
            image.jpegData = makeJpeg(8, 8, 1, JCS_GRAYSCALE);
            image.iccProfile = fakeIccProfile("GRAY");
            image.transform = {20, 0, 0, 20, 60, 60};
            image.name = "grey (1).jpg";
            dynamic_cast<pdf::backend::OStream&>(writer).addJPEG(image);
            writer.endPage();
        }
    };
    auto memoryWriter = newWriter();
    run(*memoryWriter);
    const QByteArray expected = bytesOf(memoryWriter->finalizeAndReturnDocument());

    QTemporaryDir dir;
    // A blank and brackets in the file name must do no harm on the way to the disk.
    const QString path = dir.filePath("run (1).pdf");
    auto fileWriter = newWriter(path.toStdString());
    run(*fileWriter);
    // The returned document is asked for pages, rotation and boxes before the file is read, and
    // has to agree with what was drawn.
    auto written = fileWriter->finalizeAndReturnDocument();
    EXPECT_EQ(written->pageCount(), 4u);
    EXPECT_EQ(written->page(3)->getRotation(), 90);
    EXPECT_EQ(written->page(1)->getBox(pdf::ePageBoxType::TrimBox), (pdf::RectTemplate<double>{5, 5, 95, 45}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QString report;
    EXPECT_EQ(qpdfCheck(bytes, &report), 0) << report.toStdString();

    auto mine = parseStrict(bytes);
    auto theirs = parseStrict(expected);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Content must be equal to the letter, names of resources included.
        EXPECT_EQ(pageContent(*mine, i), pageContent(*theirs, i));
        for (const char* key : {"/MediaBox", "/TrimBox", "/Rotate"})
            EXPECT_EQ(pageAt(*mine, i).getKey(key).unparse(), pageAt(*theirs, i).getKey(key).unparse()) << key;
        // Compares lengths, not text, because references in the text hold object numbers, which
        // need not be the same in both outputs.
        EXPECT_EQ(pageAt(*mine, i).getKey("/Resources").unparseResolved().size(),
                  pageAt(*theirs, i).getKey("/Resources").unparseResolved().size());
        // 36 dpi is half a pixel per point, which keeps the pictures small; the a6 pages come to
        // about 149 × 210 pixels.
        EXPECT_EQ(render(bytes, i, 36), render(expected, i, 36));
    }
    EXPECT_EQ(mine->getRoot().getKey("/OCProperties").getKey("/D").getKey("/OFF").getArrayItem(0).getKey("/Name").getStringValue(),
              "Layer (1)");
    // The file's own document lists its spot colour.
    EXPECT_EQ(written->getColorManager()->separationColors().size(), 1u);
}

TEST(Writer, AFileIsNamedByItsContent)
{
    QTemporaryDir dir;
    // Written twice under two names, and once with a page more.
    const auto write = [&dir](const QString& name, int pages) {
        const QString path = dir.filePath(name);
        auto writer = newWriter(path.toStdString());
        // The number of pages is all that differs between runs besides the file name, so differing
        // bytes can come from nothing else.
        writeSquares(*writer, pages);
        // The returned document is dropped at once; the file has to be complete without it.
        writer->finalizeAndReturnDocument();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    };
    const QByteArray first = write("first.pdf", 3);
    const QByteArray again = write("again.pdf", 3);
    const QByteArray longer = write("longer.pdf", 4);
    // A plain bool, so that a failure prints the short message and not both files.
    EXPECT_TRUE(first == again) << "the same run gave other bytes";
    // Gives the identifier from the trailer, after checking that its two halves are equal, so the
    // tests below need to compare one.
    const auto idOf = [](const QByteArray& bytes) {
        QPDFObjectHandle id = parseStrict(bytes)->getTrailer().getKey("/ID");
        EXPECT_TRUE(id.isArray() && id.getArrayNItems() == 2);
        EXPECT_EQ(id.getArrayItem(0).getStringValue(), id.getArrayItem(1).getStringValue());
        return id.getArrayItem(0).getStringValue();
    };
    // Sixteen bytes are the length of an MD5 digest.
    EXPECT_EQ(idOf(first).size(), 16u);
    EXPECT_NE(idOf(first), idOf(longer));
    // The name is the digest of all that comes before the cross-reference stream.
    const auto nameIsDigest = [&idOf](const QByteArray& bytes) {
        // The last "startxref" counts, and the 10 skips the word and its line end. The number on
        // the next line is the offset of the cross-reference stream: with 5000, the digest covers
        // bytes 0 to 4999.
        const int startxref = bytes.lastIndexOf("startxref\n");
        const qint64 xref = bytes.mid(startxref + 10).split('\n').front().toLongLong();
        // Text that is no number converts to 0 and stops the check here. The ASSERT leaves just
        // this lambda, not the whole test.
        ASSERT_GT(xref, 0);
        EXPECT_EQ(QByteArray::fromStdString(idOf(bytes)),
                  QCryptographicHash::hash(bytes.left(int(xref)), QCryptographicHash::Md5));
    };
    nameIsDigest(first);
    // Pages enough for the page part to be hashed piece by piece as it goes to its file.
    const QByteArray many = write("many.pdf", 4000);
    // Makes sure the file is really longer than 786432 bytes, three pieces of 256 KiB; a smaller
    // one might not reach the piecewise path.
    ASSERT_GT(many.size(), 3 * 256 * 1024);
    nameIsDigest(many);
}
