/*
 * Owns the process-wide PDF library, streamer, imposition and source cache, and uses the library
 * to render pages and to wrap images as one-page PDFs. One mutex guards the four pointers, and the
 * getters return shared copies, so work goes on outside the lock. Rendering and PDF creation throw
 * unless initLibrary() has run and shutdown() has not. For a preview, renderPage() picks a pixel
 * size with renderPixelSize(), has drawPage() draw it and stamps the density on the result. The
 * model layer reaches the library and cache through an adapter installed by the constructor.
 */
#include "app/generation/PdfServices.h"

#include "app/generation/Imposition.h"
#include "app/generation/Streamer.h"

#include "app/generation/SourceManager.h"
#include "app/generation/Strategy.h"
#include "app/model/ArtworkServices.h"
#include "app/runtime/AppController.h"
#include "app/runtime/SystemInfo.h"
#include "pdf/IPDFBitmap.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFDrawingContext.h"
#include "pdf/IPDFLibrary.h"
#include "pdf/IPDFOStream.h"
#include "pdf/IPDFPage.h"
#include "pdf/OStreamParams.h"
#include "pdf/PageGeometry.h"
#include "pdf/PagePlacement.h"
#include "pdf/backend/Library.h"
#include "pdf/backend/OStream.h"
#include "toolbox/error/Error.h"

#include <algorithm>
#include <cmath>

namespace {

// Metres per point: the reciprocal of 2834.65 dots per metre at 72 dpi.
constexpr double kMetresPerPoint = 0.0003527772388125518;

// Returns its own reference, which keeps the library alive for the caller's call even if
// shutdown() clears the member meanwhile.
std::shared_ptr<pdf::IPDFLibrary> requireLibrary(const std::shared_ptr<pdf::IPDFLibrary>& library)
{
    if (!library)
        throw toolbox::error::exception("The PDF library is not started.", false);
    return library;
}

// The finite test also rejects NaN and infinity, which would otherwise reach the conversion to int
// in renderPixelSize().
bool hasArea(double width, double height)
{
    return std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0;
}

// Takes the finer of the two screen axes, or 72 when system information is absent or holds no
// positive value.
double screenDpi()
{
    const sSystemInfo* info = appSystemInfo();
    const double dpi = info ? std::max(info->dpiX, info->dpiY) : 0;
    return dpi > 0 ? dpi : 72.0;
}

} // namespace

// Forwards the model's requests to the services that own it. Library and cache are looked up on
// each call, so the objects made by a restart are picked up without installing the adapter again.
struct PdfServices::ArtworkAdapter : app::model::IArtworkServices
{
    explicit ArtworkAdapter(PdfServices& services)
        : services(services)
    {
    }

    std::shared_ptr<pdf::IPDFLibrary> library() override { return services.library(); }

    std::shared_ptr<pdf::ISourceProvider> permanentSource(const std::shared_ptr<pdf::IPDFDocument>& document,
                                                          int pageIndex) override
    {
        // The local copy keeps the cache alive during the call if shutdown() runs on another
        // thread.
        const std::shared_ptr<pdf::SourceManager> cache = services.sourceManager();
        if (!cache)
            throw toolbox::error::exception("The source-file cache has been shut down.", false);
        return cache->permanentSource(document, pageIndex);
    }

    void removeSource(const std::shared_ptr<pdf::ISourceProvider>& entry) override
    {
        // Removing after shutdown is a silent no-op, because the cache has already been given up;
        // asking for a source then throws instead.
        if (const std::shared_ptr<pdf::SourceManager> cache = services.sourceManager())
            cache->remove(entry);
    }

    PdfServices& services;
};

PdfServices& PdfServices::instance()
{
    // Created on the first call, which C++ makes thread-safe, and destroyed at process exit.
    static PdfServices record;
    return record;
}

PdfServices::PdfServices()
    : m_streamer(std::make_shared<pdf::Streamer>())
    , m_imposition(std::make_shared<pdf::Imposition>())
    , m_sourceManager(std::make_shared<pdf::SourceManager>())
    , m_artwork(std::make_unique<ArtworkAdapter>(*this))
{
    // The model gets a raw pointer, so the destructor has to withdraw it before the adapter dies.
    app::model::setArtworkServices(m_artwork.get());
}

PdfServices::~PdfServices()
{
    // Only this object's own adapter is withdrawn; one installed later by someone else stays.
    if (app::model::installedArtworkServices() == m_artwork.get())
        app::model::setArtworkServices(nullptr);
    shutdown();
}

