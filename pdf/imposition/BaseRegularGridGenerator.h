#pragma once

#include "pdf/imposition/GapsList.h"
#include "pdf/imposition/IGenerator.h"

#include <cstdint>

namespace pdf::imposition {

struct SheetRowCol
{
    std::uint64_t sheet = 0;
    std::uint64_t row = 0;
    std::uint64_t column = 0;
};

// A regular grid of rows x columns cells; cell k lies in row k / columns (from the top) and
// column k % columns (from the left). With `rotate90` each cell holds its page turned a quarter,
// so the cell's width and height swap. Sheet count and page choice come from subclasses.
class BaseRegularGridGenerator : public IGenerator
{
public:
    BaseRegularGridGenerator(int sourcePages, int columns, int rows, bool doubleSided,
                             const std::string& flipRules, bool rotate90);

    LayoutSheetDescriptor GetSheetContent(unsigned long sheetIndex) const override;
    SizeTemplate<double> computeGridSize(const SizeTemplate<double>& cellSize,
                                         const GapsList* gapsHorizontal,
                                         const GapsList* gapsVertical) const override;
    bool canFitToSize() const override { return true; }
    void fitToSize(const SizeTemplate<double>& area, const SizeTemplate<double>& cellSize,
                   const GapsList* gapsHorizontal, const GapsList* gapsVertical) override;
    int pagesCount() const override { return m_rows * m_columns; }
    int page(int cell, bool backSide) const override;
    RectTemplate<double> computeTrimBox(int cell, const PointTemplate<double>& offset,
                                        const SizeTemplate<double>& cellSize,
                                        const GapsList* gapsHorizontal,
                                        const GapsList* gapsVertical) const override;
    RectTemplate<double> computeBleedBox(int cell, const SizeTemplate<double>& cellSize,
                                         const RectTemplate<double>& trim,
                                         const RectTemplate<double>& gridBleedRect,
                                         const GapsList* gapsHorizontal,
                                         const GapsList* gapsVertical) const override;
    void setupCustomTextVariables(std::shared_ptr<ITextFormatter> formatter) const override;
    bool supportsRotate90() const override { return true; }
    void beforeProcessingGrid(Sheet&, const GeneratorGPP&) const override {}
    void afterProcessingGrid(Sheet& sheet, const GeneratorGPP& gpp) const override;
    void beforeProcessingSheet(Sheet&, const sImpositionStatus&,
                               const SheetImpositionParameters&) const override
    {
    }
    void afterProcessingSheet(Sheet& sheet, const sImpositionStatus& status,
                              const SheetImpositionParameters& parameters) const override;

    bool isDoubleSided() const { return m_doubleSided; }
    int sourcePagesCount() const { return m_sourcePages; }
    int targetRows() const { return m_rows; }
    int targetColumns() const { return m_columns; }
    // Fronts carry the even pages and backs the odd pages behind them, mirrored left-right.
    static SheetRowCol computeDoublesidePage(const SheetRowCol& position, int rows, int columns);

protected:
    SizeTemplate<double> cellLayoutSize(const SizeTemplate<double>& cellSize) const;

    int m_sourcePages;
    int m_rows;
    int m_columns;
    bool m_doubleSided;
    bool m_rotate90;
    FlippingRules m_flipRules;
};

// N-up: pages in reading order, one after another; the last sheet's surplus cells are empty.
class GeneratorNUp : public BaseRegularGridGenerator
{
public:
    using BaseRegularGridGenerator::BaseRegularGridGenerator;

    unsigned long GetSheetCount() const override;
    void setupCustomTextVariables(std::shared_ptr<ITextFormatter> formatter) const override;
    void ImposePage(unsigned long sheetIndex, int column, int row,
                    LayoutPageDescriptor& descriptor) const override;
};

} // namespace pdf::imposition
