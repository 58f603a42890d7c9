/*
 * Supplies a page template's geometry and pictures from one page of the artwork PDF, and restricts
 * element and page lists to their item types. cachedPage is the root of the reading path: it finds
 * the document model, takes its artwork and asks the artwork services for a source. pdfPage and
 * image read through that source, pageRect through pdfPage, and the sizes through pageRect. The
 * source is kept, under a mutex, until releaseCachedPage hands it back.
 */
#include "app/model/PageTemplate.h"

#include "app/model/ArtworkServices.h"
#include "app/model/DocumentModel.h"
#include "app/model/GraphicsElement.h"
#include "app/model/ModelAccess.h"
#include "app/model/SCDocument.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFPage.h"
#include "pdf/ISourceProvider.h"
#include "pdf/PageGeometry.h"
#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/model/Properties.h"

#include <map>

namespace app::model {

ElementsList::ElementsList(toolbox::qt::model::Document* document)
    : SubmodelsList(document)
{
}

void ElementsList::setupItem(std::shared_ptr<toolbox::qt::model::DataStore>)
{
}

bool ElementsList::validateItemType(std::shared_ptr<toolbox::qt::model::DataStore> item)
{
    // The cast gives null for an empty pointer as well as for another class, so both are refused.
    return std::dynamic_pointer_cast<GraphicsElement>(item) != nullptr;
}

QVariantList ElementsList::supportedTypeNames() const
{
    // The map sorts by class name, and that sets the order of the result. A new entry takes its
    // place by id, not by label or by its position here.
    static const std::map<QString, QString> labels{
        {QStringLiteral("app::model::BarcodeElement"), QStringLiteral("Barcode")},
        {QStringLiteral("app::model::ImageElement"), QStringLiteral("Image")},
        {QStringLiteral("app::model::TextElement"), QStringLiteral("Text")},
    };
    QVariantList result;
    for (const auto& [id, name] : labels)
        result.append(QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
    return result;
}

PageTemplate::PageTemplate(toolbox::qt::model::Document* document)
    : ElementsList(document)
{
    registerDataProperty("index", 0, 0, 2147483647, plainValue);
}

PageTemplate::~PageTemplate()
{
    try {
        releaseCachedPage();
    } catch (...) {
        // A destructor must not throw; the cache entry goes with its last holder anyway.
    }
}

int PageTemplate::index() const
{
    return readValue<int>(indexRef);
}

void PageTemplate::setIndex(int value)
{
    set_dataProperty(QStringLiteral("index"), value);
}

DocumentModel* PageTemplate::owningModel() const
{
    // Template -> page list -> document model. A template of another document than the open
    // one (a copy made for a worker) finds its own model the same way.
    for (DataStore* list : roots())
        for (DataStore* model : list->roots())
            if (auto* documentModel = qobject_cast<DocumentModel*>(model))
                return documentModel;
    // Reached when no page list of a document model holds the template, such as before it is
    // appended. A document of another class gives null, which cachedPage turns into an exception.
    if (auto* owner = qobject_cast<SCDocument*>(document()))
        return owner->documentModel().get();
    return nullptr;
}

std::shared_ptr<pdf::ISourceProvider> PageTemplate::cachedPage()
{
    // Held while the source is made, so threads asking at once share one entry. The mutex is not
    // recursive: nothing called from here may ask this template for its cached page. A failure
    // stores nothing, and the next call tries again.
    std::lock_guard<std::mutex> lock(m_cachedPageMutex);
    if (!m_cachedPage) {
        DocumentModel* model = owningModel();
        if (!model)
            throw toolbox::error::exception("The page template belongs to no document.", false);
        std::shared_ptr<pdf::IPDFDocument> artwork = model->pdfDocument();
        if (!artwork)
            throw toolbox::error::exception("The document holds no artwork PDF.", false);
        m_cachedPage = artworkServices().permanentSource(artwork, index());
    }
    return m_cachedPage;
}

void PageTemplate::releaseCachedPage()
{
    // The entry is taken out under the lock but handed back after it, so the services never run
    // with this mutex held. A second call finds nothing and returns, which lets the destructor
    // follow an explicit release.
    std::shared_ptr<pdf::ISourceProvider> entry;
    {
        std::lock_guard<std::mutex> lock(m_cachedPageMutex);
        entry = std::move(m_cachedPage);
        m_cachedPage.reset();
    }
    if (!entry)
        return;
    // The destructor comes here too, possibly when no services are installed, so a null result is
    // accepted and the entry is simply dropped.
    if (IArtworkServices* services = installedArtworkServices())
        services->removeSource(entry);
}

std::shared_ptr<pdf::IPDFPage> PageTemplate::pdfPage()
{
    const std::shared_ptr<pdf::IPDFDocument> artwork = cachedPage()->document();
    const int page = index();
    // The sign is tested before the cast below, which would turn -1 into a huge page number. The
    // upper bound is left to the artwork's page call.
    if (!artwork || page < 0)
        throw std::runtime_error("Requested page index is out of bounds");
    return artwork->page(std::size_t(page));
}

// Failures end here, so size, width and height do not throw for an unreadable page but report 100
// by 100.
pdf::RectTemplate<double> PageTemplate::pageRect()
{
    try {
        const std::shared_ptr<pdf::IPDFPage> page = pdfPage();
        return pdf::rotatedPageBox(*page, pdf::ePageBoxType::CropBox);
    } catch (const std::exception& e) {
        TOOLBOX_LOG_ERROR << "PDF backend returned error while trying to get the page box: " << e.what();
        return {0, 0, 100, 100};
    }
}

QSizeF PageTemplate::size()
{
    const pdf::RectTemplate<double> rect = pageRect();
    // The vertical axis points up, hence top minus bottom: left 10, right 210, bottom 20 and top
    // 320 give 200 by 300.
    return {rect.right - rect.left, rect.top - rect.bottom};
}

double PageTemplate::width()
{
    return size().width();
}

double PageTemplate::height()
{
    return size().height();
}

QImage PageTemplate::image()
{
    return cachedPage()->image();
}

QImage PageTemplate::thumbnail()
{
    if (m_thumbnail.isNull()) {
        const pdf::RectTemplate<double> rect = pageRect();
        const QImage preview = image();
        // The crop box decides which side is the longer one, and the other follows the preview's
        // proportions. A 600 by 300 page with a preview of the same shape gives 256 by 128. A null
        // preview leaves the thumbnail null, so the next call tries again.
        if (rect.right - rect.left >= rect.top - rect.bottom)
            m_thumbnail = preview.scaledToWidth(256, Qt::SmoothTransformation);
        else
            m_thumbnail = preview.scaledToHeight(256, Qt::SmoothTransformation);
    }
    return m_thumbnail;
}

QImage PageTemplate::imageForQml()
{
    return valueOrErrorEvent<QImage>([this] { return image(); }, TOOLBOX_ERROR_LOCATION);
}

QImage PageTemplate::thumbnailForQml()
{
    return valueOrErrorEvent<QImage>([this] { return thumbnail(); }, TOOLBOX_ERROR_LOCATION);
}

int PageTemplate::moveElement(int index, bool up)
{
    const int n = count();
    if (index < 0 || index >= n)
        return -1;
    const int target = up ? index - 1 : index + 1;
    if (target < 0 || target >= n)
        return -1;
    // The swap is done on a copy and stored by one set_items call, so the list never shows a
    // half-made move. In a list of three, moving 2 up returns 1, while moving 0 up or 2 down
    // returns -1 before this point.
    QVariantList items = get_items();
    items.swapItemsAt(index, target);
    set_items(items);
    return target;
}

PagesList::PagesList(toolbox::qt::model::Document* document)
    : SubmodelsList(document)
{
}

bool PagesList::validateItemType(std::shared_ptr<toolbox::qt::model::DataStore> item)
{
    return std::dynamic_pointer_cast<PageTemplate>(item) != nullptr;
}

std::shared_ptr<PageTemplate> appendPageTemplate(PagesList& list)
{
    // The page is made for the list's own document. Its index is not set here, so the caller
    // chooses the artwork page.
    auto page = toolbox::qt::model::makeModel<PageTemplate>(list.document());
    if (!list.append(page))
        return nullptr;
    return page;
}

} // namespace app::model
