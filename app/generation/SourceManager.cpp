/*
 * Caches opened source documents and their scaled previews, keyed by file path or by a key made
 * for a document page. A lookup returns a shared entry, which renders its previews on demand and
 * reports use and size back to the manager. Entries leave the cache through remove, through
 * releaseUnused by age and budget, or through the file limit during a run; whoever still holds one
 * can go on using it. The manager's mutex guards the map and the entries' bookkeeping, each
 * entry's own mutex guards its previews. Where both are needed, the preview mutex is taken first.
 */
#include "app/generation/SourceManager.h"

#include "app/generation/JpegImport.h"
#include "app/generation/PdfServices.h"
#include "app/generation/Strategy.h"
#include "app/runtime/AppController.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFLibrary.h"
#include "pdf/IPDFPage.h"
#include "pdf/PageGeometry.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pdf {

namespace {

// Fills only the hooks left empty, so a caller can replace some and keep the rest. The defaults
// look up the library and the strategy at each call, so a later change takes effect without a new
// manager.
SourceManager::Hooks withDefaults(SourceManager::Hooks hooks)
{
    if (!hooks.now)
        hooks.now = [] { return std::chrono::steady_clock::now(); };
    if (!hooks.open) {
        hooks.open = [](const QString& path, bool jpeg) -> std::shared_ptr<IPDFDocument> {
            if (jpeg)
                return loadJpegAsPdfImage(path);
            const std::shared_ptr<IPDFLibrary> library = PdfServices::instance().library();
            if (!library)
                throw std::runtime_error("The PDF library is not started.");
            return library->loadDocument(path.toUtf8().toStdString());
        };
    }
    if (!hooks.render) {
        hooks.render = [](const std::shared_ptr<IPDFPage>& page, bool alpha) {
            // A dpi of -1 selects the screen's density.
            return PdfServices::instance().renderPage(page, alpha, ePageBoxType::CropBox, -1);
        };
    }
    if (!hooks.budget)
        hooks.budget = [] { return appStrategy()->cacheBudget; };
    if (!hooks.expirySeconds)
        hooks.expirySeconds = [] { return appStrategy()->cacheExpiry; };
    if (!hooks.mipmapMinPixels)
        hooks.mipmapMinPixels = [] { return appStrategy()->mipmapMinPixels; };
    return hooks;
}

// Whether the file opens as a JPEG (true) or a PDF (false); throws for any other kind.
bool isJpegFile(const QString& path)
{
    // Lower case lets "SCAN.PDF" match. Only the part after the last dot counts, and the content
    // is not looked at.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (AppController::pdfFileExtensions().contains(suffix))
        return false;
    if (AppController::jpegFileExtensions().contains(suffix))
        return true;
    throw std::runtime_error(QStringLiteral("Unsupported file format: '%1'").arg(path).toUtf8().toStdString());
}

} // namespace

SourceManager::SourceManager()
    : SourceManager(Hooks())
{
}

// The hooks are shared as const with every entry, so an entry can still render after the manager
// is gone.
SourceManager::SourceManager(Hooks hooks)
    : m_hooks(std::make_shared<const Hooks>(withDefaults(std::move(hooks))))
{
}

SourceManager::~SourceManager()
{
    // Entries may outlive the manager in other hands, so they are marked as no longer cached.
    for (auto& [key, entry] : m_entries)
        entry->m_inCache = false;
}

QString SourceManager::permanentKey(IPDFDocument& document, int pageIndex)
{
    // The prefix keeps these keys apart from file paths, which share the same map. Document id
    // "ab" with page 2 ends in "PDF:ab/2".
    return QStringLiteral("internal:://Permanent/PDF:%1/%2")
        .arg(QString::fromStdString(document.documentId()))
        .arg(pageIndex);
}

// Returns the cached entry or opens the file; an exception from opening leaves the cache
// unchanged. Either way the path counts as used, which protects it from releaseUnused until
// clearUsed.
std::shared_ptr<ISourceProvider> SourceManager::source(const QString& path)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find(path);
        if (it != m_entries.end()) {
            m_used.insert(path);
            // A hit renews the tick, which orders evictions during a run, but not m_lastUsed, from
            // which releaseUnused takes the age. That time moves when the entry's document or
            // image is asked for.
            it->second->m_lastTick = ++m_tick;
            return it->second;
        }
    }
    // Opened outside the lock: a large file must not hold up other lookups.
    auto entry = std::make_shared<SourceEntry>(*this, path);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Two threads may have opened the same path at once. emplace keeps the first entry, the second
    // is dropped, and both callers get the same one.
    auto [it, inserted] = m_entries.emplace(path, entry);
    const std::shared_ptr<SourceEntry> result = it->second;
    m_used.insert(path);
    result->m_lastTick = ++m_tick;
    if (inserted) {
        entry->m_inCache = true;
        entry->m_lastUsed = m_hooks->now();
        m_bytes += entry->m_bytes;
        // The new entry is the most recent, so it stays.
        enforceRunBound();
    }
    return result;
}

