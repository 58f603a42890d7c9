#include "toolbox/MetaTypes.h"
#include "toolbox/paper/MultiUnit.h"
#include "toolbox/qt/model/serializer/Binary.h"
#include "toolbox/qt/model/serializer/Xml.h"

#include "SerializerTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>

#include <stdexcept>
#include <string>
#include <vector>

using namespace toolbox::qt::model::serializer;
using toolbox::paper::multi_t;
using toolbox::paper::universal_t;
namespace units = toolbox::physical::units;

namespace {

class Lengths : public ::testing::Test
{
protected:
    void SetUp() override { toolbox::registerMetaTypes(); }
};

multi_t multi(std::initializer_list<std::pair<long double, units::length>> parts)
{
    multi_t value;
    for (const auto& [number, unit] : parts)
        value.setNumber(number, unit);
    return value;
}

QByteArray saveXml(const QVariantMap& map)
{
    Xml xml(serializertest::makeHandler());
    return serializertest::saveToBytes(xml, map);
}

} // namespace

TEST_F(Lengths, RoundTripThroughBothSerializers)
{
    const std::vector<std::pair<const char*, QVariant>> leaves = {
        {"millimetres", QVariant::fromValue(universal_t(51.9918L, units::millimeters))},
        {"zero points", QVariant::fromValue(universal_t(0, units::points))},
        {"inches", QVariant::fromValue(universal_t(8.5L, units::inches))},
        {"empty length", QVariant::fromValue(universal_t())},
        {"several units", QVariant::fromValue(multi({{10, units::millimeters}, {1, units::centimeters}}))},
        {"all units", QVariant::fromValue(multi({{72, units::points}, {25.4L, units::millimeters},
                                                 {2.54L, units::centimeters}, {1, units::inches}}))},
        {"empty multi", QVariant::fromValue(multi_t())},
    };
    for (const auto& [name, value] : leaves) {
        for (int binary = 0; binary < 2; ++binary) {
            SCOPED_TRACE(std::string(name) + (binary ? " (binary)" : " (xml)"));
            std::unique_ptr<ISerializer> serializer;
            if (binary)
                serializer = std::make_unique<Binary>(serializertest::makeHandler());
            else
                serializer = std::make_unique<Xml>(serializertest::makeHandler());
            const QVariant back = serializertest::roundTrip(*serializer, serializertest::documentMap({{"w", value}}))
                                      .value("root")
                                      .toMap()
                                      .value("w");
            EXPECT_EQ(back.userType(), value.userType()) << back.typeName();
            EXPECT_EQ(back.toString(), value.toString());
            // Both forms carry the text form, whose numbers are double with six digits.
            QVariant expected(value.toString());
            ASSERT_TRUE(expected.convert(value.userType()));
            EXPECT_EQ(back, expected);
        }
    }
}

TEST_F(Lengths, XmlWritesTypeNameAndTextForm)
{
    const QByteArray text = saveXml(
        {{"w", QVariant::fromValue(universal_t(23.7976L, units::millimeters))},
         {"m", QVariant::fromValue(multi({{10, units::millimeters}, {1, units::centimeters}}))},
         {"z", QVariant::fromValue(universal_t(0, units::points))},
         {"e", QVariant::fromValue(universal_t())}});
    for (const char* line : {R"(    <w type="toolbox::paper::universal_t" value="23.7976_mm"/>)",
                             R"(    <m type="toolbox::paper::multi_t" value="10_mm;1_cm;"/>)",
                             R"(    <z type="toolbox::paper::universal_t" value="0_pt"/>)",
                             R"(    <e type="toolbox::paper::universal_t" value="null"/>)"}) {
        EXPECT_TRUE(text.contains(line)) << line << "\nin\n" << text.constData();
    }
}

TEST_F(Lengths, TypedNullReadsAsAnEmptyLength)
{
    Xml xml(serializertest::makeHandler());
    QBuffer buffer;
    buffer.setData(R"(<document><w type="toolbox::paper::universal_t" value="null"/></document>)");
    buffer.open(QIODevice::ReadOnly);
    const QVariant w = xml.deserialize(&buffer).value("w");
    ASSERT_EQ(w.userType(), qMetaTypeId<universal_t>());
    EXPECT_TRUE(w.value<universal_t>().isEmpty());
}

TEST_F(Lengths, ParseErrorsPassThroughLoading)
{
    Xml xml(serializertest::makeHandler());
    QBuffer xmlBuffer;
    xmlBuffer.setData(R"(<document><w type="toolbox::paper::universal_t" value="12_furlong"/></document>)");
    xmlBuffer.open(QIODevice::ReadOnly);
    try {
        xml.load(&xmlBuffer);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Incorrect size units specified (furlong)");
    }

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << quint32(1) << QString("w") << quint32(QMetaType::User) << qint8(0)
            << "toolbox::paper::universal_t" << QString("12_furlong");
    }
    Binary binary(serializertest::makeHandler());
    QBuffer binaryBuffer;
    binaryBuffer.setData(bytes);
    binaryBuffer.open(QIODevice::ReadOnly);
    try {
        binary.load(&binaryBuffer);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Incorrect size units specified (furlong)");
    }
}
