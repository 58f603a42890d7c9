#pragma once

#include "pdf/imposition/GapsList.h"
#include "pdf/imposition/IGenerator.h"
#include "pdf/imposition/ImpositionRecords.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pdf::imposition {

// Runs once per cell with the cell's descriptor, its trim and its bleed on the sheet.
class IPageProcessor
{
public:
    virtual ~IPageProcessor() = default;
    virtual void Process(Sheet& sheet, const LayoutPageDescriptor& descriptor,
                         const RectTemplate<double>& trim, const RectTemplate<double>& bleed) const = 0;
};

// Runs once per sheet after its cells.
class ISheetProcessor
{
public:
    virtual ~ISheetProcessor() = default;
    virtual void Process(Sheet& sheet, const sImpositionStatus& status,
                         const SheetImpositionParameters& parameters) const = 0;
};

// Walks the cells of a sheet: places each grid copy, asks the generator for each cell's trim
// and bleed, and hands them to the page processors it owns.
class SheetBuilder
{
public:
    // Null gap texts give empty gap lists; a null step-and-repeat means one copy.
    SheetBuilder(const SizeTemplate<double>& sheetSize, const RectTemplate<double>& margins,
                 const char* gapsHorizontal, const char* gapsVertical,
                 const SizeTemplate<double>& cellSize, bool mirrorBackSides,
                 const PointTemplate<double>& backSideOffset,
                 const GridStepAndRepeat* stepAndRepeat);
    virtual ~SheetBuilder();

    SheetBuilder(const SheetBuilder&) = delete;
    SheetBuilder& operator=(const SheetBuilder&) = delete;

    // The builder takes ownership.
    void AddProcessor(const IPageProcessor* processor);
    void AddProcessor(const ISheetProcessor* processor);
    void RemoveProcessors();

    const GapsList& GetGapsH() const { return m_gapsHorizontal; }
    const GapsList& GetGapsV() const { return m_gapsVertical; }
    const GridStepAndRepeat& gridStepAndRepeat() const { return m_stepAndRepeat; }

    void GenerateSheet(Sheet& sheet, std::shared_ptr<IGenerator> generator,
                       LayoutSheetDescriptor content, unsigned long sheetIndex,
                       unsigned long sheetCount) const;
    void addGridStepAndRepeatGaps(Sheet& sheet, const SheetImpositionParameters& parameters) const;
    void ProcessSinglePage(Sheet& sheet, const LayoutPageDescriptor& descriptor,
                           const RectTemplate<double>& trim, const RectTemplate<double>& bleed) const;
    RectTemplate<double> computeGridBleeds(const RectTemplate<double>& gridRect, int across,
                                           int down) const;

private:
    SizeTemplate<double> m_sheetSize;
    RectTemplate<double> m_margins;
    GapsList m_gapsVertical;
    GapsList m_gapsHorizontal;
    SizeTemplate<double> m_cellSize;
    bool m_mirrorBackSides;
    PointTemplate<double> m_backSideOffset;
    GridStepAndRepeat m_stepAndRepeat;
    std::vector<std::unique_ptr<const IPageProcessor>> m_pageProcessors;
    std::vector<std::unique_ptr<const ISheetProcessor>> m_sheetProcessors;
};

// Overwrites the source boxes per page; nothing implements it yet.
class IAddPageProcessorDelegate
{
public:
    virtual ~IAddPageProcessorDelegate() = default;
    virtual void pageBoxes(std::int64_t pageIndex, RectTemplate<double>& trim,
                           RectTemplate<double>& bleed) = 0;
};

// Places one source page into its cell: the source trim is stretched onto the cell's trim, the
// clip is the source bleed as placed cut to the cell's bleed, and the source rectangle is the clip
// mapped back into the page's own coordinates (all NaN for a singular placement).
class PageProcessor_AddPage : public IPageProcessor
{
public:
    PageProcessor_AddPage(std::uint64_t pageCount, const RectTemplate<double>& trim,
                          const RectTemplate<double>& bleed);
    PageProcessor_AddPage(std::uint64_t pageCount,
                          std::shared_ptr<IAddPageProcessorDelegate> delegate, bool rotateQuarter);

    void Process(Sheet& sheet, const LayoutPageDescriptor& descriptor,
                 const RectTemplate<double>& cellTrim,
                 const RectTemplate<double>& cellBleed) const override;

private:
    std::uint64_t m_pageCount;
    RectTemplate<double> m_trim;
    RectTemplate<double> m_bleed;
    bool m_rotateQuarter = false;
    std::shared_ptr<IAddPageProcessorDelegate> m_delegate;
};

} // namespace pdf::imposition
