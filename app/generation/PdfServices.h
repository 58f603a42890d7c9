#pragma once

#include "pdf/PageBoxType.h"
#include "pdf/SizeTemplate.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <memory>
#include <mutex>

class Strategy;

namespace pdf {
class Imposition;
class Streamer;
class IPDFBitmap;
class IPDFDocument;
class IPDFLibrary;
class IPDFPage;
class SourceManager;
} // namespace pdf

// The process-wide record through which the program reaches the PDF layer: the library, the
// page streamer, the imposition planner and the source-file cache, with the few PDF operations
// several parts share. It installs itself as the document model's
// artwork services while it lives.
//
// instance() is safe from any thread; initLibrary and shutdown run on the GUI thread while no
// worker runs. The services follow the PDF layer's and the cache's own rules for threads.
class PdfServices
{
public:
    static PdfServices& instance();
    ~PdfServices();

    PdfServices(const PdfServices&) = delete;
    PdfServices& operator=(const PdfServices&) = delete;

    // Creates the qpdf backend's library and initialises it (and a new cache after a shutdown).
    void initLibrary();
    // Releases the streamer, the planner and the cache, in that order, then finalises and drops
    // the library. Safe to call again.
    void shutdown();

    // Null before initLibrary and after shutdown.
    std::shared_ptr<pdf::IPDFLibrary> library() const;
    std::shared_ptr<pdf::SourceManager> sourceManager() const;
    // The one page streamer and N-up planner of the process; null after shutdown.
    std::shared_ptr<pdf::Streamer> streamer() const;
    std::shared_ptr<pdf::Imposition> imposition() const;

    // The page's box drawn into a bitmap of `pixelSize` (one pixel per point when either side is
    // 0), on white, transparent with alpha. Throws what the PDF layer throws.
    std::shared_ptr<pdf::IPDFBitmap> drawPage(const std::shared_ptr<pdf::IPDFPage>& page, bool alpha,
                                              const pdf::SizeTemplate<int>& pixelSize, pdf::ePageBoxType boxType);
    // The displayed box rendered at `dpi` (<= 0: the screen's density) within the strategy's
    // pixel bounds, with a resolution that gives it the box's physical size. A box without
    // area or with a size that is not finite gives a null image.
    QImage renderPage(const std::shared_ptr<pdf::IPDFPage>& page, bool alpha, pdf::ePageBoxType boxType,
                      double dpi);
    QImage renderPage(const std::shared_ptr<pdf::IPDFPage>& page, bool alpha, pdf::ePageBoxType boxType,
                      double dpi, const Strategy& strategy);
    // The pixel size renderPage uses: w x h pixels at `dpi`, raised so that the shorter side
    // reaches minPixels and lowered so that the longer side stays within maxPixels (both from the
    // unscaled size), each side at most 32767. Empty for a box without area or not finite.
    QSize renderPixelSize(const std::shared_ptr<pdf::IPDFPage>& page, pdf::ePageBoxType boxType, int minPixels,
                          int maxPixels, double dpi);

    // A one-page document in memory of `sizeInPoints` whose only content is the JPEG, embedded
    // unchanged with its ICC profile (may be empty).
    std::shared_ptr<pdf::IPDFDocument> pdfFromJpeg(const QByteArray& jpegBytes, const QByteArray& iccProfile,
                                                   const QSizeF& sizeInPoints);
    // The same around an image, embedded as a bitmap.
    std::shared_ptr<pdf::IPDFDocument> pdfFromImage(const QImage& image, const QSizeF& sizeInPoints);

    // Largest side of a rendered image in pixels.
    static constexpr int maxImageSide = 32767;

private:
    PdfServices();

    struct ArtworkAdapter;

    mutable std::mutex m_mutex;
    std::shared_ptr<pdf::IPDFLibrary> m_library;
    std::shared_ptr<pdf::Streamer> m_streamer;
    std::shared_ptr<pdf::Imposition> m_imposition;
    std::shared_ptr<pdf::SourceManager> m_sourceManager;
    std::unique_ptr<ArtworkAdapter> m_artwork;
};
