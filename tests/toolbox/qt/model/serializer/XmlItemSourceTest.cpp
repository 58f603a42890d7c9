#include "toolbox/qt/model/serializer/ItemSource.h"

#include "SerializerTestSupport.h"
#include "toolbox/qt/model/serializer/Binary.h"
#include "toolbox/qt/model/serializer/Xml.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <thread>

using namespace toolbox::qt::model::serializer;
using namespace serializertest;

namespace {

// Items made on request, counting the requests.
class CountedItems : public ItemSource
{
public:
    explicit CountedItems(QVariantList items)
        : items(std::move(items))
    {
    }
    int count() const override { return items.size(); }
    QVariantMap item(int index) const override
    {
        ++asked;
        return items.at(index).toMap();
    }

    QVariantList items;
    mutable int asked = 0;
};

QByteArray written(const QVariantMap& map)
{
    Xml xml(makeHandler());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    xml.serialize(map, &buffer);
    return buffer.data();
}

} // namespace

TEST(XmlItemSource, IsWrittenAsTheListItStandsFor)
{
    const QVariantList items = {
        QVariantMap{{"model_type", "A"}, {"v", 1}},
        QVariantMap{{"model_type", "B"}, {"l", QVariantList{QVariantMap{{"model_type", "C"}}}}},
        QVariantMap{},
    };
    for (const QVariantList& list : {items, QVariantList()}) {
        SCOPED_TRACE(list.size());
        auto source = std::make_shared<CountedItems>(list);
        const QVariantMap asSource{{"m", QVariantMap{{"model_type", "M"}, {"items", QVariant::fromValue<ItemSourcePtr>(source)}}}};
        const QVariantMap asList{{"m", QVariantMap{{"model_type", "M"}, {"items", list}}}};
        EXPECT_EQ(written(asSource), written(asList));
        EXPECT_EQ(source->asked, list.size());
    }
    EXPECT_TRUE(Xml(makeHandler()).writesItemSources());
    EXPECT_FALSE(Binary(makeHandler()).writesItemSources());
}

TEST(XmlItemSource, ScopesNestPerThread)
{
    EXPECT_FALSE(ItemSourceScope::active());
    {
        ItemSourceScope outer;
        {
            ItemSourceScope inner;
            EXPECT_TRUE(ItemSourceScope::active());
        }
        EXPECT_TRUE(ItemSourceScope::active());
        bool elsewhere = true;
        std::thread([&] { elsewhere = ItemSourceScope::active(); }).join();
        EXPECT_FALSE(elsewhere);
    }
    EXPECT_FALSE(ItemSourceScope::active());
}
