/*
 * Checks the Qt meta-type registration that the model relies on: type names, conversions inside
 * QVariant, and the stream form of a barcode symbology. Each test calls registerMetaTypes() first,
 * so it can run alone or after the others, and that works only because registering again adds
 * nothing. Conversions are made in place on a QVariant and are asserted before the value is read.
 */
#include "app/model/MetaTypes.h"

#include "ModelTestSupport.h"
#include "app/model/BarcodeElement.h"
#include "app/model/ModelTypes.h"
#include "app/model/TextElement.h"
#include "pdf/ColorUtility.h"
#include "toolbox/paper/MultiUnit.h"

#include <QDataStream>

#include <gtest/gtest.h>

using namespace app::model;

TEST(MetaTypes, RegistersOnceUnderTheModelNames)
{
    registerMetaTypes();
    // Qt hands out user type ids one after another from QMetaType::User, so the first unregistered
    // id gives the number of types. If that id is still free after the second call, no type was
    // added.
    const int count = [] {
        int n = 0;
        while (QMetaType::isRegistered(QMetaType::User + n))
            ++n;
        return n;
    }();
    registerMetaTypes();
    EXPECT_TRUE(!QMetaType::isRegistered(QMetaType::User + count));

    for (const char* name : {"app::model::TextElement*", "app::model::TextElementPtr", "app::model::TextElementConstPtr",
                             "std::shared_ptr<app::model::TextElement>", "app::model::DocumentModelPtr",
                             "toolbox::qt::model::DocumentPtr", "toolbox::qt::model::BlobConstPtr",
                             "toolbox::qt::model::animation::TimelinePtr", "paper::universal_t", "paper::multi_t",
                             "pdf::ColorPtr", "MessageDispatcher::Subject", "MessageDispatcher::SenderPtr",
                             "app::model::BarcodeElement::Symbology", "app::model::GraphicsElement::BackgroundMode",
                             "toolbox::qt::ui::LongOperation*"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(QMetaType::type(name), int(QMetaType::UnknownType));
    }
    // An alias and the spelled-out shared_ptr must resolve to one id, or a variant made under one
    // name would not match the other. Pointers to const stay a type of their own.
    EXPECT_EQ(QMetaType::type("app::model::TextElementPtr"), QMetaType::type("std::shared_ptr<app::model::TextElement>"));
    EXPECT_NE(QMetaType::type("app::model::TextElementPtr"), QMetaType::type("app::model::TextElementConstPtr"));
}

TEST(MetaTypes, ConvertsColoursLengthsAndSymbologies)
{
    registerMetaTypes();
    const pdf::ColorPtr color = pdf::ColorUtility::fromCMYK(0.1f, 0.2f, 0.3f, 0.4f);
    // Goes from colour to text and back, and compares the colours by value because the conversion
    // creates a new object.
    QVariant text = QVariant::fromValue(color);
    ASSERT_TRUE(text.convert(QMetaType::QString));
    EXPECT_EQ(text.toString(), pdf::Color::asQString(color));
    QVariant back = text;
    ASSERT_TRUE(back.convert(qMetaTypeId<pdf::ColorPtr>()));
    EXPECT_EQ(*back.value<pdf::ColorPtr>(), *color);

    QVariant length(QStringLiteral("51.9918_mm"));
    ASSERT_TRUE(length.convert(qMetaTypeId<toolbox::paper::universal_t>()));
    EXPECT_EQ(length.value<toolbox::paper::universal_t>(),
              toolbox::paper::universal_t(51.9918, toolbox::physical::units::millimeters));
    // The text "null" is a valid input and gives an empty length, not a failed conversion.
    QVariant none(QStringLiteral("null"));
    ASSERT_TRUE(none.convert(qMetaTypeId<toolbox::paper::universal_t>()));
    EXPECT_TRUE(none.value<toolbox::paper::universal_t>().isEmpty());

    QVariant symbology = QVariant::fromValue(BarcodeElement::DataMatrix);
    ASSERT_TRUE(symbology.convert(QMetaType::Int));
    EXPECT_EQ(symbology.toInt(), 4);
    // 260 is 256 + 4 and must give the same enumerator as 4, the number DataMatrix converts to
    // above.
    QVariant fromInt(260);
    ASSERT_TRUE(fromInt.convert(qMetaTypeId<BarcodeElement::Symbology>()));
    EXPECT_EQ(fromInt.value<BarcodeElement::Symbology>(), BarcodeElement::DataMatrix);
}

TEST(MetaTypes, SymbologyStreamsAsFourBytes)
{
    registerMetaTypes();
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << BarcodeElement::EAN13;
        // Through QVariant, as the data-stream form and the clipboard write it.
        out << QVariant::fromValue(BarcodeElement::PDF417);
    }
    // QDataStream writes big-endian by default, so the enumerator with value 8 appears as 00 00 00
    // 08. The variant written after it begins at the fifth byte.
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("00000008"));
    QDataStream in(bytes);
    // Starts as a different symbology, so the check cannot pass unless the read really sets it.
    BarcodeElement::Symbology value = BarcodeElement::Codabar;
    in >> value;
    EXPECT_EQ(value, BarcodeElement::EAN13);
    QVariant variant;
    in >> variant;
    EXPECT_EQ(variant.value<BarcodeElement::Symbology>(), BarcodeElement::PDF417);

    QByteArray stored;
    // The temporary stream ends with this statement, leaving four complete bytes for the reader
    // below. Reading 260 must map to DataMatrix here too, as it does in the integer conversion.
    QDataStream(&stored, QIODevice::WriteOnly) << qint32(260);
    QDataStream storedIn(stored);
    storedIn >> value;
    EXPECT_EQ(value, BarcodeElement::DataMatrix);
}
