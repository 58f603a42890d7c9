#pragma once

#include "toolbox/qt/model/serializer/ISerializer.h"

namespace toolbox::qt::model::serializer {

// The older data-stream form: the whole map as Qt streams a QVariantMap (stream version
// Qt 5.15, big-endian); leaves of user types go by type name through their registered stream
// operators.
class Binary : public ISerializer
{
public:
    // Deepest nesting of maps and lists read or written, the top map counting as 1.
    static constexpr int maxNestingDepth = 256;

    explicit Binary(VersionHandlerPtr handler);

    // A stream that ends early, holds an unknown type or a leaf outside modelLeafTypes()
    // (toolbox/qt/BoundedVariantReader.h) gives an empty map. Throws
    // toolbox::error::exception (not fatal) when maps, lists and variants holding variants nest
    // deeper than maxNestingDepth. Exceptions of registered stream operators pass through.
    QVariantMap deserialize(QIODevice* device) override;
    // Throws toolbox::error::exception, before writing anything, for a leaf the reader would
    // refuse (a type outside modelLeafTypes() or without stream operators, a date and time in a
    // time zone this system does not know) or nesting deeper than maxNestingDepth, and after a
    // failed write.
    void serialize(const QVariantMap& map, QIODevice* device) override;
};

} // namespace toolbox::qt::model::serializer
