#pragma once

#include "toolbox/qt/model/VersionUpgrader.h"

#include <QVariantMap>

#include <memory>
#include <vector>

namespace toolbox::qt::model {

// Knows the format version of stored document maps and upgrades old maps to the version the
// program writes, through a chain of upgraders. A subclass that overrides the virtual
// upgradeMap adds `using VersionHandler::upgradeMap;` to keep the in-place form visible.
class VersionHandler
{
public:
    using upgraders_list_t = std::vector<VersionUpgraderPtr>;

    // Keeps a copy of the list, in the order given (the order settles ties in the chain search).
    explicit VersionHandler(upgraders_list_t upgraders = {});

    // `map` upgraded from version `from` to version `to` by the chain of getUpgraderChain: each
    // step's updateMap writes into a fresh map starting at path "Root". An empty chain gives an
    // empty map. Throws what the chain search and the upgraders throw; `map` is never touched.
    virtual QVariantMap upgradeMap(const QVariantMap& map, int from, int to);

    virtual ~VersionHandler();

    // The version stored in a read map.
    virtual int documentVersion(const QVariantMap& map) const = 0;
    // The version the program writes.
    virtual int currentVersion() const = 0;

    // The upgraders that lead from `from` to `to`, in the order they apply. An upgrader from
    // `from` straight to `to` is the whole chain; otherwise the chain is built backwards from
    // `to`, each step taking the upgrader into the current version with the lowest source that
    // is still at least `from` (the later one in the list on a tie). Every step goes strictly
    // down, so the search ends. Empty when from == to and no direct upgrader exists.
    // Throws std::runtime_error "There is no converter available for the required outdated
    // preset format <from>." when no chain exists (a `from` above `to` included).
    upgraders_list_t getUpgraderChain(int from, int to) const;

    // In-place upgrade used by loading: when the map's documentVersion differs from
    // currentVersion the map is replaced by its upgrade, else it is left as it is. On an
    // exception the map is unchanged.
    void upgradeMap(QVariantMap& map);

    const upgraders_list_t& upgraders() const;

private:
    upgraders_list_t upgraderList;
};

using VersionHandlerPtr = std::shared_ptr<VersionHandler>;

} // namespace toolbox::qt::model
