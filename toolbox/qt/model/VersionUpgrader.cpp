/*
 * Rewrites one document map, level by level, under new key names. updateMap looks up the renames
 * for its path, passes values through convertData and calls itself for submaps under mapped keys.
 * Both methods are virtual, so an override of updateMap also runs for each of those submaps and
 * must look at the path to know its level.
 */
#include "toolbox/qt/model/VersionUpgrader.h"

namespace toolbox::qt::model {

VersionUpgrader::VersionUpgrader(int sourceVersion, int targetVersion)
    : sourceVersion(sourceVersion)
    , targetVersion(targetVersion)
{
}

VersionUpgrader::~VersionUpgrader() = default;

void VersionUpgrader::convertData(const QString& /*oldKey*/, const QVariant& value,
                                  const QString& /*newKey*/, QVariant& out,
                                  const QString& /*path*/)
{
    // Ignores what out already holds, so when keys "a" and "b" both map to "x", the value of "b",
    // visited later, remains.
    out = value;
}

void VersionUpgrader::updateMap(const QVariantMap& src, QVariantMap& dst, const QString& path)
{
    const auto layerIt = layeredMapper.constFind(path);
    if (layerIt == layeredMapper.constEnd() && !pushUnmappedKeys)
        return;
    const QMap<QString, QString> layer =
        layerIt == layeredMapper.constEnd() ? QMap<QString, QString>() : layerIt.value();

    for (auto it = src.constBegin(); it != src.constEnd(); ++it) {
        const QString& key = it.key();
        const QVariant& value = it.value();
        const auto mapping = layer.constFind(key);
        if (mapping == layer.constEnd()) {
            if (!pushUnmappedKeys)
                continue;
            // A submap under an unmapped key is not descended into, even if a layer exists for its
            // path. To have its keys renamed, map the key, to itself if need be.
            QVariant out;
            convertData(key, value, key, out, path);
            dst.insert(key, out);
            continue;
        }

        const QString& newKey = mapping.value();
        if (value.userType() == QMetaType::QVariantMap) {
            QVariantMap submap;
            // The path grows by the new name: if "Root" maps "doc" to "root", the layer for that
            // submap must be stored under "Root.root".
            updateMap(value.toMap(), submap, path + QLatin1Char('.') + newKey);
            // Unlike plain values, a submap replaces whatever the output held under this key. It
            // is stored even when it came out empty.
            dst.insert(newKey, submap);
        } else {
            QVariant out = dst.value(newKey);
            convertData(key, value, newKey, out, path);
            dst.insert(newKey, out);
        }
    }
}

bool VersionUpgrader::getPushUnmappedKeys() const
{
    return pushUnmappedKeys;
}

void VersionUpgrader::setPushUnmappedKeys(bool push)
{
    pushUnmappedKeys = push;
}

// Gives the live table, so renames added here apply from the next updateMap call.
VersionUpgrader::layered_mapper_t& VersionUpgrader::getLayeredMapper()
{
    return layeredMapper;
}

const VersionUpgrader::layered_mapper_t& VersionUpgrader::getLayeredMapper() const
{
    return layeredMapper;
}

int VersionUpgrader::getSourceVersion() const
{
    return sourceVersion;
}

int VersionUpgrader::getTargetVersion() const
{
    return targetVersion;
}

} // namespace toolbox::qt::model
