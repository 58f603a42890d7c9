/*
 * Turns the export options and the first page's boxes into a plan for N-up sheets.
 * Imposition::plan() reads the grid, checks that the pages have one trim size and that the sheet
 * isn't too large, then hands a generator and a builder to a SheetPlan. The generator says what
 * goes on a sheet, and the builder lays it out when SheetPlan::sheet() is called. sheetSize() and
 * checkSheetSize() use the same grid arithmetic, so a caller can test the options before there are
 * any pages.
 */
#include "app/generation/Imposition.h"

#include "app/model/DocumentModel.h"
#include "app/model/ExportOptions.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFPage.h"
#include "pdf/PageGeometry.h"
#include "pdf/imposition/BaseRegularGridGenerator.h"
#include "pdf/imposition/SheetBuilder.h"
#include "toolbox/error/Error.h"

#include <QString>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace pdf {

namespace {

using Rect = RectTemplate<double>;

// Page sides that differ by no more than this count as equal, which absorbs rounding in the stored
// boxes: 100 and 100.009 match.
constexpr double SizeTolerance = 0.01; // points

// A length that isn't finite counts as 0, so it can't spread NaN through the sheet size.
double points(const toolbox::paper::universal_t& length)
{
    const double value = static_cast<double>(length.toPoints());
    return std::isfinite(value) ? value : 0.0;
}

// The trim of a page as displayed: TrimBox cut to the CropBox when they overlap.
Rect trimOf(const Rect& crop, const Rect& trimBox)
{
    // Boxes that merely touch don't overlap. Cutting separate boxes would give a negative size: a
    // crop ending at 100 and a trim starting at 110 would be -10 wide.
    const bool overlap = trimBox.left < crop.right && crop.left < trimBox.right &&
                         trimBox.bottom < crop.top && crop.bottom < trimBox.top;
    if (!overlap)
        return trimBox;
    return {std::max(trimBox.left, crop.left), std::max(trimBox.bottom, crop.bottom),
            std::min(trimBox.right, crop.right), std::min(trimBox.top, crop.top)};
}

// The bleed widened to cover the trim and cut to the crop.
Rect bleedOf(const Rect& crop, const Rect& bleedBox, const Rect& trim)
{
    Rect bleed;
    // With the crop's left edge at 0 and the trim's at 10, a bleed edge of -5 becomes 0, 4 stays
    // 4, and 15 becomes 10. The other three sides follow the same rule.
    bleed.left = bleedBox.left < crop.left ? crop.left : std::min(trim.left, bleedBox.left);
    bleed.bottom = bleedBox.bottom < crop.bottom ? crop.bottom : std::min(trim.bottom, bleedBox.bottom);
    bleed.right = bleedBox.right < trim.right ? trim.right : std::min(crop.right, bleedBox.right);
    bleed.top = bleedBox.top < trim.top ? trim.top : std::min(crop.top, bleedBox.top);
    return bleed;
}

// Must work out the trim the way plan() does for the first page, since checkPageSizes() compares
// the two.
Rect displayedTrim(const IPDFPage& page)
{
    return trimOf(rotatedPageBox(page, ePageBoxType::CropBox), rotatedPageBox(page, ePageBoxType::TrimBox));
}

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// A zero, negative or non-finite size would give the writer NaN placements.
void requireSize(double width, double height)
{
    // Written as negated comparisons because NaN > 0 is false, so NaN is caught here as well;
    // infinity needs the separate test.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        throw toolbox::error::exception(QString("N-up needs pages of a size: page 1 is %1 x %2 pt.")
                                            .arg(number(width), number(height))
                                            .toStdString());
}

// Page 0 is the reference, so the loop starts at 1 and stops at the first page that differs. Sizes
// are compared as displayed: a 100 x 50 page turned by 90 degrees doesn't match an unturned one.
void checkPageSizes(IPDFDocument& document, const Rect& firstTrim)
{
    for (std::size_t i = 1; i < document.pageCount(); ++i) {
        const Rect trim = displayedTrim(*document.page(i));
        // Compares just the sizes; the trims may lie at different places on their pages.
        if (std::abs(trim.width() - firstTrim.width()) > SizeTolerance ||
            std::abs(trim.height() - firstTrim.height()) > SizeTolerance) {
            throw toolbox::error::exception(
                QString("N-up needs pages of one size: page %1 is %2 x %3 pt, page 1 is %4 x %5 pt.")
                    .arg(i + 1)
                    .arg(number(trim.width()), number(trim.height()), number(firstTrim.width()),
                         number(firstTrim.height()))
                    .toStdString());
        }
    }
}

