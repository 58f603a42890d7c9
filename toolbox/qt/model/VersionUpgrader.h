#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace toolbox::qt::model {

// One step that turns document maps of the source version into maps of the target version.
//
// A map path names one level of the document map: "Root" for the top level, then the parent's
// path, "." and the new key of the submap, e.g. "Root.root". The layered mapper renames keys per
// path; subclasses override updateMap (call the base first, then edit the output) or convertData.
// Exceptions thrown by either pass out of the handler's upgrade unchanged.
class VersionUpgrader
{
public:
    // per map path: old key -> new key
    using layered_mapper_t = QMap<QString, QMap<QString, QString>>;

    VersionUpgrader(int sourceVersion, int targetVersion);

    // The value to store under newKey. On entry `out` holds what the output map already has
    // under newKey (invalid when nothing), so several old keys can merge into one. The base
    // copies `value`.
    virtual void convertData(const QString& oldKey, const QVariant& value, const QString& newKey,
                             QVariant& out, const QString& path);

    virtual ~VersionUpgrader();

    // Writes the upgraded form of one map level of `src` into `dst`. Keys are visited in
    // ascending order; without a layer for `path` the level is copied only when unmapped keys
    // are pushed, else `dst` stays as it is.
    virtual void updateMap(const QVariantMap& src, QVariantMap& dst, const QString& path);

    // Whether keys without a mapping in their layer are copied under their own name (true) or
    // dropped (false, the default). Such values are copied whole, submaps included.
    bool getPushUnmappedKeys() const;
    void setPushUnmappedKeys(bool push);

    layered_mapper_t& getLayeredMapper();
    const layered_mapper_t& getLayeredMapper() const;

    int getSourceVersion() const;
    int getTargetVersion() const;

private:
    bool pushUnmappedKeys = false;
    int sourceVersion;
    int targetVersion;
    layered_mapper_t layeredMapper;
};

using VersionUpgraderPtr = std::shared_ptr<VersionUpgrader>;

} // namespace toolbox::qt::model