void PdfServices::initLibrary()
{
    // Initialized before the lock is taken and before it is published: getters neither wait for
    // the start nor see a half-started library, and if it throws the members are unchanged.
    auto library = std::make_shared<pdf::backend::Library>();
    library->initialize();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_library = std::move(library);
    // A start after a shutdown (tests) gets fresh services.
    if (!m_streamer)
        m_streamer = std::make_shared<pdf::Streamer>();
    if (!m_imposition)
        m_imposition = std::make_shared<pdf::Imposition>();
    if (!m_sourceManager)
        m_sourceManager = std::make_shared<pdf::SourceManager>();
}

void PdfServices::shutdown()
{
    // The members are moved into locals under the lock and released after it. A destructor that
    // calls one of the getters would otherwise deadlock on the mutex. A second shutdown finds only
    // null pointers and does nothing.
    std::shared_ptr<pdf::IPDFLibrary> library;
    std::shared_ptr<pdf::Streamer> streamer;
    std::shared_ptr<pdf::Imposition> imposition;
    std::shared_ptr<pdf::SourceManager> cache;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        streamer = std::move(m_streamer);
        m_streamer.reset();
        imposition = std::move(m_imposition);
        m_imposition.reset();
        cache = std::move(m_sourceManager);
        m_sourceManager.reset();
        library = std::move(m_library);
        m_library.reset();
    }
    // No writer or cached document may outlive the library.
    streamer.reset();
    imposition.reset();
    cache.reset();
    if (library)
        library->finalize();
}

// Null before initLibrary() and after shutdown(); code here that needs it goes through
// requireLibrary().
std::shared_ptr<pdf::IPDFLibrary> PdfServices::library() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_library;
}

std::shared_ptr<pdf::SourceManager> PdfServices::sourceManager() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sourceManager;
}

std::shared_ptr<pdf::Streamer> PdfServices::streamer() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_streamer;
}

std::shared_ptr<pdf::Imposition> PdfServices::imposition() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_imposition;
}

std::shared_ptr<pdf::IPDFBitmap> PdfServices::drawPage(const std::shared_ptr<pdf::IPDFPage>& page, bool alpha,
                                                       const pdf::SizeTemplate<int>& pixelSize,
                                                       pdf::ePageBoxType boxType)
{
    // `box` is the box as stored in the page and `shown` the box after the page's rotation. The
    // matrix starts from the first, while output size and scale follow the second.
    const pdf::RectTemplate<double> box = page->getBox(boxType);
    const pdf::RectTemplate<double> shown = pdf::rotatedPageBox(*page, boxType);
    const bool scaled = pixelSize.width != 0 && pixelSize.height != 0;
    // Without a size, one point is one pixel.
    const pdf::SizeTemplate<int> size =
        scaled ? pixelSize
               : pdf::SizeTemplate<int>{int(std::ceil(shown.width())), int(std::ceil(shown.top - shown.bottom))};

    std::shared_ptr<pdf::IPDFDrawingContext> context = requireLibrary(library())->createDrawingContext(size, alpha);
    context->clear({255, 255, 255, 0});
    // The order matters: the box corner moves to the origin, the rotation is applied using the
    // unrotated size, and only then is the upright result scaled to pixels.
    pdf::Transform2D matrix = pdf::Transform2D::translation(-box.left, -box.bottom);
    if (const int rotation = page->getRotation())
        pdf::applyPageRotation(matrix, rotation, box.width(), box.top - box.bottom);
    // Each axis has its own factor, so the page fills the bitmap exactly even where rounding the
    // pixel size changed the proportions slightly.
    if (scaled)
        matrix = matrix.then(pdf::Transform2D::scaling(pixelSize.width / shown.width(),
                                                       pixelSize.height / (shown.top - shown.bottom)));
    context->drawPage(page, matrix);
    return context->getBitmap();
}

