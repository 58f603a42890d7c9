#include "SerializerTestSupport.h"

#include "toolbox/qt/BoundedVariantReader.h"

#include <QDataStream>
#include <QMetaType>

namespace serializertest {

Handler::Handler(int current, upgraders_list_t upgraders)
    : VersionHandler(std::move(upgraders))
    , current(current)
{
}

int Handler::documentVersion(const QVariantMap& map) const
{
    return map.value(QStringLiteral("version"), 0).toInt();
}

int Handler::currentVersion() const
{
    return current;
}

std::shared_ptr<Handler> makeHandler(int current)
{
    return std::make_shared<Handler>(current);
}

void registerTestTypes()
{
    static const bool done = [] {
        qRegisterMetaType<Symbology::eType>();
        qRegisterMetaTypeStreamOperators<Symbology::eType>();
        toolbox::qt::addModelLeafType(qMetaTypeId<Symbology::eType>());
        return true;
    }();
    (void)done;
}

QVariantMap documentMap(const QVariantMap& root, int version)
{
    return {{QStringLiteral("root"), root},
            {QStringLiteral("type"), QStringLiteral("test::Document")},
            {QStringLiteral("version"), version}};
}

QByteArray saveToBytes(toolbox::qt::model::serializer::ISerializer& serializer, const QVariantMap& map)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    serializer.save(map, &buffer);
    return buffer.data();
}

QVariantMap deserializeBytes(toolbox::qt::model::serializer::ISerializer& serializer, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return serializer.deserialize(&buffer);
}

QVariantMap roundTrip(toolbox::qt::model::serializer::ISerializer& serializer, const QVariantMap& map)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    serializer.save(map, &buffer);
    buffer.seek(0);
    return serializer.load(&buffer);
}

} // namespace serializertest
