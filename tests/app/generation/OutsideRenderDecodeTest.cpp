// Generated pages as printers' rasterisers draw them, run as the outside programs they are:
// MuPDF without anti-aliasing (bilevel ticket printers) and Poppler, at a ticket printer's 203
// and 300 dpi. Every symbol of every symbology decodes to its data with ZXing, and with zbar
// where zbar reads that symbology.
#include "app/generation/GenerationPipeline.h"

#include "Decoders.h"
#include "PipelineTestSupport.h"
#include "SymbolSamples.h"
#include "app/generation/PdfServices.h"
#include "app/generation/ProblemList.h"
#include "../../pdf/support/OutsideRender.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

using app::editor::PageElementsSnapshot;
using app::editor::ProblemList;
using pdftest::OutsideRenderer;
using symbolsamples::kSymbols;
using symbolsamples::NineSymbols;
using symbolsamples::Symbol;

namespace {

// Each data row is drawn with every pairing of these two lists, so one more entry here adds a full
// pass over the symbols.
constexpr OutsideRenderer kRenderers[] = {OutsideRenderer::MuPdfHardEdge, OutsideRenderer::Poppler};
constexpr int kResolutions[] = {203, 300};

// Makes a failed read comparable with the expected text, and readable in the failure message.
std::string decoded(const std::optional<std::string>& text)
{
    return text ? *text : std::string("(nothing)");
}

} // namespace

TEST(OutsideRenderDecode, EverySymbologyDecodesFromEveryRendererAtPrinterResolutions)
{
    NineSymbols fixture;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("symbols.pdf");
    auto problems = std::make_shared<ProblemList>();
    // The file is generated once and then read by both renderers. A saved file can still come with
    // problems for single elements, so those are reported as failures of their own.
    ASSERT_EQ(generatePdf(PdfServices::instance(), file, fixture.model, problems, nullptr), GenerationOutcome::Saved);
    for (const pipelinetest::Entry& entry : pipelinetest::entries(*problems))
        ADD_FAILURE() << entry.row << " " << entry.element << " " << entry.problem.toStdString();

    // renderer x resolution x symbology: symbols read by ZXing and by zbar, of those tried.
    struct Cell
    {
        int zxing = 0;
        int zbar = 0;
        int zbarTried = 0;
    };
    // Results are summed over the data rows under the key "renderer | dpi | format". The map sorts
    // by that text, which keeps the printed table in a fixed order.
    std::map<std::string, Cell> table;
    int rows = 0;
    for (int row = 0; row < 2; ++row) {
        ++rows;
        const PageElementsSnapshot snapshot = fixture.evaluate(row);
        // Element i of the snapshot is matched with kSymbols[i] by position alone, so the counts
        // must agree before the loop indexes the array.
        ASSERT_EQ(snapshot.size(), int(std::size(kSymbols)));
        for (const OutsideRenderer renderer : kRenderers) {
            for (const int dpi : kResolutions) {
                SCOPED_TRACE(testing::Message() << "row " << row << ", " << pdftest::rendererName(renderer) << " at "
                                                << dpi << " dpi");
                std::string error;
                // Data row n is page n of the file, both counted from zero.
                const QImage page = pdftest::renderOutside(renderer, file, row, dpi, &error);
                ASSERT_FALSE(page.isNull()) << error;
                // Pixels per point: 203 dpi gives about 2.82, so the 15 pt added around a symbol
                // is about 42 pixels.
                const double scale = dpi / 72.0;
                for (int i = 0; i < snapshot.size(); ++i) {
                    const Symbol& symbol = kSymbols[i];
                    SCOPED_TRACE(symbol.format);
                    // The symbol with a quiet zone of its own, apart from its neighbours.
                    const QRectF onPage = app::editor::elementOffsetTransform(snapshot[i]).mapRect(snapshot[i].content)
                                              .adjusted(-15, -15, 15, 15);
                    // Corners are scaled first and rounded afterwards, so the error stays within
                    // half a pixel per corner whatever the resolution.
                    const QRect pixels(QPointF(onPage.topLeft() * scale).toPoint(),
                                       QPointF(onPage.bottomRight() * scale).toPoint());
                    const QImage image = page.copy(pixels);
                    Cell& cell = table[std::string(pdftest::rendererName(renderer)) + " | " + std::to_string(dpi) + " | "
                                       + symbol.format];
                    const auto zxing = barcodestest::decodeWithZXing(image, symbol.format, symbol.hints);
                    EXPECT_EQ(decoded(zxing), symbol.zxingText[std::size_t(row)]) << "ZXing";
                    // Adds one only for an exact match. The optional is tested before it is read,
                    // since a failed decode has no value.
                    cell.zxing += zxing && *zxing == symbol.zxingText[std::size_t(row)];
                    // zbar is left out for symbols it does not read, and for hard-edged MuPDF
                    // pages below 300 dpi unless the symbol is marked as readable there. ZXing has
                    // already been checked by this point, so `continue` skips only the zbar part.
                    if (!symbol.zbar || (renderer == OutsideRenderer::MuPdfHardEdge && dpi < 300 && !symbol.zbarAtLowHardEdge))
                        continue;
                    bool available = false;
                    const auto zbar = barcodestest::decodeWithZbar(image, &available, symbol.zbar);
                    // A missing program ends the test as a failure instead of silently leaving
                    // zbar unchecked.
                    ASSERT_TRUE(available) << "zbarimg is not installed (package zbar-tools)";
                    ++cell.zbarTried;
                    EXPECT_EQ(decoded(zbar), symbol.zbarText[std::size_t(row)]) << "zbar";
                    cell.zbar += zbar && *zbar == symbol.zbarText[std::size_t(row)];
                }
            }
        }
    }
    // Wrong decodes are non-fatal, so the table still appears after them and shows which
    // combinations failed.
    std::printf("renderer | dpi | symbology | ZXing | zbar\n");
    for (const auto& [key, cell] : table) {
        // A dash means zbar was not tried in that combination, as opposed to "0/2", which means it
        // was tried on both rows and failed.
        const std::string zbar =
            cell.zbarTried ? std::to_string(cell.zbar) + "/" + std::to_string(cell.zbarTried) : std::string("-");
        std::printf("%s | %d/%d | %s\n", key.c_str(), cell.zxing, rows, zbar.c_str());
    }
}
