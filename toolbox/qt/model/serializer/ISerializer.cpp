/*
 * Wraps the subclass's deserialize and serialize in shared load and save steps. Loading reads the
 * map, repairs its texts, refuses what stays unstorable and only then upgrades the map in place.
 * The count and first path of the repairs stay until the next load, for storableIssue() to report.
 */
#include "toolbox/qt/model/serializer/ISerializer.h"

#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/StorableText.h"

#include <stdexcept>
#include <utility>

namespace toolbox::qt::model::serializer {

ISerializer::ISerializer(VersionHandlerPtr handler)
    : handler(std::move(handler))
{
    if (!this->handler)
        throw std::runtime_error("VersionHandler can not be null.");
}

ISerializer::~ISerializer() = default;

QVariantMap ISerializer::load(QIODevice* device)
{
    madeStorable = 0;
    firstMadeStorable.clear();
    QVariantMap map = deserialize(device);
    QVariant whole(map);
    // The variant shares its data with map, so letting go of map first spares a copy when texts
    // are changed.
    map.clear();
    QString first;
    const int changed = toolbox::qt::makeStorableDeep(whole, first);
    // With three changes and first "a.b", the calls pass "a.b", "" and "": the count reaches 3 and
    // "a.b" is kept.
    for (int i = 0; i < changed; ++i)
        noteMadeStorable(i == 0 ? first : QString());
    map = whole.toMap();
    whole.clear();
    if (!toolbox::qt::isStorableDeep(map, false)) {
        throw toolbox::error::exception(
            "The document holds a value whose text a project file cannot store.", false);
    }
    if (madeStorable > 0)
        TOOLBOX_LOG_WARNING << storableIssue();
    handler->upgradeMap(map);
    return map;
}

void ISerializer::noteMadeStorable(const QString& path)
{
    if (madeStorable++ == 0 || firstMadeStorable.isEmpty())
        firstMadeStorable = path;
}

QString ISerializer::storableIssue() const
{
    if (madeStorable == 0)
        return QString();
    const QString first = firstMadeStorable.isEmpty() ? QString() : QStringLiteral(", first '%1'").arg(firstMadeStorable);
    // The path goes in last, so a "%1" inside it is not taken for a marker.
    return QStringLiteral("%1 text(s) held characters a project cannot store%2: vertical tabs and form feeds became "
                          "line breaks and the others were removed.")
        .arg(madeStorable)
        .arg(first);
}

void ISerializer::save(const QVariantMap& map, QIODevice* device)
{
    serialize(map, device);
}

bool ISerializer::writesItemSources() const
{
    return false;
}

const VersionHandlerPtr& ISerializer::versionHandler() const
{
    return handler;
}

} // namespace toolbox::qt::model::serializer