// The layout the export options ask for, in points.
struct Grid
{
    // The margins lie between the sheet's edges and the outermost cells.
    Rect margins;
    int rows = 1;
    int columns = 1;
    // Space between neighboring columns; gapV is the same between rows.
    double gapH = 0;
    double gapV = 0;

    // There is one gap fewer than there are cells. Two columns and three rows of 200 x 100 cells
    // with gaps of 10 and margins of 20 need 20 + 10 + 400 + 20 = 450 by 20 + 20 + 300 + 20 = 360.
    SizeTemplate<double> sheetSize(const SizeTemplate<double>& cell) const
    {
        return {margins.right + gapH * (columns - 1) + columns * cell.width + margins.left,
                margins.bottom + gapV * (rows - 1) + rows * cell.height + margins.top};
    }
};

Grid gridOf(const app::model::ExportOptions& options)
{
    Grid grid;
    // The order is left, bottom, right, top, as in Rect. The properties are looked up by name at
    // run time, so renaming one in ExportOptions still compiles but makes it read as a default
    // length.
    grid.margins = {points(readLengthProperty(&options, "marginLeft")),
                    points(readLengthProperty(&options, "marginBottom")),
                    points(readLengthProperty(&options, "marginRight")),
                    points(readLengthProperty(&options, "marginTop"))};
    // A count of 0 or less becomes 1, which keeps the number of gaps in sheetSize() from going
    // negative.
    grid.rows = std::max(1, options.rows());
    grid.columns = std::max(1, options.columns());
    // The options keep gaps at 0 or more; the gap list could not hold a negative one anyway.
    grid.gapH = std::max(0.0, points(readLengthProperty(&options, "gapsHorizontal")));
    grid.gapV = std::max(0.0, points(readLengthProperty(&options, "gapsVertical")));
    return grid;
}

} // namespace

// The count is read through m_generator because the parameter has already been moved from. Members
// are initialized in declaration order, so m_generator has to be declared before m_count.
SheetPlan::SheetPlan(std::shared_ptr<imposition::IGenerator> generator,
                     std::unique_ptr<imposition::SheetBuilder> builder, const SizeTemplate<double>& sheetSize)
    : m_generator(std::move(generator)), m_builder(std::move(builder)), m_sheetSize(sheetSize),
      m_count(m_generator->GetSheetCount())
{
}

// Destroying or replacing the builder needs the full SheetBuilder type, which this file includes.
SheetPlan::~SheetPlan() = default;
SheetPlan::SheetPlan(SheetPlan&&) noexcept = default;
SheetPlan& SheetPlan::operator=(SheetPlan&&) noexcept = default;

// Builds a new sheet on each call and keeps no copy, so a caller can go through a long run holding
// one sheet at a time. The index counts from 0 and has to stay below the plan's count, as in
// impose().
std::shared_ptr<imposition::Sheet> SheetPlan::sheet(std::size_t index) const
{
    auto sheet = std::make_shared<imposition::Sheet>(m_sheetSize);
    m_builder->GenerateSheet(*sheet, m_generator, m_generator->GetSheetContent(static_cast<unsigned long>(index)),
                             static_cast<unsigned long>(index), static_cast<unsigned long>(m_count));
    return sheet;
}

Imposition::Imposition(QObject* parent) : QObject(parent) {}

// Shares gridOf() with plan(), so the same options and cell size give the same sheet in both.
SizeTemplate<double> Imposition::sheetSize(const app::model::ExportOptions& options, const SizeTemplate<double>& cell)
{
    return gridOf(options).sheetSize(cell);
}

void Imposition::checkSheetSize(const SizeTemplate<double>& sheet)
{
    // The limit itself is allowed. A NaN side fails the comparison and so throws.
    if (sheet.width <= maxSheetSide && sheet.height <= maxSheetSide)
        return;
    throw toolbox::error::exception(
        QString("The N-up sheet would be %1 x %2 pt; a PDF page side can be at most %3 pt (200 in). Use fewer rows or "
                "columns, or smaller gaps and margins.")
            .arg(number(sheet.width), number(sheet.height), number(maxSheetSide))
            .toStdString());
}

