/*
 * Keeps the one process-wide pointer to the artwork services in an atomic, so installing and
 * reading it from different threads is no data race. The pointer is borrowed: the installer must
 * keep the object alive while callers use it.
 */
#include "app/model/ArtworkServices.h"

#include "toolbox/error/Error.h"

#include <atomic>

namespace app::model {

namespace {

std::atomic<IArtworkServices*>& installed()
{
    static std::atomic<IArtworkServices*> services{nullptr};
    return services;
}

} // namespace

void setArtworkServices(IArtworkServices* services)
{
    installed().store(services);
}

IArtworkServices* installedArtworkServices()
{
    return installed().load();
}

IArtworkServices& artworkServices()
{
    IArtworkServices* services = installed().load();
    if (!services)
        throw toolbox::error::exception("The PDF services are not available.", false);
    return *services;
}

} // namespace app::model
