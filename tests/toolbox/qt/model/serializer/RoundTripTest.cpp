#include "toolbox/qt/model/serializer/Binary.h"
#include "toolbox/qt/model/serializer/Xml.h"

#include "SerializerTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QUrl>
#include <QUuid>

#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace toolbox::qt::model::serializer;
using namespace serializertest;

namespace {

struct Format
{
    const char* name;
    std::function<std::unique_ptr<ISerializer>(toolbox::qt::model::VersionHandlerPtr)> make;
};

const std::vector<Format>& formats()
{
    static const std::vector<Format> all = {
        {"xml", [](auto handler) { return std::make_unique<Xml>(handler); }},
        {"binary", [](auto handler) { return std::make_unique<Binary>(handler); }},
    };
    return all;
}

QByteArray allBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    return bytes;
}

} // namespace

TEST(Serializers, EveryLeafTypeRoundTrips)
{
    registerTestTypes();
    const std::vector<std::pair<const char*, QVariant>> leaves = {
        {"int", 0},
        {"negative int", -7},
        {"int max", std::numeric_limits<int>::max()},
        {"uint", 4000000000u},
        {"long long", qlonglong(-9007199254740993LL)},
        {"unsigned long long", std::numeric_limits<qulonglong>::max()},
        {"double", 0.1},
        {"tiny double", -2.5e-300},
        {"whole double", 3.0},
        {"float", 0.1f},
        {"true", true},
        {"false", false},
        {"empty text", QString("")},
        {"text", QString::fromUtf8("Ä <b> & \"c\" 'd' \t\n\r 😀")},
        {"text 'null'", QString("null")},
        {"bytes", allBytes()},
        {"no bytes", QByteArray("")},
        {"enumeration", QVariant::fromValue(Symbology::Code128)},
        {"date", QDate(2025, 3, 1)},
        {"time", QTime(23, 59, 58, 123)},
        {"date and time", QDateTime(QDate(2025, 1, 30), QTime(12, 0, 1, 5), Qt::UTC)},
        {"url", QUrl(QString::fromUtf8("https://example.org/a b?ü=1"))},
        {"uuid", QUuid("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}")},
        {"absent", QVariant()},
    };
    for (const auto& format : formats()) {
        for (const auto& [name, value] : leaves) {
            SCOPED_TRACE(std::string(format.name) + ": " + name);
            auto serializer = format.make(makeHandler());
            const QVariantMap root{{"model_type", "test::Root"},
                                   {"v", value},
                                   {"items", QVariantList{QVariantMap{{"model_type", "test::Item"}, {"v", value}}}}};
            const QVariantMap back = roundTrip(*serializer, documentMap(root)).value("root").toMap();
            for (const QVariant& read : {back.value("v"), back.value("items").toList().value(0).toMap().value("v")}) {
                EXPECT_EQ(read.userType(), value.userType()) << read.typeName();
                EXPECT_EQ(read, value) << read.toString().toStdString();
            }
            EXPECT_EQ(back.value("model_type"), QVariant("test::Root"));
        }
    }
}

TEST(Serializers, NullHandlerIsRefused)
{
    for (const auto& format : formats()) {
        SCOPED_TRACE(format.name);
        try {
            format.make(nullptr);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "VersionHandler can not be null.");
        }
    }
}

namespace {

class MarkUpgrader : public toolbox::qt::model::VersionUpgrader
{
public:
    MarkUpgrader(int from, int to)
        : VersionUpgrader(from, to)
    {
        setPushUnmappedKeys(true);
    }
    void updateMap(const QVariantMap& src, QVariantMap& dst, const QString& path) override
    {
        VersionUpgrader::updateMap(src, dst, path);
        dst.insert("upgraded", true);
        dst.insert("version", getTargetVersion());
    }
};

} // namespace

TEST(Serializers, LoadUpgradesWhatWasRead)
{
    for (const auto& format : formats()) {
        SCOPED_TRACE(format.name);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        format.make(makeHandler(3))->save(documentMap({{"a", 1}}, 3), &buffer);

        buffer.seek(0);
        auto upgrading = format.make(std::make_shared<Handler>(
            7, Handler::upgraders_list_t{std::make_shared<MarkUpgrader>(3, 7)}));
        const QVariantMap map = upgrading->load(&buffer);
        EXPECT_TRUE(map.value("upgraded").toBool());
        EXPECT_EQ(map.value("version").toInt(), 7);
        EXPECT_EQ(map.value("root").toMap().value("a"), QVariant(1));

        buffer.seek(0);
        auto noChain = format.make(std::make_shared<Handler>(7));
        try {
            noChain->load(&buffer);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(),
                         "There is no converter available for the required outdated preset format 3.");
        }
    }
}
