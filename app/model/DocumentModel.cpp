/*
 * Holds a project's artwork bytes, string table, page templates and export options as submodels,
 * and keeps a parsed PDF document beside the bytes. The parsed document is derived data: it is
 * loaded on demand, and a listener on the bytes has it replaced when they change. Creating a
 * project from a PDF parses the file first and then swaps in the bytes and a new page list, while
 * reading a saved project loads the artwork and checks that the templates fit it.
 */
#include "app/model/DocumentModel.h"

#include "app/model/ArtworkServices.h"
#include "app/model/ExportOptions.h"
#include "app/model/ModelAccess.h"
#include "app/model/PageTemplate.h"
#include "app/model/StringTable.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFLibrary.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/model/Blob.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/PathListener.h"
#include "toolbox/qt/model/Properties.h"
#include "toolbox/qt/model/Silencer.h"

#include <QFile>

#include <algorithm>
#include <limits>

namespace app::model {

namespace {

// Turns both missing services and a null library into exceptions, so callers get a usable pointer.
std::shared_ptr<pdf::IPDFLibrary> startedLibrary()
{
    std::shared_ptr<pdf::IPDFLibrary> library = artworkServices().library();
    if (!library)
        throw toolbox::error::exception("The PDF library is not started.", false);
    return library;
}

// The library names a failed load by a code only ("... returned error #<code>"); the user needs
// the file and the reason. `what` names the artwork in the message.
std::shared_ptr<pdf::IPDFDocument> loadArtwork(const QByteArray& bytes, const QString& what)
{
    const auto fail = [&what](const char* reason) {
        return toolbox::error::exception(
            QStringLiteral("Can not open %1: %2").arg(what, QLatin1String(reason)).toStdString(), false);
    };
    // Readers look for the header within the first 1024 bytes.
    if (!bytes.left(1024).contains("%PDF-"))
        throw fail("it is not a PDF file.");
    try {
        return startedLibrary()->loadDocument(bytes, "Unknown");
    } catch (const toolbox::error::exception& e) {
        const std::string text = e.what();
        // Takes the text after the last '#': "returned error #3" gives "3". Without a '#',
        // find_last_of returns npos, and npos + 1 wraps to 0, so the whole text is compared,
        // matches no code and the exception is rethrown unchanged.
        const std::string code = text.substr(text.find_last_of('#') + 1);
        if (code == "3")
            throw fail("it is encrypted and needs a password.");
        if (code == "4")
            throw fail("it is encrypted by a method that is not supported.");
        if (code == "2")
            throw fail("the PDF file is damaged.");
        throw;
    }
}

} // namespace

DocumentModel::DocumentModel(toolbox::qt::model::Document* document)
    : DataStore(document)
{
    using toolbox::qt::model::makeModel;
    using toolbox::qt::model::registerSubmodelProperty;
    registerSubmodelProperty(this, "pdfData", toolbox::qt::model::makeBlob(document));
    registerSubmodelProperty(this, "table", makeModel<StringTable>(document));
    registerSubmodelProperty(this, "pageTemplates", makeModel<PagesList>(document));
    registerSubmodelProperty(this, "exportOptions", makeModel<ExportOptions>(document));
    registerDataProperty("showBackgroundArtwork", true, boundNone(), boundNone(), plainValue);
}

DocumentModel::~DocumentModel() = default;

void DocumentModel::registered()
{
    // The old listener goes before a new one is made, so a repeated call leaves one listener on
    // the bytes.
    m_listener.reset();
    m_listener = std::make_shared<toolbox::qt::model::PathListener>(asSmartPtr(), QStringLiteral("pdfData.data"));
    // The bytes also change by undo and redo, inside the undo stack: a failure there becomes an
    // error event instead of an exception through Qt.
    m_listener->changedCallback = [this] {
        // reloadPdf returns nothing, so the comma expression supplies the bool that the wrapper
        // expects.
        valueOrErrorEvent<bool>([this] { return reloadPdf(), true; }, TOOLBOX_ERROR_LOCATION);
    };
}

void DocumentModel::deserialize(const QVariantMap& map, bool resetFirst)
{
    DataStore::deserialize(map, resetFirst);
    // reloadPdf does nothing during deserialization, so the artwork is loaded here, after the base
    // has restored the properties. A load failure passes to the caller as an exception, unlike one
    // in the listener.
    reloadPdf();
    const QString problem = pagesOutsideArtwork();
    if (!problem.isEmpty())
        throw toolbox::error::exception(QStringLiteral("The project is damaged: %1").arg(problem).toStdString(), false);
}

// Returns an empty string when every template fits, otherwise a message about the first problem
// found. Without templates it returns before the artwork is touched.
QString DocumentModel::pagesOutsideArtwork()
{
    const std::shared_ptr<PagesList> pages = pageTemplates();
    const int count = pages ? pages->count() : 0;
    if (count == 0)
        return QString();
    const std::shared_ptr<pdf::IPDFDocument> artwork = pdfDocument();
    if (!artwork)
        return QStringLiteral("it has %1 page template(s) but no artwork.").arg(count);
    const std::size_t pageCount = artwork->pageCount();
    for (int i = 0; i < count; ++i) {
        const auto page = std::dynamic_pointer_cast<PageTemplate>(pages->at(i));
        // The cast makes a negative index huge, so it counts as outside too. With 3 artwork pages,
        // indexes 0 to 2 pass.
        if (page && std::size_t(page->index()) >= pageCount) {
            // People count from 1: index 4 in the second template reads "page template 2 refers to
            // artwork page 5". Widening to qint64 first keeps the + 1 from overflowing at the
            // largest int.
            return QStringLiteral("page template %1 refers to artwork page %2, which the artwork lacks (it has %3 "
                                  "page(s)).")
                .arg(i + 1)
                .arg(qint64(page->index()) + 1)
                .arg(qulonglong(pageCount));
        }
    }
    return QString();
}

// Parses on first use and keeps the result. Empty bytes give null, and a failed load throws with
// nothing kept, so the next call tries again.
std::shared_ptr<pdf::IPDFDocument> DocumentModel::pdfDocument()
{
    if (!m_document) {
        const std::shared_ptr<toolbox::qt::model::Blob> blob = pdfData();
        const QByteArray bytes = blob ? blob->data() : QByteArray();
        if (bytes.isEmpty())
            return nullptr;
        m_document = loadArtwork(bytes, QStringLiteral("the project's artwork"));
    }
    return m_document;
}

void DocumentModel::reloadPdf()
{
    if (isDeserializing())
        return;
    // Without this reset pdfDocument() would return the document of the old bytes.
    m_document.reset();
    if (m_preloaded)
        m_document = std::move(m_preloaded);
    m_preloaded.reset();
    // Loads at once so that bad bytes fail here and not at a later use; with a preloaded document
    // it returns without parsing.
    pdfDocument();
    // The templates may still hold pages cached from the previous document, so each is told to
    // release its own.
    if (const std::shared_ptr<PagesList> pages = pageTemplates()) {
        const int n = pages->count();
        for (int i = 0; i < n; ++i)
            if (auto page = std::dynamic_pointer_cast<PageTemplate>(pages->at(i)))
                page->releaseCachedPage();
    }
}

void DocumentModel::createFromPdf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw toolbox::error::exception(QStringLiteral("Can not open file '%1'.").arg(path).toStdString(), false);
    const QByteArray bytes = file.readAll();
    // Loaded before anything changes, so a file that is no PDF leaves the model as it was.
    std::shared_ptr<pdf::IPDFDocument> artwork = loadArtwork(bytes, QStringLiteral("the artwork '%1'").arg(path));
    // The page index is an int attribute.
    const int pageCount = int(std::min<std::size_t>(artwork->pageCount(), std::size_t(std::numeric_limits<int>::max())));
    // A project without page templates is no project: the program would show its welcome page
    // under the file's name.
    if (pageCount == 0)
        throw toolbox::error::exception(
            QStringLiteral("Can not open the artwork '%1': it has no pages.").arg(path).toStdString(), false);

