/*
 * Tests the document model and its page templates: how artwork is loaded from a PDF, how pages are
 * sized and drawn, and what undo, failed loads and deserializing do to them. Each test builds a
 * project fixture of its own. Where the setup already adds to undo steps, loads or released pages,
 * the count is read before the action and compared afterwards. In this way a test can tell that an
 * action made one step or one load, and not just that the final state looks right.
 */
#include "app/model/DocumentModel.h"

#include "ModelTestSupport.h"
#include "app/model/ExportOptions.h"
#include "app/model/PageTemplate.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "app/model/serializer/XmlPackage.h"
#include "pdf/IPDFDocument.h"
#include "pdf/support/PdfBuilder.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/model/Blob.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace app::model;

namespace {

// Null when the item at the index is no PageTemplate; the tests dereference the result directly,
// so the page count is checked or known first.
std::shared_ptr<PageTemplate> pageAt(const DocumentModel& model, int index)
{
    return std::dynamic_pointer_cast<PageTemplate>(model.pageTemplates()->at(index));
}

} // namespace

TEST(DocumentModel, NewModelIsEmpty)
{
    modeltest::ProjectFixture fixture;
    const auto& model = fixture.model;
    EXPECT_TRUE(model->pdfData()->data().isEmpty());
    EXPECT_EQ(model->table()->count(), 0);
    EXPECT_EQ(model->table()->columns()->count(), 0);
    EXPECT_EQ(model->pageTemplates()->count(), 0);
    EXPECT_EQ(model->exportOptions()->numRows(), 1000);
    EXPECT_TRUE(model->showBackgroundArtwork());
    EXPECT_EQ(model->pdfDocument(), nullptr);
    // The pdfDocument() call above returned null without asking for a load.
    EXPECT_EQ(fixture.services.loads(), 0);
}

TEST(DocumentModel, CreateFromPdfMakesOneTemplatePerPageAsOneUndoStep)
{
    modeltest::ProjectFixture fixture;
    const QByteArray pdf = modeltest::makePdf({{100, 50}, {200, 300}, {10, 10}});
    const QString path = modeltest::writeTempFile("three.pdf", pdf);
    // Data set before the artwork has to survive it: the table still has its one row afterwards.
    fixture.model->table()->setRows({{"a"}, {"1"}});
    const int steps = fixture.stack->count();

    fixture.model->createFromPdf(path);
    ASSERT_EQ(fixture.model->pageTemplates()->count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pageAt(*fixture.model, i)->index(), i);
        EXPECT_EQ(pageAt(*fixture.model, i)->count(), 0);
    }
    EXPECT_EQ(fixture.model->pdfData()->data(), pdf);
    EXPECT_EQ(fixture.model->pdfDocument()->pageCount(), 3u);
    EXPECT_EQ(fixture.stack->count(), steps + 1);
    // Loaded once, before anything changed.
    EXPECT_EQ(fixture.services.loads(), 1);
    EXPECT_EQ(fixture.model->table()->count(), 1);
    // The second of the three differently sized pages shows that a template measures the page at
    // its own index.
    EXPECT_EQ(pageAt(*fixture.model, 1)->size(), QSizeF(200, 300));
}

