// Bars and modules written as rectangles in module units behind one matrix: generated pages
// rendered at 300 dpi equal the same pages with every bar written as an outline in points,
// within anti-aliasing, and every symbol on them decodes to its cell.
#include "app/generation/GenerationPipeline.h"

#include "Decoders.h"
#include "EvaluationTestSupport.h"
#include "PipelineTestSupport.h"
#include "SymbolSamples.h"
#include "app/generation/PdfServices.h"
#include "app/generation/ProblemList.h"
#include "app/generation/Streamer.h"
#include "app/model/BarcodeElement.h"
#include "app/model/PageTemplate.h"
#include "pdf/IPDFBitmap.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFLibrary.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <utility>

using app::editor::PageElementsSnapshot;
using app::editor::ProblemList;
using app::model::BarcodeElement;
using symbolsamples::kSymbols;
using symbolsamples::NineSymbols;
using symbolsamples::Symbol;

namespace {

// Writes module rectangles as today's outlines did: each rectangle a move and three lines in
// points, the matrix that of the content.
class OutlineRectsWriter : public pipelinetest::ForwardingWriter
{
public:
    explicit OutlineRectsWriter(std::shared_ptr<pdf::IPDFOStream> inner)
        : ForwardingWriter(inner, [](const std::string&) {})
        , m_inner(std::move(inner))
    {
    }

    void addRects(const pdf::OStreamRectsParams& params) override
    {
        // The transform is the module scale followed by the content's: split them again.
        const double s = std::hypot(params.transform.a, params.transform.b);
        ASSERT_GT(s, 0);
        pdf::OStreamPathParams path;
        path.color = params.color;
        path.transform = pdf::Transform2D::scaling(1 / s, 1 / s).then(params.transform);
        for (const pdf::OStreamRectsParams::Rect& r : params.rects) {
            const double x = r.x * s, y = r.y * s, w = r.width * s, h = r.height * s;
            path.elements.push_back({0, x, y});
            path.elements.push_back({1, x + w, y});
            path.elements.push_back({1, x + w, y + h});
            path.elements.push_back({1, x, y + h});
        }
        m_inner->addPath(path);
    }

    // Digits stay glyph forms on both sides: only the bars are compared.
    void addShapes(const pdf::OStreamShapesParams& params) override { m_inner->addShapes(params); }

private:
    std::shared_ptr<pdf::IPDFOStream> m_inner;
};

QImage render(const std::shared_ptr<pdf::IPDFDocument>& document, std::size_t page)
{
    constexpr double kPixelsPerPoint = 300.0 / 72;
    return PdfServices::instance()
        .drawPage(document->page(page), false,
                  {int(NineSymbols::kWidth * kPixelsPerPoint), int(NineSymbols::kHeight * kPixelsPerPoint)},
                  pdf::ePageBoxType::CropBox)
        ->getImage()
        .convertToFormat(QImage::Format_Grayscale8);
}

std::string pageContent(const QString& file, int page)
{
    QPDF pdf;
    pdf.processFile(file.toStdString().c_str());
    std::string content;
    QPDFObjectHandle pageObject = pdf.getAllPages().at(std::size_t(page));
    for (QPDFObjectHandle stream : pageObject.getPageContents()) {
        const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_all);
        content.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    return content;
}

} // namespace

