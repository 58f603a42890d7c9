#pragma once

#include "pdf/ColorUtility.h"
#include "pdf/PageSide.h"
#include "pdf/imposition/SheetBuilder.h"

#include <vector>

namespace pdf::imposition {

// Dash patterns of perforation marks; both append to `line.dashPattern`.
// Dashed: n dashes and n - 1 equal gaps fill the line exactly.
void setupDashedLine(LineParameters& line, double width);
// Dotted: dots and gaps of the line width, or the dashed pattern on a line shorter than 3 widths.
void setupDottedLine(LineParameters& line, double width);

// Crop marks at the corners of each cell. Each mark is drawn twice: an underlay in
// "$Separation::AllEmpty" 1.5 times as wide, then the visible line.
class PageProcessor_AddCropmarks : public IPageProcessor
{
public:
    PageProcessor_AddCropmarks(double offset, double length, double lineWidth, bool insideMarks,
                               bool skipEmptyCells, bool onlyOuterEdges, double grow, eColor color);

    void Process(Sheet& sheet, const LayoutPageDescriptor& descriptor,
                 const RectTemplate<double>& trim, const RectTemplate<double>& bleed) const override;

    // One call's state: where marks go and how they are written.
    struct Helper
    {
        Sheet& sheet;
        RectTemplate<double> bleed;
        double lineWidth;
        std::string colorName;
        bool flag1;
        bool flag2;

        void AddMark(const PointTemplate<double>& from, const PointTemplate<double>& to) const;
    };

private:
    double m_offset;
    double m_length;
    double m_lineWidth;
    double m_grow;
    bool m_insideMarks;
    eColor m_color;
    bool m_skipEmptyCells;
    bool m_onlyOuterEdges;
};

// Perforation marks across the cell at running positions measured from one side.
class PageProcessor_AddPerforationMarks : public IPageProcessor
{
public:
    PageProcessor_AddPerforationMarks(ePageSide side, std::vector<double> positions, double offset,
                                      double length, double lineWidth, bool onlyOuterEdges,
                                      bool dashed, bool quarterTurn, eColor color);

    void Process(Sheet& sheet, const LayoutPageDescriptor& descriptor,
                 const RectTemplate<double>& trim, const RectTemplate<double>& bleed) const override;

private:
    ePageSide m_side;
    std::vector<double> m_positions;
    double m_offset;
    double m_length;
    double m_lineWidth;
    eColor m_color;
    bool m_onlyOuterEdges;
    bool m_dashed;
    bool m_quarterTurn;
};

// An outline round each non-empty cell: its trim grown by `offset`, unfilled.
class PageProcessor_AddTrimLine : public IPageProcessor
{
public:
    PageProcessor_AddTrimLine(double lineWidth, double offset, eColor color);

    void Process(Sheet& sheet, const LayoutPageDescriptor& descriptor,
                 const RectTemplate<double>& trim, const RectTemplate<double>& bleed) const override;

private:
    double m_lineWidth;
    double m_offset;
    eColor m_color;
};

} // namespace pdf::imposition
