// The document model and the cache working through the real PDF services.
#include "GenerationTestSupport.h"
#include "app/generation/PdfServices.h"
#include "app/generation/SourceManager.h"
#include "app/model/DocumentModel.h"
#include "app/model/PageTemplate.h"
#include "app/model/SCDocument.h"
#include "app/runtime/AppController.h"
#include "app/runtime/StartupHooks.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFPage.h"

#include <QUndoStack>

#include <gtest/gtest.h>

TEST(PdfServices, PageTemplatesRenderThroughTheCache)
{
    generationtest::startServices();
    auto stack = QSharedPointer<QUndoStack>::create();
    app::model::SCDocument document(stack);
    const auto model = document.documentModel();
    model->createFromPdf(generationtest::writeTempFile(
        "art.pdf", generationtest::makePdf({{200, 100}, {100, 300}}, 0, "0 g 0 0 20 20 re f")));
    // Indexes start at 0, so this is the second page, 100 by 300 points.
    const auto page = std::dynamic_pointer_cast<app::model::PageTemplate>(model->pageTemplates()->at(1));
    const QImage image = page->image();
    ASSERT_FALSE(image.isNull());
    // Opaque, upright, within the strategy's bounds.
    EXPECT_FALSE(image.hasAlphaChannel());
    // 300 / 100 gives 3.0; the tolerance leaves room for rounding to whole pixels.
    EXPECT_NEAR(double(image.height()) / image.width(), 3.0, 0.02);
    EXPECT_EQ(page->thumbnail().height(), 256);
    EXPECT_EQ(page->size(), QSizeF(100, 300));

    const auto cache = PdfServices::instance().sourceManager();
    // The key is made from the current document and the page index, so it has to be taken before
    // the next createFromPdf() replaces that document.
    const QString key = pdf::SourceManager::permanentKey(*model->pdfDocument(), 1);
    EXPECT_TRUE(cache->contains(key));
    // A new artwork releases the page's entry.
    model->createFromPdf(generationtest::writeTempFile("other.pdf", generationtest::makePdf({{50, 50}})));
    EXPECT_FALSE(cache->contains(key));
}

TEST(SourceManager, OpensJpegFilesAsOnePagePdfs)
{
    generationtest::startServices();
    const auto cache = PdfServices::instance().sourceManager();
    generationtest::JpegSpec spec;
    spec.exifX = {144, 1};
    spec.exifY = {144, 1};
    // The extension is in upper case on purpose: it has to be recognised as well as the lower-case
    // one.
    const QString path = generationtest::writeTempFile("photo.JPG", generationtest::makeJpeg(spec));
    const auto entry = cache->source(path);
    EXPECT_EQ(entry->document()->pageCount(), 1u);
    EXPECT_EQ(entry->size(), QSizeF(300, 150));
    const QImage preview = entry->image();
    EXPECT_FALSE(preview.isNull());
    // Unlike the page template's image in the test above, the preview of a source keeps its alpha
    // channel.
    EXPECT_TRUE(preview.hasAlphaChannel());
    // The extension promises a JPEG but the contents are plain text, so opening must fail. Only
    // the presence of an error is checked, not its wording.
    EXPECT_NE(generationtest::errorOf([&] { cache->source(generationtest::writeTempFile("bad.jpeg", "no picture")); }),
              "no error");
    // A failed open must not leave an entry behind.
    EXPECT_FALSE(cache->contains(generationtest::writeTempFile("bad.jpeg", "no picture")));
}

TEST(AppController, MakesTheDocumentAndStrategyThroughTheInstalledFactories)
{
    generationtest::startServices();
    const auto document = AppController::instance().document();
    // Stops the test here, since the next lines dereference the document.
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->documentModel());
    // Both sides must be the very same stack, not two equal ones: the comparison is between raw
    // pointers, which is why data() is needed on the controller's smart pointer.
    EXPECT_EQ(document->undoStack(), AppController::instance().undoStack().data());
    EXPECT_TRUE(AppController::instance().strategy());
}

TEST(AppController, StartUpRegistersTheModelTypes)
{
    generationtest::startServices();
    // The hook may be unset, and calling it then would end in an error of its own, so the test
    // stops first.
    ASSERT_TRUE(startupHooks().registerMetaTypes);
    startupHooks().registerMetaTypes();
    // Qt finds the type by its name as text, so namespace and asterisk must match the registered
    // name. A name that was not registered gives UnknownType.
    EXPECT_NE(QMetaType::type("app::model::DocumentModel*"), int(QMetaType::UnknownType));
}