TEST(BarcodeModulesOutput, PagesRenderAsTheOutlinesDidAndEverySymbolDecodes)
{
    NineSymbols fixture;
    QTemporaryDir dir;
    const QString modules = dir.filePath("modules.pdf");
    const QString outlines = dir.filePath("outlines.pdf");
    auto problems = std::make_shared<ProblemList>();
    ASSERT_EQ(generatePdf(PdfServices::instance(), modules, fixture.model, problems, nullptr), GenerationOutcome::Saved);
    for (const pipelinetest::Entry& entry : pipelinetest::entries(*problems))
        ADD_FAILURE() << entry.row << " " << entry.element << " " << entry.problem.toStdString();
    const auto streamer = PdfServices::instance().streamer();
    streamer->setWriterFactory([](const std::string& target) {
        return std::make_shared<OutlineRectsWriter>(PdfServices::instance().library()->createOStream(target));
    });
    const GenerationOutcome outcome = generatePdf(PdfServices::instance(), outlines, fixture.model, problems, nullptr);
    streamer->setWriterFactory({});
    ASSERT_EQ(outcome, GenerationOutcome::Saved);

    const auto written = PdfServices::instance().library()->loadDocument(modules.toStdString());
    const auto reference = PdfServices::instance().library()->loadDocument(outlines.toStdString());
    ASSERT_EQ(written->pageCount(), 2u);
    ASSERT_EQ(reference->pageCount(), 2u);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QImage image = render(written, std::size_t(row));
        const QImage expected = render(reference, std::size_t(row));
        ASSERT_EQ(image.size(), expected.size());
        // An edge that lies on a boundary of the renderer's anti-aliasing samples (a quarter
        // pixel) may fall to either side of it: at most a quarter of a pixel's coverage, along
        // a few edges. A bar out of place would differ fully, over whole columns.
        int largest = 0;
        long long differing = 0;
        for (int y = 0; y < image.height(); ++y) {
            const uchar* a = image.constScanLine(y);
            const uchar* b = expected.constScanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                const int d = std::abs(int(a[x]) - int(b[x]));
                largest = std::max(largest, d);
                differing += d > 0;
            }
        }
        EXPECT_LE(largest, 72);
        EXPECT_LT(differing, image.width() * image.height() / 1000);

        const PageElementsSnapshot snapshot = fixture.evaluate(row);
        for (int i = 0; i < snapshot.size(); ++i) {
            const Symbol& symbol = kSymbols[i];
            SCOPED_TRACE(symbol.format);
            const QRectF onPage = app::editor::elementOffsetTransform(snapshot[i]).mapRect(snapshot[i].content)
                                      .adjusted(-15, -15, 15, 15);
            constexpr double scale = 300.0 / 72;
            const QRect pixels(QPointF(onPage.topLeft() * scale).toPoint(), QPointF(onPage.bottomRight() * scale).toPoint());
            const std::optional<std::string> decoded =
                barcodestest::decodeWithZXing(image.convertToFormat(QImage::Format_RGB32).copy(pixels), symbol.format,
                                              symbol.hints);
            ASSERT_TRUE(decoded.has_value());
            EXPECT_FALSE(decoded->empty());
        }
    }
}