// Holds all sheets in memory at once; use plan() and ask for single sheets when there may be many.
std::vector<std::shared_ptr<imposition::Sheet>> Imposition::impose(
    const std::shared_ptr<IPDFDocument>& document,
    const std::shared_ptr<app::model::DocumentModel>& model)
{
    const SheetPlan sheets = plan(document, model);
    std::vector<std::shared_ptr<imposition::Sheet>> result(sheets.count());
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = sheets.sheet(i);
    return result;
}

// Validates first and builds last, so a failure leaves nothing half made. Both trim and bleed come
// from page 0, which is why the other pages must match it.
SheetPlan Imposition::plan(const std::shared_ptr<IPDFDocument>& document,
                           const std::shared_ptr<app::model::DocumentModel>& model)
{
    if (!document)
        throw toolbox::error::exception("pdf::Imposition needs valid non-null document to work.");
    const int pageCount = document->pageCount();
    if (pageCount <= 0)
        throw toolbox::error::exception("pdf::Imposition needs valid non-empty document to work.");
    // A null model ends in the same error as a model without export options.
    const std::shared_ptr<app::model::ExportOptions> options = model ? model->exportOptions() : nullptr;
    if (!options)
        throw toolbox::error::exception("pdf::Imposition needs the document's export options to work.");

    const Grid grid = gridOf(*options);
    // The builder takes its gaps as C strings, so these hold the text, at up to six significant
    // digits, while it is constructed.
    const std::string gapTextH = QString::number(grid.gapH, 'g', 6).toStdString();
    const std::string gapTextV = QString::number(grid.gapV, 'g', 6).toStdString();

    const std::shared_ptr<IPDFPage> first = document->page(0);
    const Rect trimBox = rotatedPageBox(*first, ePageBoxType::TrimBox);
    // The cell is the whole TrimBox, while the trim below is cut to the CropBox. A TrimBox 210
    // wide on a crop of 200 gives cells 210 wide and a trim of 200 if the crop lies inside it.
    const SizeTemplate<double> cell{trimBox.width(), trimBox.height()};
    requireSize(cell.width, cell.height);
    const Rect crop = rotatedPageBox(*first, ePageBoxType::CropBox);
    const Rect trim = trimOf(crop, trimBox);
    const Rect bleed = bleedOf(crop, rotatedPageBox(*first, ePageBoxType::BleedBox), trim);
    // The cut trim can be smaller than the cell checked above. This has to come before
    // checkPageSizes(), where a NaN would pass because its comparison with the tolerance is false.
    requireSize(trim.width(), trim.height());
    checkPageSizes(*document, trim);

    const SizeTemplate<double> sheetSize = grid.sheetSize(cell);
    checkSheetSize(sheetSize);

    // Columns come before rows in this call; swapping them would still compile, as both are int.
    auto generator = std::make_shared<imposition::GeneratorNUp>(pageCount, grid.columns, grid.rows, false, "", false);
    const imposition::GridStepAndRepeat single{1, 1, 0, 0};
    auto builder = std::make_unique<imposition::SheetBuilder>(sheetSize, grid.margins, gapTextH.c_str(),
                                                              gapTextV.c_str(), cell, false,
                                                              PointTemplate<double>{0, 0}, &single);
    // The boxes are the first page's on every sheet: every page has its size.
    builder->AddProcessor(new imposition::PageProcessor_AddPage(static_cast<std::uint64_t>(pageCount), trim, bleed));
    // The plan owns the generator and the builder and can outlive this call. It was given page
    // counts and boxes but not the document, so whoever writes the sheets must supply the pages.
    return SheetPlan(std::move(generator), std::move(builder), sheetSize);
}

} // namespace pdf

// Returns a default length for a null argument, an unknown property or a value that can't convert,
// so a misspelled name raises no error.
toolbox::paper::universal_t readLengthProperty(const QObject* model, const char* name)
{
    if (!model || !name)
        return {};
    const QVariant value = model->property(name);
    if (value.canConvert<toolbox::paper::universal_t>())
        return value.value<toolbox::paper::universal_t>();
    return {};
}
