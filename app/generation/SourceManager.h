#pragma once

#include "pdf/ISourceProvider.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace pdf {

class IPDFDocument;
class IPDFPage;

// The cache of placed files (PDF, AI, JPEG) as PDF documents with their raster previews, and of
// the artwork pages as permanent entries that eviction never touches.
//
// Threads: the GUI thread (editor painting, page templates) and the generation worker use it at
// once. One lock serialises every operation on the map, the marks and the byte count, including
// those an entry makes; an entry renders its previews under a lock of its own, outside the
// cache's lock, so a long render never holds up lookups. Previews are handed out as copies.
//
// Eviction: the editor's paints mark what they use (clearUsed, then releaseUnused). During a
// run (generation, preflight; see beginRun) at most maxRunFileEntries file entries stay in the
// map, the least recently used going first whatever their marks; entries a caller holds stay
// valid after they leave the map.
class SourceManager : public std::enable_shared_from_this<SourceManager>
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // What the cache uses from outside; every member has a default that reaches the PDF
    // services and the strategy.
    struct Hooks
    {
        Clock now;
        // Opens a file as a document by its kind ("pdf" or "jpeg").
        std::function<std::shared_ptr<IPDFDocument>(const QString& path, bool jpeg)> open;
        // The base preview of a page: alpha for placed files, opaque for artwork pages.
        std::function<QImage(const std::shared_ptr<IPDFPage>& page, bool alpha)> render;
        std::function<std::int64_t()> budget;
        std::function<double()> expirySeconds;
        std::function<int()> mipmapMinPixels;
    };

    static constexpr int maxRunFileEntries = 64;

    class SourceEntry;

    // Hold it by std::shared_ptr: entries reach it through a weak reference, so an entry that
    // outlives the cache still works (without counting).
    SourceManager();
    explicit SourceManager(Hooks hooks);
    ~SourceManager();

    // The entry of the file, made on first request; marks it used. Throws std::runtime_error
    // "Unsupported file format: '<path>'" for a suffix that is neither a PDF nor a JPEG one,
    // and what opening throws; the cache is then unchanged.
    std::shared_ptr<ISourceProvider> source(const QString& path);
    // The entry of the file, or null; marks nothing.
    std::shared_ptr<ISourceProvider> find(const QString& path);
    // The permanent entry of one page of an artwork document, made on first request; entries of
    // different documents (told apart by their process-unique id) are different.
    std::shared_ptr<ISourceProvider> permanentSource(const std::shared_ptr<IPDFDocument>& document, int pageIndex);
    // Drops the entry when the cache holds exactly this one under its key; ignores null.
    void remove(const std::shared_ptr<ISourceProvider>& entry);
    void clearUsed();
    // Drops unmarked entries, oldest first, while over budget, and expired ones in any case.
    void releaseUnused();

    // While the returned guard lives (guards nest), the run bound applies.
    std::shared_ptr<void> beginRun();

    // Counts for tests and diagnosis.
    std::size_t entryCount() const;
    std::int64_t previewBytes() const;
    bool contains(const QString& key) const;

    // "internal:://Permanent/PDF:<document id>/<page>".
    static QString permanentKey(IPDFDocument& document, int pageIndex);

private:
    friend class SourceEntry;

    void touch(SourceEntry& entry);
    void addBytes(SourceEntry& entry, std::int64_t bytes);
    void enforceRunBound();

    std::shared_ptr<const Hooks> m_hooks;
    mutable std::mutex m_mutex;
    std::map<QString, std::shared_ptr<SourceEntry>> m_entries;
    std::set<QString> m_used;
    std::int64_t m_bytes = 0;
    std::uint64_t m_tick = 0;
    int m_runDepth = 0;
};

// One cached file or artwork page.
class SourceManager::SourceEntry : public ISourceProvider
{
public:
    // A file; opens it (see source()).
    SourceEntry(SourceManager& manager, const QString& path);
    // A permanent entry for a page of an artwork document.
    SourceEntry(SourceManager& manager, const QString& key, std::shared_ptr<IPDFDocument> document, int pageIndex);

    std::shared_ptr<IPDFDocument> document() override;
    QImage image() override;
    QImage scaledImage(double scale) override;
    QSizeF size() override;

    const QString& path() const { return m_path; }
    bool permanent() const { return m_permanent; }

private:
    friend class SourceManager;

    // The base preview, rendered when missing; the caller holds m_previewMutex.
    const QImage& basePreview();
    void recount();
    void touch();

    std::weak_ptr<SourceManager> m_manager;
    std::shared_ptr<const Hooks> m_hooks;
    QString m_path;
    std::shared_ptr<IPDFDocument> m_document;
    int m_pageIndex = 0;
    bool m_permanent = false;

    std::mutex m_previewMutex;
    std::vector<QImage> m_previews;

    // Guarded by the manager's lock.
    std::chrono::steady_clock::time_point m_lastUsed;
    std::uint64_t m_lastTick = 0;
    std::int64_t m_bytes = 0;
    bool m_inCache = false;
};

} // namespace pdf
