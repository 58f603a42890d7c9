#pragma once

#include <QMetaType>
#include <QVariantMap>

#include <memory>

namespace toolbox::qt::model::serializer {

// A list of models that the writer asks for one item at a time, so a long list is never held as
// maps all at once. A model may put one (as ItemSourcePtr) in its map in place of a QVariantList
// of maps, but only while an ItemSourceScope lives on its thread: then the map goes straight to a
// serializer that writes such lists (ISerializer::writesItemSources). Each item is the map the
// list's entry would hold.
class ItemSource
{
public:
    virtual ~ItemSource();
    virtual int count() const = 0;
    virtual QVariantMap item(int index) const = 0;
};

using ItemSourcePtr = std::shared_ptr<const ItemSource>;

// Marks the building of a map for a serializer that writes item sources. Nests; per thread.
class ItemSourceScope
{
public:
    ItemSourceScope();
    ~ItemSourceScope();
    ItemSourceScope(const ItemSourceScope&) = delete;
    ItemSourceScope& operator=(const ItemSourceScope&) = delete;

    // Whether a scope lives on this thread.
    static bool active();
};

} // namespace toolbox::qt::model::serializer

Q_DECLARE_METATYPE(toolbox::qt::model::serializer::ItemSourcePtr)