TEST(DocumentModel, CreateFromPdfFailuresChangeNothing)
{
    modeltest::ProjectFixture fixture;
    fixture.model->createFromPdf(modeltest::writeTempFile("one.pdf", modeltest::makePdf({{100, 100}})));
    // Keeps the page list itself, so that the later comparison also notices a list replaced by an
    // equal one.
    const auto pages = fixture.model->pageTemplates();
    const QByteArray bytes = fixture.model->pdfData()->data();
    const int steps = fixture.stack->count();

    const QString missing = modeltest::writeTempFile("x", {}) + "-missing.pdf";
    EXPECT_EQ(modeltest::errorOf([&] { fixture.model->createFromPdf(missing); }),
              "Can not open file '" + missing.toStdString() + "'.");
    pdftest::PdfBuilder encrypted;
    encrypted.addPage();
    pdftest::PdfBuilder::WriteOptions password;
    password.userPassword = "secret";
    // The contents fail for different reasons: no PDF at all, a header without any structure, a
    // file that needs a password, and a PDF with no pages.
    const struct
    {
        const char* name;
        QByteArray content;
        const char* reason;
    } cases[] = {
        {"text", "not a pdf at all", "it is not a PDF file."},
        {"empty", QByteArray(), "it is not a PDF file."},
        {"a header and nothing else", "%PDF-1.7\n%%EOF\n", "the PDF file is damaged."},
        {"encrypted", encrypted.bytes(password), "it is encrypted and needs a password."},
        {"zero pages", modeltest::makePdf({}), "it has no pages."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = modeltest::writeTempFile("bad.pdf", c.content);
        EXPECT_EQ(modeltest::errorOf([&] { fixture.model->createFromPdf(path); }),
                  "Can not open the artwork '" + path.toStdString() + "': " + c.reason);
    }
    EXPECT_EQ(fixture.model->pageTemplates(), pages);
    EXPECT_EQ(fixture.model->pdfData()->data(), bytes);
    EXPECT_EQ(fixture.stack->count(), steps);

    // Artwork bytes of a project say the same.
    fixture.model->pdfData()->setData(encrypted.bytes(password));
    EXPECT_EQ(modeltest::errorOf([&] { fixture.model->pdfDocument(); }),
              "Can not open the project's artwork: it is encrypted and needs a password.");
}

TEST(PageTemplate, SizeFollowsTheDisplayedCropBox)
{
    modeltest::ProjectFixture fixture;
    // A rotation of 90 turns the 100 x 50 page, so it is displayed and measured as 50 x 100.
    fixture.model->createFromPdf(modeltest::writeTempFile("rotated.pdf", modeltest::makePdf({{100, 50}}, 90)));
    const auto page = pageAt(*fixture.model, 0);
    EXPECT_EQ(page->size(), QSizeF(50, 100));
    EXPECT_EQ(page->width(), 50.0);
    EXPECT_EQ(page->height(), 100.0);

    // A page the artwork does not have is logged and measures 100 x 100.
    page->setIndex(7);
    // Drops the page held from the size checks above, so that size() has to look up index 7.
    page->releaseCachedPage();
    EXPECT_EQ(page->size(), QSizeF(100, 100));
}

TEST(PageTemplate, ThumbnailIs256OnTheLongerSide)
{
    struct Case
    {
        int width;
        int height;
        QSize thumbnail;
    };
    // Expected values are the page scaled by 256 over its longer side: 200 x 100 grows by 1.28 to
    // 256 x 128, and 100 x 400 shrinks by 0.64 to 64 x 256.
    const std::vector<Case> cases = {
        {200, 100, {256, 128}},
        {100, 400, {64, 256}},
        {150, 150, {256, 256}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        modeltest::ProjectFixture fixture;
        fixture.model->createFromPdf(modeltest::writeTempFile("page.pdf", modeltest::makePdf({{c.width, c.height}})));
        const auto page = pageAt(*fixture.model, 0);
        EXPECT_EQ(page->thumbnail().size(), c.thumbnail);
        // The full image has two pixels per point, so 200 x 100 gives 400 x 200.
        EXPECT_EQ(page->image().size(), QSize(c.width * 2, c.height * 2));
    }
}

TEST(PageTemplate, MoveElementSwapsNeighboursAsOneUndoStep)
{
    modeltest::ProjectFixture fixture;
    auto page = std::dynamic_pointer_cast<PageTemplate>(fixture.document->construct("app::model::PageTemplate"));
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(page->append(QStringLiteral("app::model::TextElement")));
        // The column serves as a label, so that order() can show where each element went.
        std::dynamic_pointer_cast<TextElement>(page->at(i))->setColumn(QString::number(i));
    }
    const auto order = [&] {
        QString text;
        for (int i = 0; i < page->count(); ++i)
            text += std::dynamic_pointer_cast<TextElement>(page->at(i))->column();
        return text;
    };
    struct Case
    {
        int index;
        bool up;
        int result;
        QString order;
    };
    // The cases run on the same page one after another, so each order builds on the last. -1 down
    // and 4 up would swap with a valid neighbour, but the index itself is out of range and gives
    // -1. Moving 2 up turns 0123 into 0213, then moving 0 down gives 2013.
    const std::vector<Case> cases = {
        {0, true, -1, "0123"}, {3, false, -1, "0123"}, {-1, false, -1, "0123"}, {4, true, -1, "0123"},
        {2, true, 1, "0213"},  {0, false, 1, "2013"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + (c.up ? " up" : " down"));
        const int steps = fixture.stack->count();
        EXPECT_EQ(page->moveElement(c.index, c.up), c.result);
        EXPECT_EQ(order(), c.order);
        // A refused move must leave no empty step on the undo stack.
        EXPECT_EQ(fixture.stack->count(), steps + (c.result >= 0 ? 1 : 0));
    }
    // One undo takes back just the last move, from 2013 to 0213.
    fixture.stack->undo();
    EXPECT_EQ(order(), QStringLiteral("0213"));
}

TEST(PageTemplate, ListsAcceptOnlyTheirItems)
{
    modeltest::ProjectFixture fixture;
    auto page = std::dynamic_pointer_cast<PageTemplate>(fixture.document->construct("app::model::PageTemplate"));
    // A type the list does not hold is refused with false, not with an exception.
    EXPECT_FALSE(page->append(fixture.document->construct("app::model::String")));
    EXPECT_TRUE(page->append(fixture.document->construct("app::model::ImageElement")));
    EXPECT_FALSE(fixture.model->pageTemplates()->append(fixture.document->construct("app::model::TextElement")));
    EXPECT_TRUE(appendPageTemplate(*fixture.model->pageTemplates()));

    const QVariantList types = page->supportedTypeNames();
    QStringList labels;
    for (const QVariant& entry : types)
        labels << entry.toMap().value("name").toString() + "=" + entry.toMap().value("id").toString();
    EXPECT_EQ(labels, (QStringList{"Barcode=app::model::BarcodeElement", "Image=app::model::ImageElement",
                                   "Text=app::model::TextElement"}));
}

// A read sets every attribute first and loads the artwork once at its end; every template's
// cached page is released then.
TEST(DocumentModel, DeserializingLoadsTheArtworkOnce)
{
    modeltest::ProjectFixture source;
    source.model->createFromPdf(modeltest::writeTempFile("three.pdf", modeltest::makePdf({{10, 10}, {20, 20}, {30, 30}})));
    const QVariantMap map = source.model->serialize();

    modeltest::ProjectFixture fixture;
    fixture.model->createFromPdf(modeltest::writeTempFile("two.pdf", modeltest::makePdf({{10, 10}, {20, 20}})));
    // Fills the page cache of both templates, so that their release can be counted.
    for (int i = 0; i < 2; ++i)
        pageAt(*fixture.model, i)->cachedPage();
    // createFromPdf above has loaded artwork already, so the counts are compared as differences.
    const int loads = fixture.services.loads();
    const int removed = fixture.services.removed;

    fixture.model->deserialize(map, false);
    EXPECT_EQ(fixture.services.loads(), loads + 1);
    EXPECT_EQ(fixture.model->pdfDocument()->pageCount(), 3u);
    EXPECT_EQ(fixture.model->pageTemplates()->count(), 3);
    // Both cached pages are released: the templates that held them were replaced.
    EXPECT_EQ(fixture.services.removed, removed + 2);
}

TEST(DocumentModel, UndoOfTheArtworkReloadsIt)
{
    modeltest::ProjectFixture fixture;
    fixture.model->createFromPdf(modeltest::writeTempFile("a.pdf", modeltest::makePdf({{10, 10}})));
    fixture.model->createFromPdf(modeltest::writeTempFile("b.pdf", modeltest::makePdf({{10, 10}, {20, 20}})));
    // Caches a page of the second artwork; the undo that brings back the first must release it.
    pageAt(*fixture.model, 1)->cachedPage();
    const int removed = fixture.services.removed;
    fixture.stack->undo();
    EXPECT_EQ(fixture.model->pdfDocument()->pageCount(), 1u);
    EXPECT_EQ(fixture.services.removed, removed + 1);
    // The second undo goes back to the state without artwork, where there is no document.
    fixture.stack->undo();
    EXPECT_EQ(fixture.model->pdfDocument(), nullptr);
}

// QML reads images and colour maps as properties: a failure must not throw into it.
TEST(PageTemplate, PropertyReadersDoNotThrow)
{
    modeltest::ProjectFixture fixture;
    auto page = std::dynamic_pointer_cast<PageTemplate>(fixture.document->construct("app::model::PageTemplate"));
    // Has to exist before the first read, so that it catches the events those reads report.
    toolbox::error::ScopedEventCapture capture;
    // A template in no page list of a model with artwork: the image cannot be made.
    EXPECT_TRUE(page->property("image").value<QImage>().isNull());
    EXPECT_TRUE(page->property("thumbnail").value<QImage>().isNull());
    EXPECT_EQ(page->property("width").toDouble(), 100.0);
    // The failures are reported as events, two for the three reads, and not lost.
    EXPECT_EQ(capture.events().size(), 2u);
}
