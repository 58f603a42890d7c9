/*
 * Declares the contract between the code that builds sheets and the generators that plan them. A
 * generator answers three kinds of question: how many sheets there are and what their cells hold,
 * where the cells lie, and what to add to a sheet through the before and after hooks. Results
 * depend on the generator's current grid, which fitToSize may change.
 */
#pragma once

#include "pdf/imposition/ImpositionRecords.h"

#include <memory>
#include <string>

namespace pdf::imposition {

// Used only through pointers here, so a declaration is enough.
class GapsList;

// Receives the named text variables of a layout; nothing implements it yet.
class ITextFormatter
{
public:
    virtual ~ITextFormatter() = default;
    virtual void setVariable(const std::string& name, const std::string& value) = 0;
};

// Decides how many sheets a job needs, which page goes into which cell and where cells lie.
class IGenerator
{
public:
    // Virtual so that deleting a generator through an IGenerator pointer runs the derived
    // destructor.
    virtual ~IGenerator() = default;

    virtual unsigned long GetSheetCount() const = 0;
    // The grid generators treat an odd index as a back side when the job is double-sided.
    virtual LayoutSheetDescriptor GetSheetContent(unsigned long sheetIndex) const = 0;
    virtual SizeTemplate<double> computeGridSize(const SizeTemplate<double>& cellSize,
                                                 const GapsList* gapsHorizontal,
                                                 const GapsList* gapsVertical) const = 0;
    virtual bool canFitToSize() const = 0;
    // The only operation that is not const; counts, contents and boxes obtained earlier may no
    // longer match after it.
    virtual void fitToSize(const SizeTemplate<double>& area, const SizeTemplate<double>& cellSize,
                           const GapsList* gapsHorizontal, const GapsList* gapsVertical) = 0;
    virtual int pagesCount() const = 0;
    virtual int page(int cell, bool backSide) const = 0;
    // Relative to the grid's top-left corner.
    virtual RectTemplate<double> computeTrimBox(int cell, const PointTemplate<double>& offset,
                                                const SizeTemplate<double>& cellSize,
                                                const GapsList* gapsHorizontal,
                                                const GapsList* gapsVertical) const = 0;
    // The trim box and the grid's bleed must use the same coordinates, as the grid implementation
    // clips one against the other.
    virtual RectTemplate<double> computeBleedBox(int cell, const SizeTemplate<double>& cellSize,
                                                 const RectTemplate<double>& trim,
                                                 const RectTemplate<double>& gridBleedRect,
                                                 const GapsList* gapsHorizontal,
                                                 const GapsList* gapsVertical) const = 0;
    virtual void setupCustomTextVariables(std::shared_ptr<ITextFormatter> formatter) const = 0;
    virtual bool supportsRotate90() const = 0;
    virtual void beforeProcessingGrid(Sheet& sheet, const GeneratorGPP& gpp) const = 0;
    virtual void afterProcessingGrid(Sheet& sheet, const GeneratorGPP& gpp) const = 0;
    virtual void beforeProcessingSheet(Sheet& sheet, const sImpositionStatus& status,
                                       const SheetImpositionParameters& parameters) const = 0;
    virtual void afterProcessingSheet(Sheet& sheet, const sImpositionStatus& status,
                                      const SheetImpositionParameters& parameters) const = 0;
    // Fills in one cell. BaseRegularGridGenerator calls it from GetSheetContent and adds edge
    // flags and half-turns afterwards.
    virtual void ImposePage(unsigned long sheetIndex, int column, int row,
                            LayoutPageDescriptor& descriptor) const = 0;
};

} // namespace pdf::imposition
