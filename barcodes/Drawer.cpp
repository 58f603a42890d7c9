/*
 * Scans rows of dark flags from left to right, adds up the widths of neighbouring dark modules and
 * emits a rectangle once the run ends. drawBarcodeData() and drawLines() check their input and
 * then share drawRun(), which relies on those checks. drawWideNarrowLines() has its own loop,
 * because it steps by element instead of by module and uses only the two widths.
 */
#include "barcodes/Drawer.h"

#include "barcodes/ICanvas.h"

#include <algorithm>
#include <limits>

namespace BarcodesLib {

namespace {

// Callers pass end indexes from the symbology's layout; an encode that failed has fewer modules.
int rowLength(const std::vector<bool>& row)
{
    return static_cast<int>(std::min<size_t>(row.size(), std::numeric_limits<int>::max()));
}

} // namespace

Drawer::Drawer(ICanvas* canvas, double moduleWidth)
    : m_canvas(canvas)
    , m_widths{moduleWidth}
    , m_narrow(moduleWidth)
    , m_wide(moduleWidth)
{
}

Drawer::Drawer(ICanvas* canvas, const std::vector<double>& widths)
    : m_canvas(canvas)
    , m_widths(widths)
    , m_narrow(-1)
    , m_wide(-1)
{
}

// m_widths stays empty here, which makes drawBarcodeData() and drawLines() return early.
Drawer::Drawer(ICanvas* canvas, double narrow, double wide)
    : m_canvas(canvas)
    , m_narrow(narrow)
    , m_wide(wide)
{
}

// Needs a non-empty m_widths, as the modulo would otherwise divide by zero; the public methods
// test this before calling drawRun().
double Drawer::moduleWidth(int index) const
{
    // Matrix symbols have one width for every module: no division per module for them.
    if (m_widths.size() == 1)
        return m_widths.front();
    return m_widths[static_cast<size_t>(index) % m_widths.size()];
}

double Drawer::drawRun(const std::vector<bool>& row, int from, int to, double x, double y, double height,
                       double widthAdjustment) const
{
    double run = 0;
    for (int j = from; j < to; ++j) {
        const double w = moduleWidth(j);
        if (row[static_cast<size_t>(j)]) {
            run += w;
            continue;
        }
        if (run > 0)
            m_canvas->drawRect(1, x, y, run, height, widthAdjustment);
        // Until here x was the left edge of the run. It now passes both the run and this light
        // module: a run of 0.6 and a light module of 0.3 move it by 0.9.
        x += run + w;
        run = 0;
    }
    // A run that reaches the end has no light module to close it.
    if (run > 0)
        m_canvas->drawRect(1, x, y, run, height, widthAdjustment);
    return x + run;
}

double Drawer::drawBarcodeData(const std::vector<std::vector<bool>>& rows, double x, double y,
                               const std::vector<double>& rowHeights, double widthAdjustment) const
{
    if (m_widths.empty() || rowHeights.empty())
        return y;
    for (size_t i = 0; i < rows.size(); ++i) {
        const double height = rowHeights[i % rowHeights.size()];
        drawRun(rows[i], 0, static_cast<int>(rows[i].size()), x, y, height, widthAdjustment);
        y += height;
    }
    return y;
}

double Drawer::drawLines(const std::vector<bool>& row, int from, int to, double x, double y, double height,
                         double widthAdjustment) const
{
    // The end is cut before the range test, so a `from` beyond a short row also counts as an empty
    // range.
    to = std::min(to, rowLength(row));
    if (from < 0 || to <= from || m_widths.empty())
        return x;
    return drawRun(row, from, to, x, y, height, widthAdjustment);
}

void Drawer::drawWideNarrowLines(const std::vector<bool>& row, int from, int to, int wideExtra, double x,
                                 double y, double height, double widthAdjustment) const
{
    to = std::min(to, rowLength(row));
    if (from < 0 || to <= from)
        return;
    const auto dark = [&row](int j) { return static_cast<bool>(row[static_cast<size_t>(j)]); };
    const int last = to - 1;
    double bar = 0;
    int j = from;
    while (j < last) {
        if (dark(j)) {
            // A dark successor marks a wide bar. With wideExtra 2, the pattern 1110 adds m_wide at
            // j = 0, jumps to 2, and the increment below lands on the light module at 3.
            if (dark(j + 1)) {
                bar += m_wide;
                j += wideExtra;
            } else {
                bar += m_narrow;
            }
        } else {
            // The bar is drawn only when the space after it begins; x then moves over the bar and,
            // below, over the space.
            if (bar > 0) {
                m_canvas->drawRect(1, x, y, bar, height, widthAdjustment);
                x += bar;
            }
            if (dark(j + 1)) {
                x += m_narrow;
            } else {
                x += m_wide;
                j += wideExtra;
            }
            bar = 0;
        }
        ++j;
    }

    // The final element has no successor to tell its width; a bar still open decides.
    double lastWidth = 0;
    // For 0111 with wideExtra 2, the wide bar at 1 carries j past the end with bar equal to
    // m_wide, so it is drawn here. For 01 the loop stops with bar 0 and the dark last module
    // becomes a narrow bar. Each element adds its width to a bar of 0, so the exact comparisons
    // hold.
    if (bar == m_wide)
        lastWidth = m_wide;
    else if (bar == m_narrow)
        lastWidth = dark(last) ? m_wide : m_narrow;
    else if (dark(last))
        lastWidth = m_narrow;
    if (lastWidth > 0)
        m_canvas->drawRect(1, x, y, lastWidth, height, widthAdjustment);
}

} // namespace BarcodesLib
