/*
 * Checks how PDF pages are laid out in a grid of rows and columns on larger sheets: sheet size,
 * cell positions, the source and clip rectangles of the placed pages, and the inputs that are
 * refused. The fixture owns a project whose export options the tests change through layout(), and
 * impose() then reads them back from the same model, so layout() has to run before the call. Input
 * documents are mostly built in memory and loaded by the backend. Page boxes that need to bypass
 * loading come from a small stand-alone document class instead. Failures are compared as message
 * text, with "no error" meaning that nothing was thrown.
 */
#include "app/generation/Imposition.h"

#include "ModelTestSupport.h"
#include "app/model/ExportOptions.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFPage.h"
#include "pdf/ScanStats.h"
#include "pdf/backend/Library.h"
#include "pdf/support/PdfBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

using pdf::imposition::Sheet;
using Rect = pdf::RectTemplate<double>;
using toolbox::paper::universal_t;
using toolbox::physical::units::points;

namespace {

// Builds a PDF in memory with one page per dictionary string, in the given order, and loads it
// through the real backend, so inheritance and defaults of the page boxes are resolved as for a
// file.
std::shared_ptr<pdf::IPDFDocument> documentOf(const std::vector<std::string>& pageDictionaries)
{
    pdftest::PdfBuilder builder;
    for (const std::string& page : pageDictionaries)
        builder.addPage(page);
    return pdf::backend::Library().loadDocument(builder.bytes(), "MEMORY");
}

// Gives `count` identical pages, which meets the rule that the pages of one imposition share a
// size. The defaults, 100 x 50 pt, are the numbers behind the sheet sizes expected below.
std::shared_ptr<pdf::IPDFDocument> pagesOf(int count, int width = 100, int height = 50)
{
    return documentOf(std::vector<std::string>(
        count, "<< /MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) + "] >>"));
}

// Pages with the given media boxes and nothing else: sizes the backend would refuse to load.
class BoxDocument : public pdf::IPDFDocument
{
public:
    // A page that answers with one fixed rectangle whichever box type is asked for, and with no
    // rotation, so its displayed size is that rectangle unchanged.
    struct BoxPage : pdf::IPDFPage
    {
        BoxPage(BoxDocument* owner, Rect media) : owner(owner), media(media) {}
        const pdf::IPDFDocument* document() const override { return owner; }
        pdf::IPDFDocument* document() override { return owner; }
        void preload() const override {}
        std::size_t pageIndex() const override { return 0; }
        Rect getBox(pdf::ePageBoxType) const override { return media; }
        int getRotation() const override { return 0; }
        double getRastersWeight() const override { return 0; }
        bool hasAnnotations() const override { return false; }
        // A plain back pointer: the document holds its pages by shared_ptr, and a shared_ptr back
        // would make a cycle that never frees. A page must therefore not be asked for its document
        // after that document is gone.
        BoxDocument* owner;
        Rect media;
    };

    explicit BoxDocument(const std::vector<Rect>& boxes)
    {
        for (const Rect& box : boxes)
            m_pages.push_back(std::make_shared<BoxPage>(this, box));
    }
    std::string documentId() override { return "boxes"; }
    std::string getFilename() const override { return "MEMORY"; }
    std::size_t pageCount() const override { return m_pages.size(); }
    // Uses at(), so an index past the end throws std::out_of_range instead of reading outside the
    // vector.
    std::shared_ptr<pdf::IPDFPage> page(std::size_t index) const override { return m_pages.at(index); }
    void insertPageAtIndex(std::shared_ptr<pdf::IPDFPage>, int) override {}
    void removePageAtIndex(std::size_t) override {}
    std::string getValueFromInfoDictionary(const std::string&) const override { return {}; }
    void readXMPData(std::vector<std::uint8_t>&) const override {}
    std::shared_ptr<pdf::IPDFDocumentColorManager> getColorManager() override { return nullptr; }
    std::string pdfStandard() const override { return {}; }
    std::mutex& mutex() override { return m_mutex; }
    bool allPagesScanned() const override { return true; }
    pdf::ScanStats& scanStats() override { return m_stats; }
    bool scanNextNPages(int) const override { return false; }

private:
    std::vector<std::shared_ptr<pdf::IPDFPage>> m_pages;
    std::mutex m_mutex;
    pdf::ScanStats m_stats;
};

class ImpositionTest : public ::testing::Test
{
protected:
    // Registers the model types before the project is made. The options are the object held by the
    // model, not a separate set, which is how a change made in layout() reaches impose(). A failed
    // assertion here makes GoogleTest skip the test body, so the tests use `options` without
    // checking it again.
    void SetUp() override
    {
        modeltest::registerTypes();
        fixture = std::make_unique<modeltest::ProjectFixture>();
        options = fixture->model->exportOptions();
        ASSERT_TRUE(options);
    }

    // Sets the whole grid on each call, including gaps and margins left at their default of zero,
    // so nothing carries over from an earlier call in the same test. All lengths are in points,
    // and the one margin value goes to all four sides.
    void layout(int rows, int columns, double gapH = 0, double gapV = 0, double margin = 0)
    {
        options->setRows(rows);
        options->setColumns(columns);
        options->setGapsHorizontal(universal_t(gapH, points));
        options->setGapsVertical(universal_t(gapV, points));
        // Walks over pointers to the four setters, which share one signature, so the sides cannot
        // end up with different values.
        for (auto setter : {&app::model::ExportOptions::setMarginLeft, &app::model::ExportOptions::setMarginTop,
                            &app::model::ExportOptions::setMarginRight, &app::model::ExportOptions::setMarginBottom})
            (options.get()->*setter)(universal_t(margin, points));
    }

    // Runs the whole imposition and keeps only its message; the sheets are dropped. Tests that
    // also need the sheets call impose() themselves.
    std::string errorOf(const std::shared_ptr<pdf::IPDFDocument>& document)
    {
        return modeltest::errorOf([&] { pdf::Imposition().impose(document, fixture->model); });
    }

    std::unique_ptr<modeltest::ProjectFixture> fixture;
    std::shared_ptr<app::model::ExportOptions> options;
};

// Compares edge by edge with a tolerance of a millionth of a point, which absorbs rounding in sums
// of sizes, gaps and margins but not a real shift. A failure names the edge that is off.
void expectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.left, expected.left, 1e-6);
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-6);
    EXPECT_NEAR(actual.right, expected.right, 1e-6);
    EXPECT_NEAR(actual.top, expected.top, 1e-6);
}

} // namespace

