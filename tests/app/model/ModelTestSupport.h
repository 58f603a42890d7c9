#pragma once

#include "support/TestSupport.h"

#include "app/model/ArtworkServices.h"
#include "app/model/DocumentModel.h"
#include "app/model/SCDocument.h"
#include "pdf/ISourceProvider.h"
#include "pdf/IPDFLibrary.h"

#include <QByteArray>
#include <QImage>
#include <QSharedPointer>
#include <QString>
#include <QUndoStack>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace modeltest {

// Registers the application's meta types (idempotent).
void registerTypes();

// A PDF with one page per media box (width, height), each turned by `rotate` degrees.
QByteArray makePdf(const std::vector<std::pair<int, int>>& pages, int rotate = 0);

// A stand-in for the source-file cache: an entry holds its document and a preview of 2 pixels
// per point of the displayed crop box, painted grey.
class FakeSource : public pdf::ISourceProvider
{
public:
    FakeSource(std::shared_ptr<pdf::IPDFDocument> document, int pageIndex);
    std::shared_ptr<pdf::IPDFDocument> document() override { return m_document; }
    QImage image() override;
    QImage scaledImage(double) override { return image(); }
    QSizeF size() override;

private:
    std::shared_ptr<pdf::IPDFDocument> m_document;
    int m_pageIndex;
};

// The PDF services seen by the model, over the qpdf backend, counting what it loads. Installs
// itself while it lives, then puts back the services it replaced.
class TestArtworkServices : public app::model::IArtworkServices
{
public:
    TestArtworkServices();
    ~TestArtworkServices() override;

    std::shared_ptr<pdf::IPDFLibrary> library() override { return m_library; }
    std::shared_ptr<pdf::ISourceProvider> permanentSource(const std::shared_ptr<pdf::IPDFDocument>& document,
                                                          int pageIndex) override;
    void removeSource(const std::shared_ptr<pdf::ISourceProvider>& entry) override;

    int loads() const;
    int removed = 0;
    int made = 0;

private:
    std::shared_ptr<pdf::IPDFLibrary> m_library;
    app::model::IArtworkServices* m_previous = nullptr;
};

// A project document with its own undo stack and installed artwork services.
struct ProjectFixture
{
    ProjectFixture();

    TestArtworkServices services;
    QSharedPointer<QUndoStack> stack;
    std::unique_ptr<app::model::SCDocument> document;
    std::shared_ptr<app::model::DocumentModel> model;
};

// Sets the attribute and checks what is stored (lengths compared as lengths).
void expectStored(toolbox::qt::model::DataStore& model, const char* name, const QVariant& value,
                  const QVariant& stored);

// The map in its written XML form; colours compare by object, so maps are compared as this text.
QByteArray xmlText(const QVariantMap& map);

using testsupport::errorOf;
using testsupport::writeTempFile;

} // namespace modeltest
