/*
 * Renders pages through small one-page PDFs that are built with qpdf and opened with Poppler, and
 * keeps recent copies and recent images. A request finds or adds its entry in a list ordered by
 * use, then makes the copy if the entry has none, then runs the caller's work on it. The cache's
 * lock covers the list and the byte counts, and is held only briefly; an entry's own lock covers
 * building and rendering. An entry's lock may be held while taking the cache's or the document's
 * lock, but no entry's lock is awaited under the cache's lock.
 */
#include "pdf/backend/PageCopyCache.h"

#include "pdf/backend/ContentStreamWriter.h"
#include "pdf/backend/Document.h"
#include "pdf/backend/Page.h"
#include "pdf/backend/SourcePageForms.h"
#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"

#include <poppler-qt5.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QByteArray>

#include <algorithm>
#include <limits>

namespace pdf::backend {

namespace {

toolbox::error::exception loadError(std::size_t index)
{
    return toolbox::error::exception("Page with index = " + std::to_string(index) +
                                     "can not be loaded.");
}

// A one-page PDF that draws `page` as a form: content, resources and group of the page over
// its MediaBox, the source's optional-content states, nothing else.
QByteArray makeCopy(const Page& page, Document& document)
{
    // qpdf reads the source while copying and while writing stream data it did not copy yet.
    std::lock_guard<std::recursive_mutex> lock(document.backendMutex());
    auto copy = QPDF::create();
    copy->setSuppressWarnings(true);
    copy->emptyPDF();
    SourcePageForms forms(*copy);
    QPDFObjectHandle form = copy->getObject(forms.formForPage(page));
    QPDFObjectHandle group = forms.pageGroup(page);
    forms.writeOptionalContent();

    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey("/Fm0", form);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    dictionary.replaceKey("/MediaBox",
                          ContentStreamWriter::boxArray(page.getBox(ePageBoxType::MediaBox)));
    dictionary.replaceKey("/Resources", resources);
    // The page's own content sits inside the form, so the new page needs just this one operator to
    // draw it.
    dictionary.replaceKey("/Contents", QPDFObjectHandle::newStream(copy.get(), "/Fm0 Do\n"));
    if (!group.isNull())
        dictionary.replaceKey("/Group", group);
    copy->addPage(copy->makeIndirectObject(dictionary), false);

    QPDFWriter writer(*copy);
    writer.setOutputMemory();
    // The copy is read once by Poppler: compressing it would only cost time.
    writer.setCompressStreams(false);
    // Source streams keep the filters they have; decoding them here would repeat work that Poppler
    // does when it reads the copy.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    // A QByteArray in Qt 5 counts its bytes in an int, so a larger buffer would not survive the
    // cast below.
    if (buffer->getSize() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::runtime_error("the page is too large to copy");
    // This constructor copies the bytes, so the result does not depend on the writer's buffer.
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                      static_cast<int>(buffer->getSize()));
}

} // namespace

// One page's copy with its latest images. The document and key are set before the entry joins the
// list and do not change afterwards, so searches read them under the cache's lock alone.
struct PageCopyCache::Entry
{
    const Document* document = nullptr;
    QPDFObjGen key;
    // Guards everything below and every use of the Poppler objects.
    std::mutex mutex;
    std::unique_ptr<Poppler::Document> poppler;
    // Declared after the Poppler document so that it is destroyed first, as the page uses the
    // document's data.
    std::unique_ptr<Poppler::Page> page;
    struct Render
    {
        double xResolution, yResolution;
        int x, y, width, height, rotation;
        QImage image;