TEST_F(ImpositionTest, FivePagesOnTwoByTwo)
{
    // Different horizontal and vertical gaps make a mix-up of the two axes show. The sheet is 5 +
    // 100 + 10 + 100 + 5 = 220 pt wide and 5 + 50 + 20 + 50 + 5 = 130 pt high.
    layout(2, 2, 10, 20, 5);
    const auto sheets = pdf::Imposition().impose(pagesOf(5), fixture->model);
    // Five pages at four cells per sheet need two sheets. The assertion is fatal because both are
    // dereferenced below.
    ASSERT_EQ(sheets.size(), 2u);
    const Sheet& first = *sheets[0];
    EXPECT_DOUBLE_EQ(first.size.width, 5 + 10 + 2 * 100 + 5);
    EXPECT_DOUBLE_EQ(first.size.height, 5 + 20 + 2 * 50 + 5);
    ASSERT_EQ(first.placements.size(), 4u);
    // Reading order from the top-left; trim fills the cell and the whole page is the source.
    expectRect(first.placements[0].trimRect, {5, 75, 105, 125});
    // The second cell starts after margin, first page and gap: 5 + 100 + 10 = 115. The top row's
    // bottom edge is 5 + 50 + 20 = 75, counted from the sheet's bottom as PDF coordinates are.
    expectRect(first.placements[1].trimRect, {115, 75, 215, 125});
    expectRect(first.placements[2].trimRect, {5, 5, 105, 55});
    for (const auto& placement : first.placements) {
        expectRect(placement.sourceRect, {0, 0, 100, 50});
        // These pages have no bleed beyond their trim, so the clip has nothing to add around the
        // cell.
        expectRect(placement.clipRect, placement.trimRect);
    }
    const Sheet& second = *sheets[1];
    // A sheet that is only partly filled still lists all its cells. Page index 4, the fifth page
    // counted from zero, takes the first one, and the three empty cells carry -1, so code walking
    // the placements must test for a negative index before fetching a page.
    ASSERT_EQ(second.placements.size(), 4u);
    EXPECT_EQ(second.placements[0].pageIndex, 4);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(second.placements[i].pageIndex, -1);
    EXPECT_EQ(first.gaps.size(), 2u);
    ASSERT_FALSE(first.descriptions.empty());
    EXPECT_EQ(first.descriptions[0], "2x2 pages grid");
}