// A plain look: it opens nothing and changes neither the tick nor the used mark.
std::shared_ptr<ISourceProvider> SourceManager::find(const QString& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_entries.find(path);
    return it == m_entries.end() ? nullptr : it->second;
}

// The key is built from the document's id, so a second call with the same id and page returns the
// first entry, even for another document object. Permanent entries are passed over by
// releaseUnused and by the run bound; only remove takes them out.
std::shared_ptr<ISourceProvider> SourceManager::permanentSource(const std::shared_ptr<IPDFDocument>& document,
                                                                int pageIndex)
{
    if (!document)
        throw std::invalid_argument("A permanent cache entry needs a document.");
    const QString key = permanentKey(*document, pageIndex);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_entries.find(key);
    if (it != m_entries.end())
        return it->second;
    auto entry = std::make_shared<SourceEntry>(*this, key, document, pageIndex);
    entry->m_inCache = true;
    entry->m_lastUsed = m_hooks->now();
    entry->m_lastTick = ++m_tick;
    m_used.insert(key);
    m_entries.emplace(key, entry);
    return entry;
}

void SourceManager::remove(const std::shared_ptr<ISourceProvider>& provider)
{
    const auto entry = std::dynamic_pointer_cast<SourceEntry>(provider);
    if (!entry)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_entries.find(entry->m_path);
    // The path may meanwhile belong to a newer entry. Comparing the pointers keeps a stale
    // provider from evicting it.
    if (it == m_entries.end() || it->second != entry)
        return;
    m_bytes -= entry->m_bytes;
    entry->m_inCache = false;
    m_entries.erase(it);
}

void SourceManager::clearUsed()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_used.clear();
}

// Drops file entries not marked as used since the last clearUsed, oldest first, while the cache is
// over budget or the entry has expired.
void SourceManager::releaseUnused()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_entries.empty())
        return;
    const auto now = m_hooks->now();
    struct Candidate
    {
        // The key is copied because erasing the map node below would destroy the original.
        QString key;
        std::shared_ptr<SourceEntry> entry;
        std::int64_t ageMs;
    };
    std::vector<Candidate> candidates;
    for (const auto& [key, entry] : m_entries) {
        if (entry->m_permanent || m_used.count(key))
            continue;
        const auto age = std::chrono::duration_cast<std::chrono::milliseconds>(now - entry->m_lastUsed).count();
        candidates.push_back({key, entry, std::int64_t(age)});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.ageMs > b.ageMs; });
    const std::int64_t budget = m_hooks->budget();
    const double expiry = m_hooks->expirySeconds();
    for (const Candidate& candidate : candidates) {
        const std::int64_t ageSeconds = candidate.ageMs / 1000;
        // With a budget of 100, an expiry of 40 s and entries of 60 bytes aged 50 s and 30 bytes
        // aged 20 s, the first goes as expired and the second stays. Permanent previews count in
        // m_bytes too, so they can push files out. An expiry of 0 releases every candidate, since
        // ages are at least 0.
        if (m_bytes > budget || expiry <= double(ageSeconds)) {
            m_bytes -= candidate.entry->m_bytes;
            candidate.entry->m_inCache = false;
            m_entries.erase(candidate.key);
        }
    }
}

// Returns a token whose release ends the run. Runs may overlap, and the bound holds until the last
// token is gone. The bound is applied at once because the cache may already hold more files than a
// run allows.
std::shared_ptr<void> SourceManager::beginRun()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_runDepth;
        enforceRunBound();
    }
    // The token does not own the manager: its deleter uses a bare pointer, so the token must be
    // released while the manager lives.
    return std::shared_ptr<void>(static_cast<void*>(this), [this](void*) {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_runDepth;
    });
}

// The caller must hold m_mutex. Evicts the file entries with the lowest ticks until the limit is
// met, even if they are marked as used; a later source() call opens such a file again.
void SourceManager::enforceRunBound()
{
    if (m_runDepth == 0)
        return;
    for (;;) {
        std::size_t files = 0;
        auto oldest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->second->m_permanent)
                continue;
            ++files;
            if (oldest == m_entries.end() || it->second->m_lastTick < oldest->second->m_lastTick)
                oldest = it;
        }
        if (files <= std::size_t(maxRunFileEntries))
            return;
        m_bytes -= oldest->second->m_bytes;
        oldest->second->m_inCache = false;
        m_entries.erase(oldest);
    }
}

std::size_t SourceManager::entryCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}

std::int64_t SourceManager::previewBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
}

bool SourceManager::contains(const QString& key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.count(key) != 0;
}

// Called by the entries, without m_mutex held.
void SourceManager::touch(SourceEntry& entry)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    entry.m_lastUsed = m_hooks->now();
    entry.m_lastTick = ++m_tick;
    // An evicted entry must not mark its path, which may by now stand for another entry or for
    // none.
    if (entry.m_inCache)
        m_used.insert(entry.m_path);
}

