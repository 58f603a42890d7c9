#pragma once

#include <memory>

namespace pdf {
class IPDFDocument;
class IPDFLibrary;
class ISourceProvider;
} // namespace pdf

namespace app::model {

// What the document model needs of the PDF services record and its source-file cache, which
// live above the model library (they hold the page streamer, which evaluates models). The
// record installs itself here when it is made; tests install their own.
class IArtworkServices
{
public:
    virtual ~IArtworkServices() = default;

    // Null before the PDF library is started.
    virtual std::shared_ptr<pdf::IPDFLibrary> library() = 0;
    // The cache's permanent entry for one page of an artwork document.
    virtual std::shared_ptr<pdf::ISourceProvider> permanentSource(const std::shared_ptr<pdf::IPDFDocument>& document,
                                                                  int pageIndex) = 0;
    // Drops the entry from the cache (an empty pointer is ignored).
    virtual void removeSource(const std::shared_ptr<pdf::ISourceProvider>& entry) = 0;
};

// Installs (or with null, removes) the services; not owned. Safe from any thread.
void setArtworkServices(IArtworkServices* services);
// Throws toolbox::error::exception when none is installed.
IArtworkServices& artworkServices();
// Null when none is installed.
IArtworkServices* installedArtworkServices();

} // namespace app::model