TEST_F(ImpositionTest, OneUpSheetIsTrimPlusMargins)
{
    // One cell per sheet leaves only the margins to add: 100 + 2 * 12 = 124 and 50 + 2 * 12 = 74.
    // Looking at the third sheet also shows that the pages keep their order.
    layout(1, 1, 0, 0, 12);
    const auto sheets = pdf::Imposition().impose(pagesOf(3), fixture->model);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_DOUBLE_EQ(sheets[2]->size.width, 124);
    EXPECT_DOUBLE_EQ(sheets[2]->size.height, 74);
    EXPECT_EQ(sheets[2]->placements.at(0).pageIndex, 2);
}

TEST_F(ImpositionTest, GapTextHasSixSignificantDigits)
{
    // This gap has more digits than are kept for placing: 14.173228346 becomes 14.1732. The two
    // differ by about 0.00003 pt, far more than the 1e-9 tolerance below, so the checks can tell
    // which value was used.
    layout(1, 2, 14.173228346);
    const auto sheets = pdf::Imposition().impose(pagesOf(2), fixture->model);
    const auto& placements = sheets.at(0)->placements;
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_NEAR(placements[1].trimRect.left - placements[0].trimRect.right, 14.1732, 1e-9);
    // The sheet counts the unrounded gap.
    EXPECT_NEAR(sheets[0]->size.width, 200 + 14.173228346, 1e-9);
}

TEST_F(ImpositionTest, TrimAndBleedFromThePageBoxes)
{
    struct Case
    {
        const char* name;
        std::string page;
        Rect trim;
        Rect bleed;
    };
    // Without a TrimBox the crop box serves as trim. A trim outside the crop widens the bleed to
    // the rectangle around both: crop 0 to 100 and trim 200 to 300 give 0 to 300. A BleedBox
    // larger than the crop is cut back to it: 0 to 300 becomes 10 to 290.
    const Case cases[] = {
        {"crop only", "<< /MediaBox [0 0 200 100] /CropBox [10 10 190 90] >>", {10, 10, 190, 90}, {10, 10, 190, 90}},
        {"trim outside crop", "<< /MediaBox [0 0 400 400] /CropBox [0 0 100 100] /TrimBox [200 200 300 300] >>",
         {200, 200, 300, 300}, {0, 0, 300, 300}},
        {"bleed wider than crop", "<< /MediaBox [0 0 300 300] /CropBox [10 10 290 290] /BleedBox [0 0 300 300] /TrimBox [20 20 280 280] >>",
         {20, 20, 280, 280}, {10, 10, 290, 290}},
    };
    // No gaps or margins, so the single cell starts at the sheet's origin and the placed trim is
    // simply {0, 0, w, h}.
    layout(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sheets = pdf::Imposition().impose(documentOf({c.page}), fixture->model);
        const auto& placement = sheets.at(0)->placements.at(0);
        const double w = c.trim.width();
        const double h = c.trim.height();
        // The trim moves to the origin whatever its position on the page, and the clip moves by
        // the same offset. In the second case the trim starts at 200 and the bleed at 0, so the
        // clip runs from -200 to 100 on both axes.
        expectRect(placement.trimRect, {0, 0, w, h});
        // The clip is the page's bleed as placed (trim at the cell), within the 300 pt grid bleed.
        expectRect(placement.clipRect, {c.bleed.left - c.trim.left, c.bleed.bottom - c.trim.bottom,
                                        w + c.bleed.right - c.trim.right, h + c.bleed.top - c.trim.top});
        expectRect(placement.sourceRect, c.bleed);
    }
}

TEST_F(ImpositionTest, Errors)
{
    layout(2, 2);
    EXPECT_EQ(errorOf(nullptr), "pdf::Imposition needs valid non-null document to work.");
    // An empty document is made by loading one page and then removing it, so the object is a valid
    // loaded document whose only peculiarity is its page count of zero.
    pdftest::PdfBuilder builder;
    builder.addPage();
    auto document = pdf::backend::Library().loadDocument(builder.bytes(), "MEMORY");
    document->removePageAtIndex(0);
    ASSERT_EQ(document->pageCount(), 0);
    EXPECT_EQ(errorOf(document), "pdf::Imposition needs valid non-empty document to work.");
}