    // A reload set off by setData takes this document instead of parsing the same bytes a second
    // time.
    m_preloaded = artwork;
    pdfData()->setData(bytes);
    // Clears what no reload has taken; otherwise a later change of the bytes would be paired with
    // this document.
    m_preloaded.reset();

    auto quiet = document()->silencer();
    // The list is filled before it is attached, so the model changes from the old pages to the
    // full new set in one assignment.
    auto pages = toolbox::qt::model::makeModel<PagesList>(document());
    for (int i = 0; i < pageCount; ++i) {
        // Templates follow the artwork's order with zero-based indexes: a 3-page file gives 0, 1
        // and 2.
        if (auto page = appendPageTemplate(*pages))
            page->setIndex(i);
    }
    setPageTemplates(pages);
}

std::shared_ptr<toolbox::qt::model::Blob> DocumentModel::pdfData() const
{
    return readSubmodel<toolbox::qt::model::Blob>(pdfDataRef);
}

std::shared_ptr<StringTable> DocumentModel::table() const
{
    return readSubmodel<StringTable>(tableRef);
}

void DocumentModel::setTable(const std::shared_ptr<StringTable>& value)
{
    // Compares pointers, not contents: setting the table already held writes nothing, while an
    // equal copy is written.
    if (value != table())
        set_dataProperty(QStringLiteral("table"), toolbox::qt::model::variantFromModel(value));
}

std::shared_ptr<PagesList> DocumentModel::pageTemplates() const
{
    return readSubmodel<PagesList>(pageTemplatesRef);
}

void DocumentModel::setPageTemplates(const std::shared_ptr<PagesList>& value)
{
    if (value != pageTemplates())
        set_dataProperty(QStringLiteral("pageTemplates"), toolbox::qt::model::variantFromModel(value));
}

std::shared_ptr<ExportOptions> DocumentModel::exportOptions() const
{
    return readSubmodel<ExportOptions>(exportOptionsRef);
}

bool DocumentModel::showBackgroundArtwork() const
{
    return readValue<bool>(showBackgroundArtworkRef);
}

void DocumentModel::setShowBackgroundArtwork(bool value)
{
    set_dataProperty(QStringLiteral("showBackgroundArtwork"), value);
}

// This and the three getters below return plain pointers that hold no share of ownership, so a
// caller must not keep one beyond the submodel's life, for example after the page list is
// replaced.
toolbox::qt::model::Blob* DocumentModel::pdfDataRaw() const
{
    return keptByCpp(pdfData());
}

StringTable* DocumentModel::tableRaw() const
{
    return keptByCpp(table());
}

PagesList* DocumentModel::pageTemplatesRaw() const
{
    return keptByCpp(pageTemplates());
}

ExportOptions* DocumentModel::exportOptionsRaw() const
{
    return keptByCpp(exportOptions());
}

} // namespace app::model
