// Module rectangles drawn by MuPDF without anti-aliasing, as for bilevel printers: bars keep
// their widths within the pixel their edges fall in, and rows of modules that meet leave no white
// line between them.
#include "pdf/IPDFOStream.h"
#include "pdf/backend/Library.h"

#include "WriterFixtures.h"
#include "../support/OutsideRender.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

using pdftest::OutsideRenderer;

namespace {

// 2 x 1 inches: a whole number of pixels at every resolution.
constexpr double kPageWidth = 144;
constexpr double kPageHeight = 72;

struct RectSet
{
    const char* label;
    pdf::Transform2D transform;
    std::vector<pdf::OStreamRectsParams::Rect> rects;
};

const RectSet kSets[] = {
    // Rows of modules that meet, as in a QR code (of unlike runs, which the writer keeps apart).
    {"module rows", {2.699663, 0, 0, 2.699663, 10.3, 10.37},
     {{0, 0, 10, 1}, {0, 1, 9, 1}, {0, 2, 10, 1}, {1, 3, 9, 1}, {0, 4, 10, 1}, {0, 5, 7, 1}}},
    // Islands of modules that meet at corners only, which the writer may fill apart, as in a
    // matrix symbol.
    {"islands", {2.699663, 0, 0, -2.699663, 12.37, 60.2},
     {{0, 0, 1, 1}, {1, 1, 1, 1}, {2, 2, 1, 1}, {0, 2, 1, 1}, {4, 0, 2, 1}, {4, 1, 1, 1}, {7, 0, 1, 3}, {9, 1, 1, 1},
      {10, 2, 3, 1}, {12, 0, 1, 1}}},
    // Bars and spaces of one to four modules of 0.254 mm, as in a Code 128 symbol.
    {"bars", {0.72, 0, 0, 0.72, 20.13, 15.4},
     {{0, 0, 2, 40}, {3, 0, 1, 40}, {6, 0, 3, 40}, {10, 0, 1, 40}, {12, 0, 4, 40}, {17, 0, 1, 40}, {20, 0, 2, 40},
      {23, 0, 1, 40}, {26, 0, 2, 40}, {29, 0, 3, 40}, {33, 0, 1, 40}, {35, 0, 2, 40}}},
    // Bars of 0.33 mm turned upside down (a flipped matrix, as the page's).
    {"flipped bars", {0.935433, 0, 0, -0.935433, 30.27, 60.2},
     {{0, 0, 1, 40}, {2, 0, 1, 40}, {4, 0, 2, 40}, {7, 0, 3, 40}, {11, 0, 1, 40}, {13, 0, 4, 40}, {18, 0, 1, 40},
      {21, 0, 2, 40}, {24, 0, 1, 40}, {26, 0, 3, 40}}},
};

// A rectangle in pixels of the rendered page (y downwards).
struct PixelRect
{
    double left, top, right, bottom;
};

std::vector<PixelRect> inPixels(const RectSet& set, int dpi)
{
    // Every set here only scales and moves.
    const double scale = dpi / 72.0;
    const pdf::Transform2D& m = set.transform;
    std::vector<PixelRect> result;
    for (const auto& r : set.rects) {
        const double x0 = (m.a * r.x + m.e) * scale, x1 = (m.a * (r.x + r.width) + m.e) * scale;
        const double y0 = (kPageHeight - (m.d * r.y + m.f)) * scale;
        const double y1 = (kPageHeight - (m.d * (r.y + r.height) + m.f)) * scale;
        result.push_back({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)});
    }
    return result;
}

// How much of pixel (x, y) the rectangles cover (they do not overlap).
double coverage(const std::vector<PixelRect>& rects, int x, int y)
{
    double covered = 0;
    for (const PixelRect& r : rects) {
        const double w = std::min(r.right, x + 1.0) - std::max(r.left, double(x));
        const double h = std::min(r.bottom, y + 1.0) - std::max(r.top, double(y));
        if (w > 0 && h > 0)
            covered += w * h;
    }
    return covered;
}

