/*
 * Brings a stored document map up to the current version by running it through a chain of
 * upgraders. The in-place upgradeMap compares the versions reported by the subclass and calls the
 * three-argument form, which asks getUpgraderChain for the steps and feeds each one's output to
 * the next.
 */
#include "toolbox/qt/model/VersionHandler.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace toolbox::qt::model {

VersionHandler::VersionHandler(upgraders_list_t upgraders)
    : upgraderList(std::move(upgraders))
{
}

VersionHandler::~VersionHandler() = default;

QVariantMap VersionHandler::upgradeMap(const QVariantMap& map, int from, int to)
{
    QVariantMap working = map;
    QVariantMap result;
    for (const auto& upgrader : getUpgraderChain(from, to)) {
        // working shares the previous step's data, and clearing result detaches it, so the input
        // of this step stays intact.
        result.clear();
        upgrader->updateMap(working, result, QStringLiteral("Root"));
        working = result;
    }
    return result;
}

VersionHandler::upgraders_list_t VersionHandler::getUpgraderChain(int from, int to) const
{
    for (const auto& upgrader : upgraderList) {
        if (upgrader && upgrader->getSourceVersion() == from && upgrader->getTargetVersion() == to)
            return {upgrader};
    }

    // Sources are kept within [from, current): a step below `from` could never lead back up,
    // and a step that does not go down could repeat for ever.
    upgraders_list_t chain;
    // Going from 1 to 5 with upgraders 1 to 2, 2 to 5 and 3 to 5, the search starts at 5, prefers
    // source 2 over 3, then takes 1 to 2.
    int current = to;
    while (current != from) {
        VersionUpgraderPtr best;
        for (const auto& upgrader : upgraderList) {
            if (!upgrader || upgrader->getTargetVersion() != current)
                continue;
            const int source = upgrader->getSourceVersion();
            if (source < from || source >= current)
                continue;
            if (!best || source <= best->getSourceVersion())
                best = upgrader;
        }
        if (!best) {
            throw std::runtime_error(
                "There is no converter available for the required outdated preset format "
                + std::to_string(from) + ".");
        }
        // Steps are found last one first, so each goes to the front to give the order of use.
        chain.insert(chain.begin(), best);
        current = best->getSourceVersion();
    }
    return chain;
}

void VersionHandler::upgradeMap(QVariantMap& map)
{
    const int from = documentVersion(map);
    const int to = currentVersion();
    // Needed because an empty chain yields an empty map, which would otherwise replace a map that
    // is already current.
    if (from == to)
        return;
    map = upgradeMap(static_cast<const QVariantMap&>(map), from, to);
}

const VersionHandler::upgraders_list_t& VersionHandler::upgraders() const
{
    return upgraderList;
}

} // namespace toolbox::qt::model
