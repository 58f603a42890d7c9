#include "ModelTestSupport.h"

#include "app/model/DocumentModel.h"
#include "app/model/MetaTypes.h"
#include "app/model/SCVersionHandler.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFPage.h"
#include "pdf/PageGeometry.h"
#include "pdf/backend/Library.h"
#include "pdf/support/PdfBuilder.h"
#include "toolbox/paper/MultiUnit.h"
#include "toolbox/qt/model/serializer/Xml.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace modeltest {

namespace {

// Counts loads from bytes; everything else goes to the backend.
class CountingLibrary : public pdf::backend::Library
{
public:
    using pdf::backend::Library::loadDocument;
    // Counts the attempt before passing it on, so a load that throws is counted too.
    std::shared_ptr<pdf::IPDFDocument> loadDocument(const QByteArray& bytes, const std::string& name) const override
    {
        ++loads;
        return pdf::backend::Library::loadDocument(bytes, name);
    }
    // Mutable because loadDocument() is const, and atomic so that loads from several threads are
    // counted correctly.
    mutable std::atomic<int> loads{0};
};

} // namespace

void registerTypes()
{
    app::model::registerMetaTypes();
}

// Makes one page per pair of width and height in points, all with the same rotation. A pair of 200
// and 100 gives a MediaBox of [0 0 200 100].
QByteArray makePdf(const std::vector<std::pair<int, int>>& pages, int rotate)
{
    pdftest::PdfBuilder builder;
    for (const auto& [w, h] : pages) {
        builder.addPage("<< /MediaBox [0 0 " + std::to_string(w) + " " + std::to_string(h) + "] /Rotate "
                        + std::to_string(rotate) + " >>");
    }
    return builder.bytes();
}

FakeSource::FakeSource(std::shared_ptr<pdf::IPDFDocument> document, int pageIndex)
    : m_document(std::move(document))
    , m_pageIndex(pageIndex)
{
}

// PDF coordinates grow upwards, so the height is top minus bottom.
QSizeF FakeSource::size()
{
    const auto box = pdf::rotatedPageBox(*m_document->page(std::size_t(m_pageIndex)), pdf::ePageBoxType::CropBox);
    return {box.right - box.left, box.top - box.bottom};
}

// Two pixels per point, with fractions cut off: a width of 100.6 pt gives 201 pixels. The plain
// grey fill means no page is rendered.
QImage FakeSource::image()
{
    const QSizeF points = size();
    QImage preview(int(points.width() * 2), int(points.height() * 2), QImage::Format_RGB32);
    preview.fill(Qt::gray);
    return preview;
}

// The previous services are read in the initializer list, before the body installs this object;
// the other way round, it would save itself as the one to restore.
TestArtworkServices::TestArtworkServices()
    : m_library(std::make_shared<CountingLibrary>())
    , m_previous(app::model::installedArtworkServices())
{
    app::model::setArtworkServices(this);
}

// Restores only while this object is still the installed one, so it does not undo a later
// installation by someone else.
TestArtworkServices::~TestArtworkServices()
{
    if (app::model::installedArtworkServices() == this)
        app::model::setArtworkServices(m_previous);
}

std::shared_ptr<pdf::ISourceProvider> TestArtworkServices::permanentSource(
    const std::shared_ptr<pdf::IPDFDocument>& document, int pageIndex)
{
    ++made;
    return std::make_shared<FakeSource>(document, pageIndex);
}

// Just counts, and ignores null entries, so the total reflects real sources handed back.
void TestArtworkServices::removeSource(const std::shared_ptr<pdf::ISourceProvider>& entry)
{
    if (entry)
        ++removed;
}

// The cast is valid because the constructor always puts a CountingLibrary there.
int TestArtworkServices::loads() const
{
    return static_cast<CountingLibrary&>(*m_library).loads;
}

// Types are registered before the document exists. The stack is shared with the document, which
// lets tests count the undo steps it records.
ProjectFixture::ProjectFixture()
{
    registerTypes();
    stack = QSharedPointer<QUndoStack>::create();
    document = std::make_unique<app::model::SCDocument>(stack);
    model = document->documentModel();
}

void expectStored(toolbox::qt::model::DataStore& model, const char* name, const QVariant& value,
                  const QVariant& stored)
{
    SCOPED_TRACE(name);
    model.set_dataProperty(QString::fromLatin1(name), value);
    const QVariant now = model.get_dataProperty(QString::fromLatin1(name));
    // Lengths are unpacked so that their own equality decides, instead of relying on how QVariant
    // compares a custom type. The expected value picks the branch, so a wrong type read back shows
    // up as a mismatch.
    if (stored.userType() == qMetaTypeId<toolbox::paper::universal_t>())
        EXPECT_EQ(now.value<toolbox::paper::universal_t>(), stored.value<toolbox::paper::universal_t>())
            << now.toString().toStdString();
    else
        EXPECT_EQ(now, stored);
}

QByteArray xmlText(const QVariantMap& map)
{
    toolbox::qt::model::serializer::Xml xml(std::make_shared<app::model::SCVersionHandler>(nullptr));
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    xml.serialize(map, &buffer);
    return text;
}

} // namespace modeltest