// The parameter is the entry's new total, not an increment: going from 400 to 500 raises m_bytes
// by 100. An entry outside the cache only records its own size, because its share was already
// subtracted when it left.
void SourceManager::addBytes(SourceEntry& entry, std::int64_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (entry.m_inCache)
        m_bytes += bytes - entry.m_bytes;
    entry.m_bytes = bytes;
}

// The manager must be owned by a shared_ptr; otherwise the weak pointer is empty and use and size
// are never reported. An unsupported suffix throws before the file is opened.
SourceManager::SourceEntry::SourceEntry(SourceManager& manager, const QString& path)
    : m_manager(manager.weak_from_this())
    , m_hooks(manager.m_hooks)
    , m_path(path)
{
    m_document = m_hooks->open(path, isJpegFile(path));
    if (!m_document)
        throw std::runtime_error(QStringLiteral("Can not open file '%1'.").arg(path).toUtf8().toStdString());
}

SourceManager::SourceEntry::SourceEntry(SourceManager& manager, const QString& key,
                                        std::shared_ptr<IPDFDocument> document, int pageIndex)
    : m_manager(manager.weak_from_this())
    , m_hooks(manager.m_hooks)
    , m_path(key)
    , m_document(std::move(document))
    , m_pageIndex(pageIndex)
    , m_permanent(true)
{
}

std::shared_ptr<IPDFDocument> SourceManager::SourceEntry::document()
{
    touch();
    return m_document;
}

// The caller must hold m_previewMutex. Renders the first level once; if rendering throws, nothing
// is stored and the next call tries again. The reference points into m_previews, so callers copy
// the image before they unlock.
const QImage& SourceManager::SourceEntry::basePreview()
{
    if (m_previews.empty()) {
        const std::shared_ptr<IPDFPage> page = m_document->page(std::size_t(std::max(0, m_pageIndex)));
        // File pages are rendered with alpha, permanent ones without.
        m_previews.push_back(m_hooks->render(page, !m_permanent));
        recount();
    }
    return m_previews.front();
}

QImage SourceManager::SourceEntry::image()
{
    touch();
    std::lock_guard<std::mutex> lock(m_previewMutex);
    return basePreview();
}

// Returns a stored level of roughly the wanted scale, never larger than the base preview. Missing
// levels are built from the last one and kept for later calls.
QImage SourceManager::SourceEntry::scaledImage(double scale)
{
    touch();
    // n - 1 halvings for n = 1 / scale; huge n only walks to the smallest level.
    const double inverse = scale > 0 && std::isfinite(scale) ? 1.0 / scale : 1.0;
    // A scale of 0.4 gives 2.5, floored to n = 2, the level halved once. Scales of 1 and above,
    // zero, negative or not finite give n = 1, the full preview. Clamping before the cast keeps a
    // huge quotient within the integer's range.
    const std::size_t n = std::size_t(std::clamp(std::floor(inverse), 1.0, 64.0));
    const int smallest = m_hooks->mipmapMinPixels();

    std::lock_guard<std::mutex> lock(m_previewMutex);
    basePreview();
    if (n == 1)
        return m_previews.front();
    if (m_previews.size() < n) {
        while (m_previews.size() < n) {
            const QImage& last = m_previews.back();
            const int w = last.width() / 2;
            const int h = last.height() / 2;
            // Stops before either side would reach the minimum. With 100, a preview of 1000 x 600
            // gets levels of 500 x 300 and 250 x 150; 125 x 75 is not made.
            if (w <= smallest || h <= smallest)
                break;
            m_previews.push_back(last.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        recount();
    }
    // When halving stopped early, the smallest level stands in for the missing ones.
    return m_previews[std::min(n - 1, m_previews.size() - 1)];
}

// Reads the page directly, so asking for the size neither renders a preview nor counts as use.
QSizeF SourceManager::SourceEntry::size()
{
    const std::shared_ptr<IPDFPage> page = m_document->page(std::size_t(std::max(0, m_pageIndex)));
    const RectTemplate<double> box = rotatedPageBox(*page, ePageBoxType::CropBox);
    return {box.right - box.left, box.top - box.bottom};
}

// Runs with m_previewMutex held and takes the manager's mutex in addBytes. Manager code that holds
// m_mutex must therefore never wait for a preview mutex, or the two could deadlock.
void SourceManager::SourceEntry::recount()
{
    std::int64_t total = 0;
    for (const QImage& preview : m_previews)
        total += preview.sizeInBytes();
    if (const std::shared_ptr<SourceManager> manager = m_manager.lock())
        manager->addBytes(*this, total);
}

void SourceManager::SourceEntry::touch()
{
    // Does nothing once the manager is gone; the entry itself goes on working.
    if (const std::shared_ptr<SourceManager> manager = m_manager.lock())
        manager->touch(*this);
}

} // namespace pdf
