/*
 * Checks postal symbols in which bars share one width and pitch and differ in the rows they fill.
 * A table gives the expected bar count, pitch and row heights; a fresh generator is built per
 * case, configured through its interfaces, sized and drawn. The recorded rectangles are then
 * turned back into a row and column grid and compared with the encoded data. No measurer is
 * passed, since these symbols draw no text. A second test covers data that is too long to encode.
 */
#include "barcodes/IBarHeight.h"
#include "barcodes/IGenerator1D.h"
#include "barcodes/IMainText.h"
#include "barcodes/generators/AustralianPostGenerator.h"
#include "barcodes/generators/RM4SCCGenerators.h"
#include "barcodes/generators/USPSGenerators.h"

#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

using namespace BarcodesLib;
using barcodestest::RecordingCanvas;

namespace {

// Reads the drawn bars back into module rows: bar k is column 2k at x = k x (bar + gap); row i
// starts below the heights of the rows above it and is rowHeights[i] high. A rectangle off that
// grid gives no rows, so the comparison with the encoded rows fails.
std::vector<std::vector<bool>> postalRows(const RecordingCanvas& canvas, const Point& origin, double bar, double gap,
                                          const std::vector<double>& rowHeights, int modules)
{
    // The grid starts out light, so a bar part that was not drawn stays false and differs from the
    // encoded row. Odd columns are the gaps and are not set here.
    std::vector<std::vector<bool>> rows(rowHeights.size(), std::vector<bool>(static_cast<size_t>(modules)));
    for (const auto& r : canvas.rects) {
        const double k = (r.x - origin.x) / (bar + gap);
        const long column = 2 * std::lround(k);
        // With a pitch of 0.5 + 0.55 = 1.05 mm, a bar 2.1 mm from the origin has k = 2 and column
        // 4. The range check also protects the indexing below.
        if (std::fabs(k - std::round(k)) > 1e-9 || std::fabs(r.width - bar) > 1e-9 || column < 0 || column >= modules)
            return {};
        double top = origin.y;
        size_t row = 0;
        // Walks down the row tops until one matches. For heights 1.85, 1.3, 1.85 and origin 3 the
        // tops are 3, 4.85 and 6.15; running off the end means the rectangle starts between rows.
        while (row < rowHeights.size() && std::fabs(r.y - top) > 1e-9)
            top += rowHeights[row++];
        if (row == rowHeights.size() || std::fabs(r.height - rowHeights[row]) > 1e-9)
            return {};
        rows[row][static_cast<size_t>(column)] = true;
    }
    return rows;
}

struct PostalCase
{
    // `bars` counts full bars, not rectangles: a bar that fills several rows is drawn in parts.
    // `rowHeights` runs from top to bottom and its sum is the expected symbol height.
    const char* name;
    std::function<std::shared_ptr<IGenerator>()> make;
    std::string text;
    double height;  // 0: the default bar height
    int bars;
    double width;
    double bar, gap;
    std::vector<double> rowHeights;
};

// Returns a factory rather than an object, so that cases share no generator state. G needs a
// default constructor.
template <class G>
std::function<std::shared_ptr<IGenerator>()> maker()
{
    return [] { return std::make_shared<G>(); };
}

// IGenerator is not used for encoding here, so the concrete type is looked up first. A type
// without a branch of its own, such as the KIX generator, has to derive from a listed one;
// otherwise the closing reference cast throws std::bad_cast.
BarcodeData encoded(const IGenerator& g)
{
    if (auto* p = dynamic_cast<const AustralianPostGenerator*>(&g))
        return p->make();
    if (auto* p = dynamic_cast<const RM4SCCRoyalMailGenerator*>(&g))
        return p->make();
    if (auto* p = dynamic_cast<const USPSOneCodeGenerator*>(&g))
        return p->make();
    if (auto* p = dynamic_cast<const USPSPlanetGenerator*>(&g))
        return p->make();
    return dynamic_cast<const USPSPostnetGenerator&>(g).make();
}

} // namespace