        // Resolutions are compared exactly: a slightly different zoom counts as another view and
        // is rendered anew.
        bool sameArguments(const Render& other) const
        {
            return xResolution == other.xResolution && yResolution == other.yResolution &&
                   x == other.x && y == other.y && width == other.width &&
                   height == other.height && rotation == other.rotation;
        }
    };
    // The latest renders, newest first.
    std::list<Render> renders;
    // Written under the cache's lock.
    std::size_t bytes = 0;
};

PageCopyCache::PageCopyCache(std::size_t maxCount, std::size_t maxBytes)
    : m_maxCount(std::max<std::size_t>(maxCount, 1)), m_maxBytes(maxBytes)
{
}

PageCopyCache::~PageCopyCache() = default;

void PageCopyCache::withPage(const Page& page, const std::function<void(Poppler::Page&)>& render)
{
    withEntry(page, [&](Entry& entry) { render(*entry.page); });
}

void PageCopyCache::withEntry(const Page& page, const std::function<void(Entry&)>& use)
{
    // Pages of another IPDFDocument implementation give null here and are refused, since the copy
    // is made from the qpdf objects that Document holds.
    auto* document = dynamic_cast<Document*>(const_cast<IPDFDocument*>(page.document()));
    const std::size_t index = page.pageIndex();
    if (!document)
        throw loadError(index);
    // Page dictionaries keep their object number when pages are inserted or removed.
    QPDFObjectHandle dictionary = document->pageDictionary(index);
    // A direct dictionary has no object number of its own, so two such pages would share one key.
    if (!dictionary.isDictionary() || !dictionary.isIndirect())
        throw loadError(index);
    const QPDFObjGen key = dictionary.getObjGen();

    // This pointer keeps the entry alive until the work ends, even if another thread evicts it or
    // clears the cache meanwhile.
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) {
            return e->document == document && e->key == key;
        });
        if (found != m_entries.end()) {
            entry = *found;
            m_entries.erase(found);
        } else {
            entry = std::make_shared<Entry>();
            entry->document = document;
            entry->key = key;
        }
        // Put at the front before evicting, because evict spares the first entry. A new entry
        // still counts 0 bytes here, so the bounds are checked again once its size is known.
        m_entries.push_front(entry);
        evict();
    }

    // Taken after the cache's lock is released, so waiting for a slow page does not hold up
    // requests for others. A second thread asking for the same page waits here and then finds the
    // copy ready.
    std::lock_guard<std::mutex> copyLock(entry->mutex);
    if (!entry->page) {
        try {
            const QByteArray bytes = makeCopy(page, *document);
            entry->poppler.reset(Poppler::Document::loadFromData(bytes));
            if (!entry->poppler || entry->poppler->isLocked())
                throw std::runtime_error("Poppler cannot open the copy");
            entry->poppler->setRenderBackend(Poppler::Document::SplashBackend);
            entry->poppler->setRenderHint(Poppler::Document::Antialiasing);
            entry->poppler->setRenderHint(Poppler::Document::TextAntialiasing);
            // Unpainted pixels stay transparent, so the page composes over the context.
            entry->poppler->setRenderHint(Poppler::Document::IgnorePaperColor);
            entry->poppler->setRenderHint(Poppler::Document::HideAnnotations);
            entry->page.reset(entry->poppler->page(0));
            if (!entry->page)
                throw std::runtime_error("Poppler cannot open the copied page");
            // The byte count is read by evict from other threads under this lock, so it is written
            // under it as well.
            std::lock_guard<std::mutex> lock(m_mutex);
            entry->bytes = static_cast<std::size_t>(bytes.size());
            evict();
        } catch (const std::exception& e) {
            // The log counts pages from one, while the exception carries the zero-based index.
            TOOLBOX_LOG_WARNING << "Cannot copy page " << static_cast<int>(index + 1) << " of '"
                                << document->getFilename() << "' for rendering: " << e.what();
            // The page goes before its document. Removing the entry as well lets a later request
            // start afresh; a thread already waiting on this entry finds no page and tries again
            // itself.
            entry->page.reset();
            entry->poppler.reset();
            std::lock_guard<std::mutex> lock(m_mutex);
            m_entries.remove(entry);
            throw loadError(index);
        }
    }
    // Runs under the entry's lock but without the cache's, so other pages can be looked up and
    // rendered during a long render.
    use(*entry);
}

QImage PageCopyCache::render(const Page& page, double xResolution, double yResolution, int x, int y,
                             int width, int height, int rotation)
{
    QImage result;
    withEntry(page, [&](Entry& entry) {
        Entry::Render wanted{xResolution, yResolution, x, y, width, height, rotation, QImage()};
        for (auto it = entry.renders.begin(); it != entry.renders.end(); ++it) {
            if (it->sameArguments(wanted)) {
                // Moves the list node to the front without copying it; the iterator stays valid,
                // so the image can be read from it afterwards. The returned QImage shares its
                // pixels with the kept one until either is changed.
                entry.renders.splice(entry.renders.begin(), entry.renders, it);
                result = it->image;
                return;
            }
        }
        // Rotations other than 90, 180 and 270 are drawn unturned.
        Poppler::Page::Rotation turn = Poppler::Page::Rotate0;
        switch (rotation) {
        case 90: turn = Poppler::Page::Rotate90; break;
        case 180: turn = Poppler::Page::Rotate180; break;
        case 270: turn = Poppler::Page::Rotate270; break;
        default: break;
        }
        result = entry.page->renderToImage(xResolution, yResolution, x, y, width, height, turn);
        // A failed render is returned as a null image and not remembered, so the same request
        // tries again next time.
        if (result.isNull())
            return;
        wanted.image = result;
        entry.renders.push_front(wanted);
        std::size_t bytes = 0;
        std::size_t kept = 0;
        for (auto it = entry.renders.begin(); it != entry.renders.end();) {
            bytes += static_cast<std::size_t>(it->image.sizeInBytes());
            if (kept > 0 && (kept >= maxRendersPerCopy || bytes > maxRenderBytes)) {
                it = entry.renders.erase(it);
                continue;
            }
            ++kept;
            ++it;
        }
        if (bytes > maxRenderBytes) // a single render larger than the bound is not kept
            entry.renders.clear();
    });
    return result;
}

// Must be called with the cache's lock held. Sizes are summed from the newest on, dropped entries
// included, so once the byte bound is passed everything older goes too. With a bound of 256 MiB
// and copies of 100, 200 and 10 MiB, the sums are 100, 300 and 310, and only the first stays.
void PageCopyCache::evict()
{
    std::size_t total = 0;
    std::size_t kept = 0;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        total += (*it)->bytes;
        if (kept > 0 && (kept >= m_maxCount || total > m_maxBytes)) {
            it = m_entries.erase(it);
            continue;
        }
        ++kept;
        ++it;
    }
}

// Counts entries whose copy is still being made, too.
std::size_t PageCopyCache::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}

// Work in progress goes on with its own pointer to the entry. A new request for that page makes a
// separate copy and does not wait for the old one.
void PageCopyCache::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}

} // namespace pdf::backend
