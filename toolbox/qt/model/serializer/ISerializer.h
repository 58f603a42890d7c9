#pragma once

#include "toolbox/qt/model/VersionHandler.h"

#include <QVariantMap>

class QIODevice;

namespace toolbox::qt::model::serializer {

// Writes a document map to a device and reads it back. The map holds models as QVariantMaps
// (class name under "model_type"), submodel lists as QVariantLists of such maps and leaves as
// QVariants of registered types (invalid for an absent value).
class ISerializer
{
public:
    // Throws std::runtime_error "VersionHandler can not be null." for a null handler.
    explicit ISerializer(VersionHandlerPtr handler);

    // One whole map from the device, as stored (no upgrade). Throws on unreadable input.
    virtual QVariantMap deserialize(QIODevice* device) = 0;
    // Writes the map to the device. Throws when the map cannot be stored; the device then
    // holds nothing of it.
    virtual void serialize(const QVariantMap& map, QIODevice* device) = 0;

    virtual ~ISerializer();

    // deserialize, then the handler's in-place upgrade. Errors of either pass to the caller.
    // Texts a project file cannot hold are made storable (toolbox::qt::makeStorable) whatever
    // the form, so that what loads always saves; storableIssue() then tells, and the log warns.
    // A leaf of another type whose text is not storable makes the load fail (not fatal).
    virtual QVariantMap load(QIODevice* device);
    // serialize.
    virtual void save(const QVariantMap& map, QIODevice* device);
    // Whether serialize writes ItemSourcePtr values as lists (ItemSource.h). The base does not.
    virtual bool writesItemSources() const;

    const VersionHandlerPtr& versionHandler() const;

    // After load: one line telling how many texts were changed and where the first was; empty
    // when none was.
    QString storableIssue() const;

private:
    void noteMadeStorable(const QString& path);

    int madeStorable = 0;
    QString firstMadeStorable;
    VersionHandlerPtr handler;
};

} // namespace toolbox::qt::model::serializer
