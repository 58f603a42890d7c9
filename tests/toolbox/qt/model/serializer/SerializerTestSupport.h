#pragma once

#include "toolbox/qt/model/VersionHandler.h"
#include "toolbox/qt/model/serializer/ISerializer.h"

#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace serializertest {

// A value type of the kind models hold: an enumeration known to the type system by name.
class Symbology
{
    Q_GADGET
public:
    enum eType { Code39, Code128, QRCode };
    Q_ENUM(eType)
};

// Version from the map's "version" (0 when absent); an optional hook runs on each upgrade.
class Handler : public toolbox::qt::model::VersionHandler
{
public:
    explicit Handler(int current = 7, upgraders_list_t upgraders = {});

    int documentVersion(const QVariantMap& map) const override;
    int currentVersion() const override;

private:
    int current;
};

std::shared_ptr<Handler> makeHandler(int current = 7);

// Registers the test's value types with the type system (once).
void registerTestTypes();

// The document map {root, type, version} around a root model map.
QVariantMap documentMap(const QVariantMap& root, int version = 7);

// What `serializer` saves of `map`.
QByteArray saveToBytes(toolbox::qt::model::serializer::ISerializer& serializer, const QVariantMap& map);
// What `serializer` deserializes (no upgrade) from `bytes`.
QVariantMap deserializeBytes(toolbox::qt::model::serializer::ISerializer& serializer, const QByteArray& bytes);
// Saves `map` and loads it back (with the upgrade) through `serializer`.
QVariantMap roundTrip(toolbox::qt::model::serializer::ISerializer& serializer, const QVariantMap& map);

} // namespace serializertest
