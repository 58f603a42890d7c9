/*
 * Saves colours inside a document map through the Xml and the Binary serializer and checks that
 * equal, valid colours come back. Each test wraps its value in a small document whose version the
 * handler below reads, writes it to bytes in memory and loads it from there. The Xml tests also
 * fix the text form: the value attribute holds what Color::asQString gives, and a damaged value
 * comes back as the string it was.
 */
#include "pdf/Color.h"
#include "pdf/ColorUtility.h"
#include "pdf/PdfMetaTypes.h"
#include "pdf/Stream.h"
#include "toolbox/qt/model/VersionHandler.h"
#include "toolbox/qt/model/serializer/Binary.h"
#include "toolbox/qt/model/serializer/Xml.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace toolbox::qt::model::serializer;
using pdf::ColorPtr;
using pdf::ColorUtility;

namespace {

// documentMap writes version 1 and currentVersion answers 1, so the two agree; a map without the
// key counts as version 0.
class Handler : public toolbox::qt::model::VersionHandler
{
public:
    int documentVersion(const QVariantMap& map) const override { return map.value("version", 0).toInt(); }
    int currentVersion() const override { return 1; }
};

class ColorSerialization : public ::testing::Test
{
protected:
    // Runs once, before the first test. A variant of a user type is stored under its type name, so
    // the name has to be registered before anything is loaded.
    static void SetUpTestSuite() { pdf::registerMetaTypes(); }
};

QVariantMap documentMap(const QVariantMap& root)
{
    return {{"root", root}, {"type", "test::Document"}, {"version", 1}};
}

QByteArray save(ISerializer& serializer, const QVariantMap& map)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    serializer.save(map, &buffer);
    return buffer.data();
}

QVariantMap load(ISerializer& serializer, const QByteArray& bytes)
{
    QBuffer buffer;
    // The bytes must be set before open, because QBuffer ignores setData while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return serializer.load(&buffer);
}

std::vector<std::pair<const char*, ColorPtr>> sampleColors()
{
    const pdf::Components<3, float> white{0.9505f, 1, 1.089f};
    std::vector<float> iccComponents{0.1f, 0.2f, 0.3f, 0.4f};
    // Takes in device, spot, CIE-based and ICC spaces. The ICC bytes are filler, as only their
    // survival matters, but N is 4 to match the four components.
    return {
        {"CMYK black", ColorUtility::fromStandardColor(pdf::eColor::CmykBlack)},
        {"light grey", ColorUtility::fromStandardColor(pdf::eColor::CmykLightGray)},
        {"registration", ColorUtility::registration()},
        {"spot over RGB", ColorUtility::fromSeparationColor("Gold", ColorUtility::fromRGB(1, 0.8f, 0), 0.5f)},
        {"grey", ColorUtility::fromGray(0.25f)},
        {"CalGray", ColorUtility::fromCalGray(0.5f, white, {0, 0, 0}, 2.2f)},
        {"Lab", ColorUtility::fromLab(50, -20, 30, white, {0, 0, 0}, {-100, 100, -100, 100})},
        {"ICCBased", std::make_shared<pdf::Color>(
                         ColorUtility::csICCBased({{"N", 4}}, ColorUtility::csDeviceCMYK(), QByteArray(200, '\x7f')),
                         iccComponents)},
    };
}

} // namespace

TEST_F(ColorSerialization, ColorsRoundTripThroughBothSerializers)
{
    for (const auto& [label, color] : sampleColors()) {
        for (int binary = 0; binary < 2; ++binary) {
            SCOPED_TRACE(std::string(label) + (binary ? " (binary)" : " (xml)"));
            std::unique_ptr<ISerializer> serializer;
            if (binary)
                serializer = std::make_unique<Binary>(std::make_shared<Handler>());
            else
                serializer = std::make_unique<Xml>(std::make_shared<Handler>());
            const QByteArray bytes = save(*serializer, documentMap({{"color", QVariant::fromValue(color)}}));
            const QVariant back = load(*serializer, bytes).value("root").toMap().value("color");
            // The exact type is checked first because value<ColorPtr>() also converts from a
            // string, so a colour left as text would pass the checks below.
            ASSERT_EQ(back.userType(), qMetaTypeId<ColorPtr>()) << back.typeName();
            const ColorPtr read = back.value<ColorPtr>();
            ASSERT_TRUE(read);
            // A different object shows that the colour was rebuilt from the bytes and not handed
            // through as a pointer.
            EXPECT_NE(read.get(), color.get());
            EXPECT_TRUE(read->isValid());
            EXPECT_TRUE(*read == *color) << read->debugString();
            // operator== tolerates small differences, so 0.5 and 0.50005 count as equal. The text
            // is the Base64 of the record and so compares exact values.
            EXPECT_EQ(pdf::Color::asQString(read), pdf::Color::asQString(color));
        }
    }
}

TEST_F(ColorSerialization, XmlHoldsTheBase64OfTheRecord)
{
    const ColorPtr black = ColorUtility::fromCMYK(0, 0, 0, 1);
    Xml xml(std::make_shared<Handler>());
    const QString text = QString::fromUtf8(save(xml, documentMap({{"color", QVariant::fromValue(black)}})));
    const QString expected = QStringLiteral("type=\"pdf::ColorPtr\" value=\"%1\"").arg(pdf::Color::asQString(black));
    EXPECT_TRUE(text.contains(expected)) << text.toStdString();
    // The record starts 00 01 00 00, then the colour space as a "pdf::NamePtr" variant.
    const QByteArray record = QByteArray::fromBase64(pdf::Color::asQString(black).toLatin1());
    // These are two big-endian 16-bit numbers, 1 and 0, the same pair that the damaged record in
    // the next test writes by hand.
    EXPECT_EQ(record.left(4).toHex(), "00010000");
    EXPECT_TRUE(record.contains("pdf::NamePtr"));
}

// A colour that would not write back as it was read stays text; the model reading it decides.
TEST_F(ColorSerialization, DamagedXmlValueStaysText)
{
    Xml xml(std::make_shared<Handler>());
    QByteArray text = save(xml, documentMap({{"color", QVariant::fromValue(ColorUtility::fromRGB(1, 0, 0))}}));
    // A record with a negative component count.
    QByteArray damaged;
    {
        QDataStream out(&damaged, QIODevice::WriteOnly);
        out << qint16(1) << qint16(0) << pdf::ColorUtility::csDeviceRGB() << qint32(-5);
    }
    const QByteArray good = pdf::Color::asQString(ColorUtility::fromRGB(1, 0, 0)).toLatin1();
    // Without this check a changed text form would make the replace below do nothing, and the test
    // would load an undamaged colour.
    ASSERT_TRUE(text.contains(good));
    text.replace(good, damaged.toBase64());
    const QVariant back = load(xml, text).value("root").toMap().value("color");
    ASSERT_EQ(back.userType(), int(QMetaType::QString));
    EXPECT_EQ(back.toString(), QString::fromLatin1(damaged.toBase64()));
    // Converted the way a model converts it, the text still gives an invalid colour.
    ASSERT_TRUE(back.value<ColorPtr>());
    EXPECT_FALSE(back.value<ColorPtr>()->isValid());
}
