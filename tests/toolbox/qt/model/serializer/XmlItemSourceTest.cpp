#include "toolbox/qt/model/serializer/ItemSource.h"

#include "SerializerTestSupport.h"
#include "support/TestSupport.h"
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

// A long list meets the element limit and the model hook whether it is written from an item
// source or read through a list reader: their items are elements like any other.
TEST(XmlItemSource, ItemsWrittenFromASourceAndReadThroughAListReaderMeetTheLimits)
{
    class Watching : public Xml
    {
    public:
        using Xml::Xml;
        QStringList seen;

    protected:
        void countModel(const QString& modelType, bool writing) override
        {
            seen << (writing ? "w:" : "r:") + modelType;
        }
    };
    Xml::registerListReader("limitstest::Owner", "rows", [] {
        auto count = std::make_shared<int>(0);
        return Xml::ListReader{[count](const QVariantMap&) { ++*count; }, [count] { return QVariant(*count); }};
    });
    QVariantList rows;
    for (int i = 0; i < 3; ++i)
        rows << QVariantMap{{"model_type", "R"}, {"v", i}};
    const auto source = std::make_shared<CountedItems>(rows);
    const QVariantMap map{
        {"o", QVariantMap{{"model_type", "limitstest::Owner"}, {"rows", QVariant::fromValue<ItemSourcePtr>(source)}}}};
    const qint64 elements = 1 + 1 + 1 + 3 + 3;  // document, o, rows, the items and their leaves
    const QByteArray text = written(map);

    for (const qint64 limit : {elements, elements - 1}) {
        SCOPED_TRACE(limit);
        const bool fits = limit == elements;
        Watching xml(makeHandler());
        xml.setElementLimit(limit);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const std::string saveError = testsupport::errorOf([&] { xml.serialize(map, &out); });
        EXPECT_EQ(saveError, fits ? "no error"
                                  : "The document can not be saved: it holds more than 8 elements, more than can be read.");
        EXPECT_EQ(out.data(), fits ? text : QByteArray());

        xml.seen.clear();
        QVariantMap back;
        const std::string readError = testsupport::errorOf([&] { back = deserializeBytes(xml, text); });
        EXPECT_EQ(readError, fits ? "no error" : "The document can not be read: it holds more than 8 elements.");
        if (fits) {
            EXPECT_EQ(back.value("o").toMap().value("rows"), QVariant(3));
            EXPECT_EQ(xml.seen, (QStringList{"r:R", "r:R", "r:R", "r:limitstest::Owner"}));
        }
    }
}
