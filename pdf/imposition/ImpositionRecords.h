#pragma once

#include "pdf/PointTemplate.h"
#include "pdf/RectTemplate.h"
#include "pdf/SizeTemplate.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Plain records passed between the parts of the imposition library. Lengths are points,
// rectangles in PDF space (y up).
namespace pdf {

// One mark line of a sheet; the colour is a standard colour name the writer resolves.
struct LineParameters
{
    PointTemplate<double> from;
    PointTemplate<double> to;
    std::string colorName;
    double width = 0;
    bool flag1 = false; // the crop-mark trim was shrunk (grow below 0)
    bool flag2 = false; // the mark points into the cell
    std::vector<float> dashPattern; // empty: solid
};

// One outlined rectangle of a sheet.
struct RectParameters
{
    RectTemplate<double> rect;
    std::string strokeColorName;
    double width = 0;
    std::string fillColorName = "$Null";
};

namespace imposition {

class IGenerator;
class GapsList;

struct PagePlacement
{
    std::int64_t pageIndex = -1;     // -1: an empty cell
    RectTemplate<double> clipRect;   // on the sheet
    RectTemplate<double> trimRect;   // on the sheet
    RectTemplate<double> sourceRect; // in the source page's own coordinates
    int rotation = 0;
};

// A gutter between two columns (vertical) or two rows.
struct GapStrip
{
    RectTemplate<double> rect;
    bool vertical = false;
    int kind = 1;
};

struct Sheet
{
    Sheet() = default;
    explicit Sheet(const SizeTemplate<double>& sheetSize) : size(sheetSize) {}

    SizeTemplate<double> size;
    bool rotate180 = false;
    RectTemplate<double> cropRect; // set as TrimBox only when both sides are non-zero
    std::vector<PagePlacement> placements;
    std::vector<LineParameters> lines;
    std::vector<RectParameters> rectangles;
    std::vector<GapStrip> gaps;
    std::vector<std::string> descriptions;
};

// The plan of one cell.
struct LayoutPageDescriptor
{
    // Outer-edge bits of `edgeFlags`.
    static constexpr std::uint32_t FirstColumn = 0x3;
    static constexpr std::uint32_t FirstRow = 0xc;
    static constexpr std::uint32_t LastColumn = 0x30;
    static constexpr std::uint32_t LastRow = 0xc0;

    LayoutPageDescriptor() = default;
    LayoutPageDescriptor(int index) : pageIndex(index) {}

    std::int64_t pageIndex = -1;
    int rotation = 0;
    std::uint32_t markMask = 0xff;
    std::uint32_t edgeFlags = 0;
    PointTemplate<double> offset;
    std::array<double, 4> shift{};
};

// A sheet's cells, rows from the top, columns from the left.
using LayoutSheetDescriptor = std::vector<LayoutPageDescriptor>;

struct GridStepAndRepeat
{
    int copiesAcross = 1;
    int copiesDown = 1;
    double gapHorizontal = 0;
    double gapVertical = 0;
};

struct sImpositionStatus
{
    std::uint64_t sheetIndex = 0;
    std::uint64_t sheetCount = 0;
};

struct SheetImpositionParameters
{
    std::shared_ptr<IGenerator> generator;
    GridStepAndRepeat stepAndRepeat;
    SizeTemplate<double> gridSize;
    bool mirrorBackSides = false;
};

// What the generator hooks get per grid copy.
struct GeneratorGPP
{
    std::uint64_t sheetIndex = 0;
    SizeTemplate<double> cellSize;
    RectTemplate<double> gridRect;
    RectTemplate<double> gridBleedRect;
    const GapsList* gapsHorizontal = nullptr;
    const GapsList* gapsVertical = nullptr;
};

} // namespace imposition
} // namespace pdf
