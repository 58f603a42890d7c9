// The drawer with arbitrary module rows: every rectangle is finite, not empty, and lies inside
// the extent that the rows and the module widths span.
#include "barcodes/Drawer.h"
#include "barcodes/ICanvas.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace BarcodesLib;

namespace {

// Feeds random module rows to the three drawing calls of Drawer and checks the geometry that comes
// out. For each call the entry point first works out the extent itself from the same rows and
// widths, stores it in a BoundedCanvas, and only then draws, so each rectangle is compared with
// bounds that do not come from Drawer. Two of the calls also return a coordinate, which must match
// the computed edge. Any mismatch aborts through fail.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "BarcodeDrawerFuzzer: %s\n", what);
    std::abort();
}

class BoundedCanvas : public ICanvas
{
public:
    // The allowed extent must be set before drawing: while all four are 0, nearly every rectangle
    // counts as outside.
    double left = 0, top = 0, right = 0, bottom = 0;
    int rects = 0;

    void drawText(const std::string&, const Point&, const CanvasFont&, int, int, double) override
    {
        fail("the drawer drew text");
    }
    void drawRect(int kind, double x, double y, double width, double height, double) override
    {
        // Written as !(width > 0) so that NaN fails too. Infinity passes that comparison, hence
        // the separate isfinite tests.
        if (kind != 1 || !std::isfinite(x) || !std::isfinite(y) || !(width > 0) || !(height > 0)
            || !std::isfinite(width) || !std::isfinite(height))
            fail("bad rectangle");
        // The tolerance grows with the coordinates, since rounding errors do: with bounds near
        // 1000 it is about 1e-6.
        const double eps = 1e-9 * (1 + std::max({std::fabs(left), std::fabs(right), std::fabs(top), std::fabs(bottom)}));
        if (x < left - eps || x + width > right + eps || y < top - eps || y + height > bottom + eps)
            fail("rectangle outside the rows' extent");
        ++rects;
    }
};

// May return an empty row, which the callers have to allow for.
std::vector<bool> anyRow(FuzzedDataProvider& in, size_t maxModules)
{
    std::vector<bool> row(in.ConsumeIntegralInRange<size_t>(0, maxModules));
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = in.ConsumeBool();
    return row;
}

// Never zero, so that a dark module has a real size and an empty rectangle is an error.
double anyWidth(FuzzedDataProvider& in)
{
    return in.ConsumeFloatingPointInRange<double>(0.001, 10);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    BoundedCanvas canvas;
    const double x = in.ConsumeFloatingPointInRange<double>(-1000, 1000);
    const double y = in.ConsumeFloatingPointInRange<double>(-1000, 1000);
    const double adjustment = in.ConsumeFloatingPointInRange<double>(-1, 1);

    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: {
        std::vector<double> widths(in.ConsumeIntegralInRange<size_t>(1, 4));
        for (double& w : widths)
            w = anyWidth(in);
        std::vector<double> heights(in.ConsumeIntegralInRange<size_t>(1, 4));
        for (double& h : heights)
            h = anyWidth(in);
        std::vector<std::vector<bool>> rows(in.ConsumeIntegralInRange<size_t>(0, 8));
        double widest = 0;
        double tallest = 0;
        // Widths and heights repeat cyclically, and light modules take up space like dark ones.
        // With widths {1, 2} a row of three modules spans 1 + 2 + 1 = 4. An empty row adds no
        // width but still its height.
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i] = anyRow(in, 200);
            double w = 0;
            for (size_t j = 0; j < rows[i].size(); ++j)
                w += widths[j % widths.size()];
            widest = std::max(widest, w);
            tallest += heights[i % heights.size()];
        }
        canvas.left = x;
        canvas.top = y;
        canvas.right = x + widest;
        canvas.bottom = y + tallest;
        const double below = Drawer(&canvas, widths).drawBarcodeData(rows, x, y, heights, adjustment);
        if (std::fabs(below - (y + tallest)) > 1e-9 * (1 + std::fabs(y) + tallest))
            fail("drawBarcodeData returned another bottom");
        break;
    }
    case 1: {
        const double width = anyWidth(in);
        const double height = anyWidth(in);
        const std::vector<bool> row = anyRow(in, 300);
        const int count = static_cast<int>(row.size());
        const int from = in.ConsumeIntegralInRange<int>(0, count);
        const int to = in.ConsumeIntegralInRange<int>(0, count);
        // from may lie at or beyond to. The span is then 0, and drawLines must return x itself.
        const double span = to > from ? (to - from) * width : 0;
        canvas.left = x;
        canvas.top = y;
        canvas.right = x + span;
        canvas.bottom = y + height;
        const double end = Drawer(&canvas, width).drawLines(row, from, to, x, y, height, adjustment);
        if (std::fabs(end - (x + span)) > 1e-9 * (1 + std::fabs(x) + span))
            fail("drawLines returned another right edge");
        break;
    }
    default: {
        const double narrow = anyWidth(in);
        const double wide = anyWidth(in);
        const int wideExtra = in.ConsumeBool() ? 1 : 2;
        const double height = anyWidth(in);
        const std::vector<bool> row = anyRow(in, 300);
        const int count = static_cast<int>(row.size());
        // Without a module the range 0 to count - 1 would be reversed, which the provider does not
        // accept.
        if (count == 0)
            break;
        const int from = in.ConsumeIntegralInRange<int>(0, count - 1);
        const int to = in.ConsumeIntegralInRange<int>(from + 1, count);
        canvas.left = x;
        canvas.top = y;
        // An upper bound rather than the exact edge, as the mix of narrow and wide modules is not
        // worked out here. The larger value is taken because wide may be drawn smaller than
        // narrow: four modules of 3 and 1 may reach 12.
        canvas.right = x + (to - from) * std::max(narrow, wide);
        canvas.bottom = y + height;
        Drawer(&canvas, narrow, wide).drawWideNarrowLines(row, from, to, wideExtra, x, y, height, adjustment);
        break;
    }
    }
    return 0;
}