// The content of a barcode is its rectangles as closed figures in module units behind one "cm"
// whose scale carries six decimals (and the bars' height), all turning one way and filled by the
// non-zero rule, two at least to a fill, reached by steps: not "re", which hard-edge rasterisers
// widen, nor even-odd, which clears where modules meet.
TEST(BarcodeModulesOutput, BarsAreRectanglesInModulesBehindOneMatrix)
{
    evaltest::PageFixture fixture(300, 300);
    auto code128 = fixture.barcode(BarcodeElement::Code128);
    code128->setColumn(QStringLiteral("A"));
    evaltest::setPosition(*code128, 100, 80);
    fixture.page->append(code128);
    auto ean = fixture.barcode(BarcodeElement::EAN13);
    ean->setColumn(QStringLiteral("B"));
    evaltest::setPosition(*ean, 100, 200);
    fixture.page->append(ean);
    fixture.setRows({{"A", "B"}, {"TCK-0001-AB", "4006381333931"}});
    const PageElementsSnapshot snapshot = fixture.evaluate(0);
    ASSERT_EQ(snapshot.size(), 2);

    QTemporaryDir dir;
    const QString file = dir.filePath("bars.pdf");
    auto problems = std::make_shared<ProblemList>();
    ASSERT_EQ(generatePdf(PdfServices::instance(), file, fixture.model, problems, nullptr), GenerationOutcome::Saved);
    const std::string content = pageContent(file, 0);

    // One object per symbol holds its rectangles: the Code 128's, then the EAN-13's.
    std::vector<std::string> objects;
    std::size_t start = 0;
    for (std::size_t end = content.find('\n'); end != std::string::npos; start = end + 1, end = content.find('\n', start)) {
        const std::string line = content.substr(start, end - start);
        if (line.find(" cm ") != std::string::npos && line.find(" m ") != std::string::npos)
            objects.push_back(line);
    }
    ASSERT_EQ(objects.size(), 2u) << content.substr(0, 600);
    // 0.254 mm is 0.72 pt; 0.33 mm is 0.93543307... pt, written to six decimals.
    const char* scales[] = {"0.72", "0.935433"};
    for (std::size_t k = 0; k < objects.size(); ++k) {
        SCOPED_TRACE(k);
        const std::string& object = objects[k];
        const app::editor::ModuleRects& modules = snapshot[int(k)].modules;
        EXPECT_EQ(object.find(" re"), std::string::npos);
        EXPECT_EQ(object.substr(object.size() - 6), " h f Q") << "filled by the non-zero rule";
        // The matrix, then fills of closed figures, each reached by a step "1 0 0 1 dx dy cm".
        std::vector<std::string> matrix;
        std::vector<std::string> operands;
        std::vector<std::array<double, 8>> figures;
        std::vector<std::array<double, 4>> written; // left, bottom, right, top after the steps
        std::vector<std::size_t> fills;
        std::vector<double> figure;
        double stepX = 0, stepY = 0;
        std::istringstream tokens(object);
        for (std::string token; tokens >> token;) {
            if (std::isdigit(static_cast<unsigned char>(token.back()))) {
                operands.push_back(token);
                continue;
            }
            auto at = [&](std::size_t i) { return std::stod(operands.at(i)); };
            if (token == "cm") {
                ASSERT_EQ(operands.size(), 6u) << object.substr(0, 200);
                if (matrix.empty()) {
                    matrix = operands;
                } else {
                    EXPECT_EQ(operands[0] + operands[1] + operands[2] + operands[3], "1001") << "a step only";
                    EXPECT_TRUE(figure.empty());
                    stepX += at(4);
                    stepY += at(5);
                }
            } else if (token == "m" || token == "l") {
                ASSERT_EQ(operands.size(), 2u);
                EXPECT_EQ(token == "m", figure.empty());
                figure.push_back(at(0));
                figure.push_back(at(1));
            } else if (token == "h") {
                ASSERT_EQ(figure.size(), 8u) << "four corners";
                std::array<double, 8> corners{};
                std::copy(figure.begin(), figure.end(), corners.begin());
                figures.push_back(corners);
                written.push_back({stepX + corners[0], stepY + corners[1], stepX + corners[4], stepY + corners[5]});
                figure.clear();
            } else if (token == "f") {
                fills.push_back(figures.size());
            } else {
                EXPECT_EQ(token, "Q") << "no other operator";
            }
            operands.clear();
        }
        ASSERT_EQ(matrix.size(), 6u);
        EXPECT_EQ(matrix[0], scales[k]);
        EXPECT_EQ(matrix[1] + matrix[2], "00");
        // Two figures at least to a fill: renderers snap or widen a fill of one rectangle.
        ASSERT_FALSE(fills.empty());
        for (std::size_t i = 0; i < fills.size(); ++i)
            EXPECT_GE(fills[i] - (i > 0 ? fills[i - 1] : 0), 2u) << "fill " << i;
        EXPECT_EQ(fills.back(), figures.size());
        for (std::size_t i = 0; i < figures.size(); ++i) {
            SCOPED_TRACE(i);
            const std::array<double, 8>& p = figures[i];
            // (x0 y0) (x0 y1) (x1 y1) (x1 y0): the same way round in module units for every one.
            EXPECT_EQ(p[0], p[2]);
            EXPECT_EQ(p[3], p[5]);
            EXPECT_EQ(p[4], p[6]);
            EXPECT_EQ(p[1], p[7]);
            EXPECT_LT(p[0], p[4]);
            EXPECT_LT(p[1], p[3]);
        }
        // Module units: whole modules across; upwards, the height most bars share is the unit
        // the matrix carries.
        std::vector<std::array<double, 4>> expected;
        double left = modules.rects.front().x, bottom = modules.rects.front().y;
        for (const auto& r : modules.rects) {
            left = std::min(left, r.x);
            bottom = std::min(bottom, r.y);
        }
        for (const auto& r : modules.rects)
            expected.push_back({r.x - left, r.y - bottom, r.x + r.width - left, r.y + r.height - bottom});
        std::map<double, int> heights;
        for (const auto& r : modules.rects)
            ++heights[r.height];
        const double shared =
            std::max_element(heights.begin(), heights.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->first;
        const double moduleMm[] = {0.254, 0.33};
        EXPECT_NEAR(-std::stod(matrix[3]), moduleMm[k] * 72 / 25.4 * shared, 5e-7);
        const double unit = shared;
        for (auto& w : written)
            w = {w[0], w[1] * unit, w[2], w[3] * unit};
        std::sort(expected.begin(), expected.end());
        std::sort(written.begin(), written.end());
        ASSERT_EQ(written.size(), expected.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(written[i][0], expected[i][0]);
            EXPECT_EQ(written[i][2], expected[i][2]);
            EXPECT_NEAR(written[i][1], expected[i][1], 5e-6);
            EXPECT_NEAR(written[i][3], expected[i][3], 5e-6);
        }
    }
}

namespace {

// One element per symbology, far enough apart that a band of the page around one element holds
// nothing of its neighbours.
constexpr double kRefusedWidth = 600;
constexpr double kRefusedSpacing = 170;
constexpr double kRefusedHeight = 70 + 9 * kRefusedSpacing;

struct RefusedCell
{
    const char* kind;
    // Per symbology, in kSymbols' order: the cell and, for a cell the symbology accepts, what
    // ZXing reads from it (null for a refused cell).
    std::array<std::pair<std::string, const char*>, 9> cells;
};

std::vector<RefusedCell> refusedCells()
{
    const std::pair<std::string, const char*> codabar{"40156", "40156"};
    const std::pair<std::string, const char*> code128{"TCK-0001-AB", "TCK-0001-AB"};
    const std::pair<std::string, const char*> code39{"TICKET 39", "TICKET 39"};
    const std::pair<std::string, const char*> code93{"TICKET 93", "TICKET 93"};
    const std::pair<std::string, const char*> matrix{"https://example.org/t/0001", "https://example.org/t/0001"};
    const std::pair<std::string, const char*> itf{"15400141288763", "15400141288763"};
    const std::pair<std::string, const char*> pdf417{"Row two, PDF and matrix", "Row two, PDF and matrix"};
    const std::pair<std::string, const char*> qr{"https://example.org/q/7", "https://example.org/q/7"};
    // Twelve digits are completed with their check digit.
    const std::pair<std::string, const char*> ean{"400638133393", "4006381333931"};
    auto refused = [](std::string cell) { return std::pair<std::string, const char*>{std::move(cell), nullptr}; };
    const std::string longText(4000, 'x');
    return {
        {"valid", {codabar, code128, code39, code93, matrix, itf, pdf417, qr, ean}},
        {"too short",
         {refused(""), code128, refused(""), refused(""), refused(""), refused("12345"), refused(""), refused(""),
          refused("12345")}},
        {"wrong check digit",
         {codabar, code128, code39, code93, matrix, refused("15400141288762"), pdf417, qr, refused("4006381333932")}},
        {"letters where digits belong or outside the set",
         {refused("40X56"), refused("Zo\xc3\xab"), refused("TICKET#39"), refused("TICKET\xc3\xa9"), matrix,
          refused("1540014128876A"), pdf417, qr, refused("400638133393A")}},
        {"too long",
         {refused(std::string(61, '1')), refused(std::string(81, 'A')), refused(std::string(100, 'A')),
          refused(std::string(120, 'A')), refused(longText), refused("154001412887631"), refused(longText),
          refused(longText), refused("40063813339312")}},
    };
}

} // namespace

// Data a symbology refuses prints no symbol at all, where the library would have drawn some
// other, valid number; the problem is listed. Accepted data still prints and reads back.
TEST(BarcodeModulesOutput, RefusedDataPrintsNoSymbolAndKeepsItsProblem)
{
    const std::vector<RefusedCell> cases = refusedCells();
    evaltest::PageFixture fixture(kRefusedWidth, kRefusedHeight);
    QStringList header;
    for (std::size_t i = 0; i < std::size(kSymbols); ++i) {
        auto element = fixture.barcode(kSymbols[i].symbology);
        element->setColumn(QStringLiteral("c%1").arg(i));
        header << element->column();
        evaltest::setPosition(*element, kRefusedWidth / 2, 70 + double(i) * kRefusedSpacing);
        fixture.page->append(element);
    }
    QList<QStringList> rows{header};
    for (const RefusedCell& c : cases) {
        QStringList row;
        for (const auto& cell : c.cells)
            row << QString::fromStdString(cell.first);
        rows << row;
    }
    fixture.setRows(rows);

    QTemporaryDir dir;
    const QString file = dir.filePath("refused.pdf");
    auto problems = std::make_shared<ProblemList>();
    ASSERT_EQ(generatePdf(PdfServices::instance(), file, fixture.model, problems, nullptr), GenerationOutcome::Saved);
    const std::vector<pipelinetest::Entry> listed = pipelinetest::entries(*problems);
    const auto written = PdfServices::instance().library()->loadDocument(file.toStdString());
    ASSERT_EQ(written->pageCount(), cases.size());

    constexpr double scale = 300.0 / 72;
    for (std::size_t row = 0; row < cases.size(); ++row) {
        SCOPED_TRACE(cases[row].kind);
        const QImage page =
            PdfServices::instance()
                .drawPage(written->page(row), false, {int(kRefusedWidth * scale), int(kRefusedHeight * scale)},
                          pdf::ePageBoxType::CropBox)
                ->getImage()
                .convertToFormat(QImage::Format_RGB32);
        const PageElementsSnapshot snapshot = fixture.evaluate(int(row));
        for (std::size_t i = 0; i < std::size(kSymbols); ++i) {
            SCOPED_TRACE(kSymbols[i].format);
            const auto& [cell, decodes] = cases[row].cells[i];
            const app::editor::ElementSnapshot& record = snapshot[int(i)];
            const bool problemListed = std::any_of(listed.begin(), listed.end(), [&](const pipelinetest::Entry& e) {
                return e.row == int(row) && e.element == int(i) && e.problem.startsWith("Incorrect data '");
            });
            const double y = 70 + double(i) * kRefusedSpacing;
            if (!decodes) {
                EXPECT_TRUE(problemListed);
                EXPECT_EQ(record.problems.filter("Incorrect data '").size(), 1) << record.problems.join(" | ").toStdString();
                // Nothing for the editor, the preflight or the writer to draw.
                EXPECT_TRUE(record.outline.isEmpty());
                EXPECT_TRUE(record.modules.isEmpty());
                EXPECT_TRUE(record.shapes.empty());
                // The editor's marker still has the symbol's place.
                if (kSymbols[i].symbology == BarcodeElement::EAN13) {
                    EXPECT_FALSE(record.content.isEmpty());
                }
                const QRect band(0, int((y - 75) * scale), page.width(), int(150 * scale));
                const std::optional<std::string> read = barcodestest::decodeWithZXing(page.copy(band));
                EXPECT_FALSE(read.has_value()) << *read;
                continue;
            }
            EXPECT_FALSE(problemListed);
            const QRectF onPage =
                app::editor::elementOffsetTransform(record).mapRect(record.content).adjusted(-15, -15, 15, 15);
            const QRect pixels(QPointF(onPage.topLeft() * scale).toPoint(), QPointF(onPage.bottomRight() * scale).toPoint());
            const std::optional<std::string> read =
                barcodestest::decodeWithZXing(page.copy(pixels), kSymbols[i].format, kSymbols[i].hints);
            ASSERT_TRUE(read.has_value()) << cell;
            EXPECT_EQ(*read, decodes);
        }
    }
}
