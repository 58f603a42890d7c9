#include "toolbox/qt/model/serializer/ISerializer.h"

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
    QVariantMap map = deserialize(device);
    handler->upgradeMap(map);
    return map;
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