TEST_F(ImpositionTest, NegativeGapKeepsEveryCellOnTheSheet)
{
    // Negative gaps do not shrink the sheet: the width stays 3 * 100 + 2 * 5 = 310, where
    // subtracting two gaps of 20 would give 270. The loop then checks that each cell stays within
    // the margins on all four sides, with 1e-9 of slack for rounding.
    layout(2, 3, -20, -10, 5);
    const auto sheets = pdf::Imposition().impose(pagesOf(6), fixture->model);
    const Sheet& sheet = *sheets.at(0);
    EXPECT_DOUBLE_EQ(sheet.size.width, 3 * 100 + 10);
    EXPECT_DOUBLE_EQ(sheet.size.height, 2 * 50 + 10);
    for (const auto& placement : sheet.placements) {
        EXPECT_GE(placement.trimRect.left, 5 - 1e-9);
        EXPECT_LE(placement.trimRect.right, sheet.size.width - 5 + 1e-9);
        EXPECT_GE(placement.trimRect.bottom, 5 - 1e-9);
        EXPECT_LE(placement.trimRect.top, sheet.size.height - 5 + 1e-9);
    }
}

TEST_F(ImpositionTest, PagesMustShareOneSize)
{
    // The message counts pages from one, so the third dictionary is reported as page 3, and it is
    // compared with page 1. A difference of 0.005 pt passes as the same size.
    layout(2, 2);
    const auto mixed = documentOf({"<< /MediaBox [0 0 100 50] >>", "<< /MediaBox [0 0 100 50] >>",
                                   "<< /MediaBox [0 0 120 50] >>"});
    EXPECT_EQ(errorOf(mixed), "N-up needs pages of one size: page 3 is 120 x 50 pt, page 1 is 100 x 50 pt.");
    const auto close = documentOf({"<< /MediaBox [0 0 100 50] >>", "<< /MediaBox [0 0 100.005 50] >>"});
    EXPECT_EQ(errorOf(close), "no error");
    // Turned pages compare as displayed.
    const auto turned = documentOf({"<< /MediaBox [0 0 100 50] >>", "<< /MediaBox [0 0 50 100] /Rotate 90 >>"});
    EXPECT_EQ(errorOf(turned), "no error");
    // A zero width, a zero height and a width that is not a number are each tried on a single
    // page, so the comparison between pages cannot be what fails. NaN needs its own case because
    // an ordinary "less than or equal to zero" test is false for it.
    for (const Rect& box : {Rect{0, 0, 0, 50}, Rect{0, 0, 100, 0}, Rect{0, 0, std::nan(""), 50}}) {
        const std::string error = errorOf(std::make_shared<BoxDocument>(std::vector<Rect>{box}));
        EXPECT_NE(error.find("N-up needs pages of a size"), std::string::npos) << error;
    }
}

TEST_F(ImpositionTest, SheetSidesBeyondWhatAPdfPageHoldsAreRefused)
{
    const struct
    {
        const char* name;
        int rows;
        int columns;
        double gap;
        double margin;
        int pageWidth;
        int pageHeight;
        std::string error;
    } cases[] = {
        {"exactly the largest side", 1, 96, 0, 0, 150, 50, ""},
        {"with gaps and margins to the limit", 2, 95, 0.5, 51.5, 150, 50, ""},
        {"one point too wide", 1, 96, 0, 0.5, 150, 50,
         "The N-up sheet would be 14401 x 51 pt; a PDF page side can be at most 14400 pt (200 in). Use fewer rows or "
         "columns, or smaller gaps and margins."},
        {"too tall by its gaps", 100, 1, 100, 0, 50, 50,
         "The N-up sheet would be 50 x 14900 pt; a PDF page side can be at most 14400 pt (200 in). Use fewer rows or "
         "columns, or smaller gaps and margins."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layout(c.rows, c.columns, c.gap, c.gap, c.margin);
        // Fills exactly one sheet, so the size under test belongs to a full grid.
        const auto document = pagesOf(c.rows * c.columns, c.pageWidth, c.pageHeight);
        EXPECT_EQ(errorOf(document), c.error.empty() ? "no error" : c.error);
        // Repeats the case without any document, through the two static steps for computing and
        // checking a size. Both routes must give the same message, so a caller can check the
        // settings before imposing and get the same answer.
        const pdf::SizeTemplate<double> sheet = pdf::Imposition::sheetSize(*options, {double(c.pageWidth), double(c.pageHeight)});
        EXPECT_EQ(modeltest::errorOf([&] { pdf::Imposition::checkSheetSize(sheet); }),
                  c.error.empty() ? "no error" : c.error);
    }
}
