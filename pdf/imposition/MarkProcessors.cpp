/*
 * Adds crop marks, perforation marks and trim outlines to a sheet, one cell per Process call. The
 * mark processors work out end points in sheet coordinates with y upwards, ask allowed whether the
 * cell's bits permit each mark, and pass the permitted ones to addTwice, which appends two lines
 * to the sheet. Perforation marks then set a dash pattern on the visible line through the
 * reference that addTwice returns. The outline skips the bit tests and appends one rectangle.
 */
#include "pdf/imposition/MarkProcessors.h"

#include <algorithm>
#include <cmath>

namespace pdf::imposition {

namespace {

const char* const UnderlayColor = "$Separation::AllEmpty";

double lineLength(const LineParameters& line)
{
    return std::hypot(line.to.x - line.from.x, line.to.y - line.from.y);
}

// The underlay and the visible line between two points; returns the visible line.
LineParameters& addTwice(Sheet& sheet, const PointTemplate<double>& from,
                         const PointTemplate<double>& to, const std::string& colorName,
                         double width, bool flag1, bool flag2)
{
    LineParameters underlay;
    underlay.from = from;
    underlay.to = to;
    underlay.colorName = UnderlayColor;
    underlay.width = 1.5 * width;
    underlay.flag1 = flag1;
    underlay.flag2 = flag2;
    sheet.lines.push_back(underlay);

    // Copying the underlay gives both lines the same ends and flags, so only colour and width
    // differ.
    LineParameters visible = underlay;
    visible.colorName = colorName;
    visible.width = width;
    sheet.lines.push_back(visible);
    // The caller must finish with this reference before it adds another line, as growing the list
    // may move its elements.
    return sheet.lines.back();
}

bool allowed(const LayoutPageDescriptor& descriptor, std::uint32_t bits, bool onlyOuterEdges)
{
    // Every requested bit must be set, not just one: a request for 0xc fails on a mask of 0x4.
    if ((descriptor.markMask & bits) != bits)
        return false;
    return !onlyOuterEdges || (descriptor.edgeFlags & bits) == bits;
}

} // namespace

void setupDashedLine(LineParameters& line, double width)
{
    const double length = lineLength(line);
    // The target dash is three line widths, but at most a third of the line and at least 1.
    const double unit = std::max(std::min(length / 3, 3 * width), 1.0);
    // Solves (2n - 1) * unit = length for n and rounds to the nearest integer. Length 20 and width
    // 1 give unit 3 and n = 4, so the dash becomes 20 / 7, about 2.86, for four dashes and three
    // gaps. Length 1.5 gives n = 1, a single dash over the whole line.
    const int n = static_cast<int>((length + unit) / (2 * unit) + 0.5);
    if (n < 1)
        return;
    const auto dash = static_cast<float>(length / (2 * n - 1));
    line.dashPattern.push_back(dash);
    line.dashPattern.push_back(dash);
}

void setupDottedLine(LineParameters& line, double width)
{
    // The dotted pattern is not fitted to the length, so a line may end inside a gap; below three
    // widths the fitted pattern takes over.
    if (3 * width > lineLength(line)) {
        setupDashedLine(line, width);
        return;
    }
    line.dashPattern.push_back(static_cast<float>(width));
    line.dashPattern.push_back(static_cast<float>(width));
}

PageProcessor_AddCropmarks::PageProcessor_AddCropmarks(double offset, double length, double lineWidth,
                                                       bool insideMarks, bool skipEmptyCells,
                                                       bool onlyOuterEdges, double grow, eColor color)
    : m_offset(offset)
    , m_length(length)
    , m_lineWidth(lineWidth)
    , m_grow(grow)
    , m_insideMarks(insideMarks)
    , m_color(color)
    , m_skipEmptyCells(skipEmptyCells)
    , m_onlyOuterEdges(onlyOuterEdges)
{
}

void PageProcessor_AddCropmarks::Helper::AddMark(const PointTemplate<double>& from,
                                                 const PointTemplate<double>& to) const
{
    // The returned line is ignored because crop marks get no dash pattern.
    addTwice(sheet, from, to, colorName, lineWidth, flag1, flag2);
}

void PageProcessor_AddCropmarks::Process(Sheet& sheet, const LayoutPageDescriptor& descriptor,
                                         const RectTemplate<double>& trim,
                                         const RectTemplate<double>& bleed) const
{
    // A page index of -1 marks an empty cell. Crop marks can still be drawn there, unlike
    // perforation marks and trim outlines.
    if (m_skipEmptyCells && descriptor.pageIndex == -1)
        return;
    // The marks start from the trim corners moved outwards by m_grow; a negative value moves them
    // inwards and also sets flag1 on the lines.
    const double x0 = trim.left - m_grow;
    const double y0 = trim.bottom - m_grow;
    const double x1 = trim.right + m_grow;
    const double y1 = trim.top + m_grow;
    const Helper helper{sheet, bleed, m_lineWidth, ColorUtility::standardColorToString(m_color),
                        m_grow < 0, m_insideMarks};
    // With x0 = 10, offset 2 and length 5, an outside mark on the left runs from 8 to 3 and an
    // inside one from 12 to 17.
    const double o = m_offset;
    const double l = m_length;
    // Outside marks point away from the cell; inside marks point into it.
    const double in = m_insideMarks ? -1 : 1;

    struct Mark
    {
        std::uint32_t bit;
        PointTemplate<double> from;
        PointTemplate<double> direction;
    };
    // The bits run clockwise from the lower end of the left side, two per side: left 0x3, top 0xc,
    // right 0x30, bottom 0xc0. Perforation marks test the same pairs, so the two must stay in
    // step.
    const Mark marks[] = {
        {0x2, {x0 - in * o, y1}, {-in, 0}},
        {0x4, {x0, y1 + in * o}, {0, in}},
        {0x10, {x1 + in * o, y1}, {in, 0}},
        {0x8, {x1, y1 + in * o}, {0, in}},
        {0x1, {x0 - in * o, y0}, {-in, 0}},
        {0x80, {x0, y0 - in * o}, {0, -in}},
        {0x20, {x1 + in * o, y0}, {in, 0}},
        {0x40, {x1, y0 - in * o}, {0, -in}},
    };
    for (const Mark& mark : marks) {
        if (!allowed(descriptor, mark.bit, m_onlyOuterEdges))
            continue;
        helper.AddMark(mark.from, {mark.from.x + mark.direction.x * l, mark.from.y + mark.direction.y * l});
    }
}

PageProcessor_AddPerforationMarks::PageProcessor_AddPerforationMarks(
    ePageSide side, std::vector<double> positions, double offset, double length, double lineWidth,
    bool onlyOuterEdges, bool dashed, bool quarterTurn, eColor color)
    : m_side(side)
    , m_positions(std::move(positions))
    , m_offset(offset)
    , m_length(length)
    , m_lineWidth(lineWidth)
    , m_color(color)
    , m_onlyOuterEdges(onlyOuterEdges)
    , m_dashed(dashed)
    , m_quarterTurn(quarterTurn)
{
}

void PageProcessor_AddPerforationMarks::Process(Sheet& sheet, const LayoutPageDescriptor& descriptor,
                                                const RectTemplate<double>& trim,
                                                const RectTemplate<double>&) const
{
    if (descriptor.pageIndex == -1 || m_positions.empty())
        return;
    // The remainder of a negative number is negative in C++, so 360 is added before the second
    // remainder: -90 becomes 270.
    const int rotation = ((descriptor.rotation % 360) + 360) % 360;
    // Each quarter turn of the page moves the measuring side on by one, wrapping after 3: side 3
    // at 90 degrees becomes 0.
    int side = (static_cast<int>(m_side) + rotation / 90) % 4;
    if (m_quarterTurn)
        side = (side + 1) % 4;

    const double x0 = trim.left;
    const double y0 = trim.bottom;
    const double x1 = trim.right;
    const double y1 = trim.top;
    const bool horizontalRun = side == 0 || side == 2; // positions run along x
    // The first mark lies above or left of the cell and the second below or right of it. Each
    // needs both bits of its side.
    const std::uint32_t firstBits = horizontalRun ? 0xc : 0x3;
    const std::uint32_t secondBits = horizontalRun ? 0xc0 : 0x30;
    const std::string colorName = ColorUtility::standardColorToString(m_color);

    // Positions are distances from the previous mark, not from the side: 10 and 20 put marks at 10
    // and 30. On side 2 with x1 = 100 these land at x = 90 and 70.
    double position = 0;
    for (double step : m_positions) {
        position += step;
        PointTemplate<double> firstFrom, firstTo, secondFrom, secondTo;
        if (horizontalRun) {
            const double x = side == 0 ? x0 + position : x1 - position;
            firstFrom = {x, y1 + m_offset};
            firstTo = {x, y1 + m_offset + m_length};
            secondFrom = {x, y0 - m_offset};
            secondTo = {x, y0 - m_offset - m_length};
        } else {
            const double y = side == 1 ? y1 - position : y0 + position;
            firstFrom = {x0 - m_offset, y};
            firstTo = {x0 - m_offset - m_length, y};
            secondFrom = {x1 + m_offset, y};
            secondTo = {x1 + m_offset + m_length, y};
        }
        const std::pair<std::uint32_t, std::pair<PointTemplate<double>, PointTemplate<double>>> marks[] = {
            {firstBits, {firstFrom, firstTo}}, {secondBits, {secondFrom, secondTo}}};
        for (const auto& mark : marks) {
            if (!allowed(descriptor, mark.first, m_onlyOuterEdges))
                continue;
            // The pattern is applied before the next addTwice call and only to the visible line;
            // the underlay keeps the pattern it was created with.
            LineParameters& visible = addTwice(sheet, mark.second.first, mark.second.second,
                                               colorName, m_lineWidth, false, false);
            if (m_dashed)
                setupDashedLine(visible, m_lineWidth);
            else
                setupDottedLine(visible, m_lineWidth);
        }
    }
}

PageProcessor_AddTrimLine::PageProcessor_AddTrimLine(double lineWidth, double offset, eColor color)
    : m_lineWidth(lineWidth), m_offset(offset), m_color(color)
{
}

void PageProcessor_AddTrimLine::Process(Sheet& sheet, const LayoutPageDescriptor& descriptor,
                                        const RectTemplate<double>& trim,
                                        const RectTemplate<double>&) const
{
    if (descriptor.pageIndex == -1)
        return;
    RectParameters outline;
    outline.rect = {trim.left - m_offset, trim.bottom - m_offset, trim.right + m_offset, trim.top + m_offset};
    outline.strokeColorName = ColorUtility::standardColorToString(m_color);
    outline.width = m_lineWidth;
    outline.fillColorName = "$Null";
    sheet.rectangles.push_back(outline);
}

} // namespace pdf::imposition