QSize PdfServices::renderPixelSize(const std::shared_ptr<pdf::IPDFPage>& page, pdf::ePageBoxType boxType,
                                   int minPixels, int maxPixels, double dpi)
{
    const pdf::RectTemplate<double> box = pdf::rotatedPageBox(*page, boxType);
    const double w = dpi / 72.0 * box.width();
    const double h = dpi / 72.0 * (box.top - box.bottom);
    // The default QSize counts as empty, which renderPage() turns into a null image.
    if (!hasArea(w, h))
        return {};
    // Both factors are measured on the size before scaling and apply to both sides, which keeps
    // the proportions. At 72 dpi with limits 200 and 1000, a 100 x 150 point page doubles to 200 x
    // 300, and a 2000 x 4000 one shrinks to 500 x 1000.
    const double up = std::min(w, h) < minPixels ? minPixels / std::min(w, h) : 1.0;
    const double down = std::max(w, h) > maxPixels ? maxPixels / std::max(w, h) : 1.0;
    double width = w * up * down;
    double height = h * up * down;
    // Beyond what an image can hold, both sides shrink alike.
    const double longest = std::max(width, height);
    if (longest > maxImageSide) {
        width *= maxImageSide / longest;
        height *= maxImageSide / longest;
    }
    // Adding 0.5 rounds to the nearest pixel, and a very thin side still gets one pixel.
    return {std::max(1, int(width + 0.5)), std::max(1, int(height + 0.5))};
}

QImage PdfServices::renderPage(const std::shared_ptr<pdf::IPDFPage>& page, bool alpha, pdf::ePageBoxType boxType,
                               double dpi)
{
    const std::shared_ptr<Strategy> strategy = appStrategy();
    return renderPage(page, alpha, boxType, dpi, *strategy);
}

QImage PdfServices::renderPage(const std::shared_ptr<pdf::IPDFPage>& page, bool alpha, pdf::ePageBoxType boxType,
                               double dpi, const Strategy& strategy)
{
    // Zero or a negative value asks for the screen's resolution.
    if (dpi <= 0)
        dpi = screenDpi();
    const QSize size = renderPixelSize(page, boxType, strategy.previewMinPixels, strategy.previewMaxPixels, dpi);
    if (size.isEmpty())
        return QImage();
    // The deep copy gives the image its own pixels, since the bitmap from drawPage() is a
    // temporary released at the end of this statement.
    QImage image = drawPage(page, alpha, {size.width(), size.height()}, boxType)->getImage().copy();
    const pdf::RectTemplate<double> box = pdf::rotatedPageBox(*page, boxType);
    // The density comes from the final pixel count, as the limits may have changed the requested
    // dpi. A box 72 points wide drawn 144 pixels wide gets 5669 dots per metre, about 144 dpi.
    image.setDotsPerMeterX(int(image.width() / (box.width() * kMetresPerPoint)));
    image.setDotsPerMeterY(int(image.height() / ((box.top - box.bottom) * kMetresPerPoint)));
    return image;
}

std::shared_ptr<pdf::IPDFDocument> PdfServices::pdfFromJpeg(const QByteArray& jpegBytes, const QByteArray& iccProfile,
                                                            const QSizeF& sizeInPoints)
{
    // addJPEG() is called on the backend's own stream class, hence the cast; it yields null for
    // another kind of writer.
    const auto writer =
        std::dynamic_pointer_cast<pdf::backend::OStream>(requireLibrary(library())->createOStream("MEMORY"));
    if (!writer)
        throw toolbox::error::exception("The PDF library's writer can not embed JPEG images.", false);
    const double w = sizeInPoints.width();
    const double h = sizeInPoints.height();
    writer->beginPage({0, 0, w, h}, pdf::eRotation::Rotate0);
    pdf::backend::OStreamBitmapStreamParams params;
    params.jpegData = jpegBytes;
    params.iccProfile = iccProfile;
    // Maps the image's unit square onto the whole page: (0, 0) stays at the origin and (1, 1)
    // lands on (w, h).
    params.transform = {w, 0, 0, h, 0, 0};
    params.name = "JPEG image";
    writer->addJPEG(params);
    writer->endPage();
    return writer->finalizeAndReturnDocument();
}

std::shared_ptr<pdf::IPDFDocument> PdfServices::pdfFromImage(const QImage& image, const QSizeF& sizeInPoints)
{
    // One library reference serves both the writer and the bitmap, so they come from the same
    // library even if a restart happens in between.
    const std::shared_ptr<pdf::IPDFLibrary> lib = requireLibrary(library());
    const std::shared_ptr<pdf::IPDFOStream> writer = lib->createOStream("MEMORY");
    const double w = sizeInPoints.width();
    const double h = sizeInPoints.height();
    writer->beginPage({0, 0, w, h}, pdf::eRotation::Rotate0);
    pdf::OStreamBitmapParams params;
    // For example, an image 200 pixels wide on a page 100 points wide gets half a point per pixel.
    params.bitmap = lib->createBitmap(image);
    // The writer maps the image's unit square: each pixel becomes w / width by h / height points.
    params.transform = pdf::Transform2D::scaling(w, h);
    writer->addBitmap(params);
    writer->endPage();
    return writer->finalizeAndReturnDocument();
}