// b bars are b x bar + (b - 1) x gap wide; four-state rows are {r, t, r}, tall-and-short rows
// {h - s, s}; every rectangle is one bar part in its row.
TEST(PostalGeometry, BarsGapsAndRowHeights)
{
    const double rm = 0.6906930693069306;
    // The default rows 1.9 + 1.3 + 1.9 make 5.1 mm, so at 10 mm the middle row scales to 13 / 5.1
    // = 2.549 mm and the outer rows share the rest, 3.725 mm each.
    const double rmTracker10 = 1.3 * 10 / 5.1;
    // POSTNET and PLANET use five bars per digit and two frame bars: 12345 plus its check digit
    // gives 6 x 5 + 2 = 32. Custom heights scale the rows in proportion, as 6.35 mm doubles 1.905
    // and 1.27.
    const PostalCase cases[] = {
        {"Australian Post sample", maker<AustralianPostGenerator>(), "56439111ABA 9", 0, 52, 54.05, 0.5, 0.55,
         {1.85, 1.3, 1.85}},
        {"Australian Post 8", maker<AustralianPostGenerator>(), "12345678", 0, 37, 38.3, 0.5, 0.55, {1.85, 1.3, 1.85}},
        {"Australian Post 23", maker<AustralianPostGenerator>(), "12345678123456781234567", 0, 67, 69.8, 0.5, 0.55,
         {1.85, 1.3, 1.85}},
        {"Australian Post 10 mm", maker<AustralianPostGenerator>(), "12345678", 10, 37, 38.3, 0.5, 0.55,
         {3.7, 2.6, 3.7}},
        {"Royal Mail", maker<RM4SCCRoyalMailGenerator>(), "BX11LT1A", 0, 38, 46.076, 0.54, rm, {1.9, 1.3, 1.9}},
        {"Royal Mail 10 mm", maker<RM4SCCRoyalMailGenerator>(), "BX11LT1A", 10, 38, 46.076, 0.54, rm,
         {(10 - rmTracker10) / 2, rmTracker10, (10 - rmTracker10) / 2}},
        {"KIX", maker<RM4SCCKlantIndexGenerator>(), "BX11LT1A", 0, 32, 38.691, 0.54, rm, {1.9, 1.3, 1.9}},
        {"Intelligent Mail", maker<USPSOneCodeGenerator>(), "1234567890123456789012345678901", 0, 65, 70.19, 0.43,
         0.66, {1.19, 1.04, 1.19}},
        {"Intelligent Mail 6.84 mm", maker<USPSOneCodeGenerator>(), "01234567094987654321", 6.84, 65, 70.19, 0.43,
         0.66, {2.38, 2.08, 2.38}},
        {"PLANET 12", maker<USPSPlanetGenerator>(), "123456789014", 0, 62, 71.7804, 0.508, 0.6604, {1.905, 1.27}},
        {"PLANET 14", maker<USPSPlanetGenerator>(), "12345678901239", 0, 72, 83.4644, 0.508, 0.6604, {1.905, 1.27}},
        {"PLANET 6.35 mm", maker<USPSPlanetGenerator>(), "123456789014", 6.35, 62, 71.7804, 0.508, 0.6604,
         {3.81, 2.54}},
        {"POSTNET 6", maker<USPSPostnetGenerator>(), "12345", 0, 32, 36.7284, 0.508, 0.6604, {1.905, 1.27}},
        {"POSTNET 10", maker<USPSPostnetGenerator>(), "123456789", 0, 52, 60.0964, 0.508, 0.6604, {1.905, 1.27}},
        {"POSTNET 12", maker<USPSPostnetGenerator>(), "12345678901", 6.35, 62, 71.7804, 0.508, 0.6604,
         {3.81, 2.54}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = c.make();
        // The reference casts throw if a generator lacks the interface, which fails the case at
        // once.
        dynamic_cast<IMainText&>(*g).setMainText(c.text);
        dynamic_cast<IGenerator1D&>(*g).setWidthAdjustment(0.5);
        if (c.height > 0) {
            auto& height = dynamic_cast<IBarHeight&>(*g);
            height.setAutoBarHeight(false);
            height.setBarHeight(c.height);
        }
        const double h = std::accumulate(c.rowHeights.begin(), c.rowHeights.end(), 0.0);
        const Size s = g->size(nullptr);
        // 52 bars with 51 gaps give 26 + 28.05 = 54.05 mm. The exact value is used from here on,
        // as the table's width is too coarse for a 1e-9 tolerance.
        const double width = c.bars * c.bar + (c.bars - 1) * c.gap;
        EXPECT_NEAR(s.width, width, 1e-9);
        EXPECT_NEAR(s.height, h, 1e-9);
        // The widths in the table are rounded to the micrometre.
        EXPECT_NEAR(width, c.width, 5e-4);

        const BarcodeData data = encoded(*g);
        // Gaps between bars are columns too, so 52 bars take 103 columns. Both dimensions are
        // asserted because the grid read back below is sized from them.
        ASSERT_EQ(data.width, 2 * c.bars - 1);
        ASSERT_EQ(data.rows, static_cast<int>(c.rowHeights.size()));
        const Point p{2, 3};
        RecordingCanvas canvas;
        g->draw(&canvas, nullptr, p);
        EXPECT_TRUE(canvas.texts.empty());
        for (const auto& r : canvas.rects) {
            EXPECT_EQ(r.kind, 1);
            EXPECT_EQ(r.widthAdjustment, 0.5);
        }
        EXPECT_EQ(postalRows(canvas, p, c.bar, c.gap, c.rowHeights, data.width), data.lines);
        // The tracker row holds every bar, so the bars span the whole width.
        double right = p.x;
        for (const auto& r : canvas.rects)
            right = std::max(right, r.x + r.width);
        EXPECT_NEAR(right, p.x + width, 1e-9);
    }
}

// Above libzint's lengths nothing is drawn and the size is 30 bar widths by the bar height.
TEST(PostalGeometry, SymbolsThatDoNotEncode)
{
    // Size still has to be usable for rejected data: 30 x 0.54 = 16.2 mm for both generators.
    const struct { std::shared_ptr<IGenerator> g; std::string text; double width; } cases[] = {
        {std::make_shared<RM4SCCRoyalMailGenerator>(), std::string(51, 'A'), 16.2},
        {std::make_shared<RM4SCCKlantIndexGenerator>(), std::string(19, 'A'), 16.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        dynamic_cast<IMainText&>(*c.g).setMainText(c.text);
        EXPECT_EQ(c.g->Validate(), ValidationResult::TooMuchData);
        EXPECT_NEAR(c.g->size(nullptr).width, c.width, 1e-9);
        RecordingCanvas canvas;
        c.g->draw(&canvas, nullptr, {0, 0});
        EXPECT_TRUE(canvas.rects.empty());
    }
}