// The spans the rectangles cover along a pixel line near the middle of the set's bounds, across
// (`across`, along x) or down, chosen so that no rectangle's edge runs inside it; spans that meet
// are one.
std::vector<std::pair<double, double>> spansThroughMiddle(const std::vector<PixelRect>& rects, bool across, int* line)
{
    double low = 1e9, high = -1e9;
    for (const PixelRect& r : rects) {
        low = std::min(low, across ? r.top : r.left);
        high = std::max(high, across ? r.bottom : r.right);
    }
    const int middle = int((low + high) / 2);
    auto clear = [&](int candidate) {
        for (const PixelRect& r : rects)
            for (const double edge : {across ? r.top : r.left, across ? r.bottom : r.right})
                if (edge > candidate && edge < candidate + 1)
                    return false;
        return true;
    };
    *line = middle;
    for (int step = 0; step < int(high - low) / 2; ++step) {
        if (clear(middle + step)) {
            *line = middle + step;
            break;
        }
        if (clear(middle - step)) {
            *line = middle - step;
            break;
        }
    }
    const double centre = *line + 0.5;
    std::vector<std::pair<double, double>> spans;
    for (const PixelRect& r : rects) {
        if ((across ? r.top : r.left) < centre && centre < (across ? r.bottom : r.right))
            spans.push_back(across ? std::make_pair(r.left, r.right) : std::make_pair(r.top, r.bottom));
    }
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<double, double>> merged;
    for (const auto& s : spans) {
        if (!merged.empty() && s.first <= merged.back().second + 1e-9)
            merged.back().second = std::max(merged.back().second, s.second);
        else
            merged.push_back(s);
    }
    return merged;
}

// The black runs of the image along line `line`, across or down, as (first pixel, length).
std::vector<std::pair<int, int>> blackRuns(const QImage& image, bool across, int line)
{
    std::vector<std::pair<int, int>> runs;
    const int length = across ? image.width() : image.height();
    for (int i = 0; i < length; ++i) {
        const int value = across ? image.constScanLine(line)[i] : image.constScanLine(i)[line];
        if (value >= 128)
            continue;
        if (!runs.empty() && runs.back().first + runs.back().second == i)
            ++runs.back().second;
        else
            runs.push_back({i, 1});
    }
    return runs;
}

} // namespace

TEST(HardEdgeRender, ModuleRectanglesKeepTheirWidthsAndLeaveNoLinesWhereTheyMeet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const RectSet& set : kSets) {
        SCOPED_TRACE(set.label);
        const QString file = dir.filePath("rects.pdf");
        auto writer = pdf::backend::Library().createOStream(file.toStdString());
        writer->beginPage({0, 0, kPageWidth, kPageHeight}, pdf::eRotation::Rotate0);
        pdf::OStreamRectsParams params;
        params.color = writerfixtures::deviceColor("DeviceGray", {0});
        params.transform = set.transform;
        params.rects = set.rects;
        writer->addRects(params);
        writer->endPage();
        writer->finalizeAndReturnDocument();

        // Poppler without anti-aliasing paints every pixel a fill touches, whatever the path.
        for (const int dpi : {203, 300}) {
            {
                SCOPED_TRACE(testing::Message() << "mutool -A 0 at " << dpi << " dpi");
                std::string error;
                const QImage image = pdftest::renderOutside(OutsideRenderer::MuPdfHardEdge, file, 0, dpi, &error);
                ASSERT_FALSE(image.isNull()) << error;
                ASSERT_EQ(image.width(), int(kPageWidth * dpi / 72));
                ASSERT_EQ(image.height(), int(kPageHeight * dpi / 72));
                const std::vector<PixelRect> rects = inPixels(set, dpi);
                // Pixels wholly inside are black (no line where rows meet), untouched ones white.
                int wrong = 0;
                std::string first;
                for (int y = 0; y < image.height(); ++y) {
                    const uchar* line = image.constScanLine(y);
                    for (int x = 0; x < image.width(); ++x) {
                        const double covered = coverage(rects, x, y);
                        if ((covered > 0.999 && line[x] >= 128) || (covered == 0 && line[x] < 128)) {
                            if (wrong++ == 0)
                                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") covered "
                                        + std::to_string(covered) + " is " + (line[x] < 128 ? "black" : "white");
                        }
                    }
                }
                EXPECT_EQ(wrong, 0) << "pixels painted against their coverage, first " << first;
                // Each bar (or block of rows) is as wide as it is, give or take the one pixel its
                // edges fall in, and the edges fall to either side alike: a bar widened at both
                // edges would be read as a wider one.
                for (const bool across : {true, false}) {
                    SCOPED_TRACE(across ? "across" : "down");
                    int line = 0;
                    const auto spans = spansThroughMiddle(rects, across, &line);
                    const auto runs = blackRuns(image, across, line);
                    if (runs.size() != spans.size()) {
                        ADD_FAILURE() << runs.size() << " black runs where " << spans.size() << " are drawn";
                        continue;
                    }
                    double excess = 0;
                    for (std::size_t i = 0; i < runs.size(); ++i) {
                        const double exact = spans[i].second - spans[i].first;
                        EXPECT_GE(runs[i].second, std::floor(exact)) << "run " << i;
                        EXPECT_LE(runs[i].second, std::ceil(exact)) << "run " << i;
                        excess += runs[i].second - exact;
                    }
                    EXPECT_LE(excess, 0.5 * double(runs.size()) + 0.5) << "runs are wider than their bars";
                }
            }
        }
    }
}
