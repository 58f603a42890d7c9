/*
 * Checks the drawable elements of a project: the values they start with, the limits put on what is
 * stored, the messages they post when an outline may change, and how their enumerations and
 * colours are read and written. Elements come from a fixture's document by class name, as the
 * model itself builds them, so registration and construction are exercised along the way. Limits
 * and messages are driven by tables whose rows run in order against shared elements. The XML test
 * writes elements to a byte buffer and reads that buffer into new ones, so both directions must
 * agree.
 */
#include "app/model/BarcodeElement.h"
#include "app/model/ImageElement.h"
#include "app/model/TextElement.h"

#include "ModelTestSupport.h"
#include "app/runtime/MessageDispatcher.h"
#include "pdf/ColorUtility.h"
#include "toolbox/qt/model/Detached.h"
#include "toolbox/qt/model/serializer/Xml.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>

using namespace app::model;
using toolbox::paper::universal_t;

namespace {

// Parses an amount and a unit joined by an underscore, such as "10_pt" or "0.5_mm". The unit is
// part of the result, which lets tests ask for it with unit().
universal_t length(const char* text)
{
    return universal_t::fromString(QString::fromLatin1(text));
}

// Gives null when the constructed object is not a T, because the shared pointer is cast
// dynamically. A wrong class name therefore shows up as a null element and not as an object of the
// wrong type.
template <typename T>
std::shared_ptr<T> makeElement(modeltest::ProjectFixture& fixture, const char* className)
{
    return std::dynamic_pointer_cast<T>(fixture.document->construct(QString::fromLatin1(className)));
}

// Compares by colour value, not by pointer, since each element holds a colour object of its own. A
// null colour, like one that matches neither standard colour, gives "other".
std::string standardColorName(const pdf::ColorPtr& color)
{
    for (auto kind : {pdf::eColor::CmykBlack, pdf::eColor::CmykWhite})
        if (color && *color == *pdf::ColorUtility::fromStandardColor(kind))
            return pdf::ColorUtility::standardColorToString(kind);
    return "other";
}

// Counts the outline-invalidation messages posted while it lives.
struct InvalidationCounter
{
    // The listener captures this, so the connection has to be cut in the destructor; otherwise a
    // later message would write into a counter that no longer exists.
    InvalidationCounter()
    {
        connection = MessageDispatcher::instance().registerListener(
            QStringLiteral("app::model::PathElementBase::PathCacheNeedsInvalidation"),
            [this](void* sender, QVariant) {
                ++count;
                // Stays null when nothing is posted, which is why table rows expecting no message
                // also expect a null sender.
                lastSender = sender;
            });
    }
    ~InvalidationCounter() { QObject::disconnect(connection); }
    QMetaObject::Connection connection;
    int count = 0;
    void* lastSender = nullptr;
};

} // namespace

TEST(GraphicsElement, NewElementsHaveTheirDefaults)
{
    modeltest::ProjectFixture fixture;
    auto text = makeElement<TextElement>(fixture, "app::model::TextElement");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->column(), QString());
    EXPECT_EQ(text->position()->x(), length("10_pt"));
    EXPECT_EQ(text->position()->y(), length("10_pt"));
    EXPECT_EQ(standardColorName(text->color()), "$Cmyk::Black");
    EXPECT_EQ(text->angle(), 0.0);
    EXPECT_EQ(text->scale(), 1.0);
    EXPECT_EQ(text->anchor(), 0);
    EXPECT_FALSE(text->hasSize());
    EXPECT_EQ(text->elementSize()->x(), length("10_cm"));
    // Only the unit of the height is checked here; its amount is left open, unlike the width
    // above.
    EXPECT_EQ(text->elementSize()->y().unit(), toolbox::physical::units::centimeters);
    EXPECT_EQ(text->backgroundMode(), GraphicsElement::None);
    EXPECT_EQ(standardColorName(text->backgroundColor()), "$Cmyk::White");
    EXPECT_EQ(text->fontFamily(), QStringLiteral("Courier New"));
    EXPECT_EQ(text->fontStyle(), QString());
    EXPECT_EQ(text->size(), 22.0);
    EXPECT_FALSE(text->underline());
    EXPECT_FALSE(text->overrideLeading());
    EXPECT_EQ(text->leading(), 22.0);
    EXPECT_EQ(text->lineMode(), TextElement::Singleline);

    auto barcode = makeElement<BarcodeElement>(fixture, "app::model::BarcodeElement");
    EXPECT_EQ(barcode->symbology(), BarcodeElement::QRCode);
    EXPECT_TRUE(barcode->overrideSymbolHeight());
    EXPECT_EQ(barcode->symbolHeight(), length("20_mm"));
    EXPECT_EQ(barcode->symbolHeight().unit(), toolbox::physical::units::millimeters);

    auto image = makeElement<ImageElement>(fixture, "app::model::ImageElement");
    EXPECT_TRUE(image->allowEmptyPaths());
    EXPECT_EQ(image->folder(), QString());
    EXPECT_EQ(image->fit(), ImageElement::None);

    // Each element owns its vectors and colours.
    EXPECT_NE(text->position(), barcode->position());
    EXPECT_NE(text->color(), barcode->color());

    EXPECT_EQ(barcode->typeName(), QStringLiteral("app::model::BarcodeElement"));
    EXPECT_EQ(text->typeName(), QStringLiteral("app::model::TextElement"));
    EXPECT_EQ(image->typeName(), QStringLiteral("app::model::ImageElement"));

    // Built by class name, a vector is 0 pt without bounds.
    auto vector = makeElement<UniVector2>(fixture, "app::model::UniVector2");
    EXPECT_EQ(vector->x(), length("0_pt"));
    // This lies far outside the 10000 pt either way that an element's own position allows, so the
    // value surviving unchanged shows that the limits belong to the element's vectors and not to
    // the vector class.
    vector->setX(length("-99999_pt"));
    EXPECT_EQ(vector->x(), length("-99999_pt"));
}

// Writes go through the named property, not the typed setters, and the value read back must be the
// nearest allowed one. Values within the limits must come back unchanged, whichever unit they are
// given in.
TEST(GraphicsElement, ValuesAreLimitedToTheirBounds)
{
    modeltest::ProjectFixture fixture;
    auto text = makeElement<TextElement>(fixture, "app::model::TextElement");
    auto barcode = makeElement<BarcodeElement>(fixture, "app::model::BarcodeElement");
    struct Case
    {
        const char* what;
        // A plain pointer, valid because the elements above outlive the table and own the vectors
        // that some rows point to.
        toolbox::qt::model::DataStore* model;
        const char* name;
        QVariant value;
        QVariant stored;
    };
    const auto len = [](const char* text) { return QVariant::fromValue(length(text)); };
    // Limits apply to the physical length, not to the bare number. For example -400 cm is about
    // -11339 pt, so it stops at -10000 pt, while -5 mm is about -14 pt and is kept. In the same
    // way 50 in is 127 cm, which stops at 100 cm for a size and at 1000 mm for a symbol height.
    const std::vector<Case> cases = {
        {"angle above", text.get(), "angle", 400.0, 360.0},
        {"angle below", text.get(), "angle", -720.0, -360.0},
        {"scale below", text.get(), "scale", 0.0, 0.1},
        {"scale above", text.get(), "scale", 11.0, 10.0},
        {"font size", text.get(), "size", 1.0, 2.0},
        {"leading", text.get(), "leading", 500.0, 300.0},
        {"position x", text->position().get(), "x", len("20000_pt"), len("10000_pt")},
        {"position y in another unit", text->position().get(), "y", len("-5_mm"), len("-5_mm")},
        {"position y far below", text->position().get(), "y", len("-400_cm"), len("-10000_pt")},
        {"size negative", text->elementSize().get(), "x", len("-1_mm"), len("0_cm")},
        {"size in another unit", text->elementSize().get(), "y", len("2_mm"), len("2_mm")},
        {"size beyond 1 m", text->elementSize().get(), "y", len("50_in"), len("100_cm")},
        {"symbol height below", barcode.get(), "symbolHeight", len("0.5_mm"), len("1_mm")},
        {"symbol height within", barcode.get(), "symbolHeight", len("2_mm"), len("2_mm")},
        {"symbol height above in inches", barcode.get(), "symbolHeight", len("50_in"), len("1000_mm")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        modeltest::expectStored(*c.model, c.name, c.value, c.stored);
    }
}

// Changes that can alter an outline post one message; position, colour, the vectors' own
// components and image elements post nothing.
TEST(PathElementBase, PostsOutlineInvalidationForShapingChanges)
{
    modeltest::ProjectFixture fixture;
    auto text = makeElement<TextElement>(fixture, "app::model::TextElement");
    auto barcode = makeElement<BarcodeElement>(fixture, "app::model::BarcodeElement");
    auto image = makeElement<ImageElement>(fixture, "app::model::ImageElement");
    struct Case
    {
        const char* what;
        std::function<void()> change;
        int posts;
        void* sender;
    };
    // The order of the rows matters: the last one sets the angle to 45 again and expects silence
    // because the first row has already set it. The lambdas look up text->position() when they
    // run, so the component row works on the vector that the row before it put in place.
    const std::vector<Case> cases = {
        {"text angle", [&] { text->setAngle(45); }, 1, text.get()},
        {"text column", [&] { text->setColumn("A"); }, 1, text.get()},
        {"text font", [&] { text->setFontFamily("Serif"); }, 1, text.get()},
        {"text background colour", [&] { text->setBackgroundColor(pdf::ColorUtility::fromRGB(1, 0, 0)); }, 1,
         text.get()},
        {"text colour", [&] { text->setColor(pdf::ColorUtility::fromRGB(1, 0, 0)); }, 0, nullptr},
        {"text position replaced",
         [&] {
             // Swaps the whole vector through the generic property, which is a different path from
             // changing one component. Neither may post.
             text->set_dataProperty("position",
                                    toolbox::qt::model::variantFromModel(fixture.document->construct("app::model::UniVector2")));
         },
         0, nullptr},
        {"text position component", [&] { text->position()->setX(length("3_mm")); }, 0, nullptr},
        {"text size component", [&] { text->elementSize()->setY(length("3_mm")); }, 0, nullptr},
        {"barcode symbology", [&] { barcode->setSymbology(BarcodeElement::EAN13); }, 1, barcode.get()},
        {"barcode height", [&] { barcode->setSymbolHeight(length("5_mm")); }, 1, barcode.get()},
        {"image angle", [&] { image->setAngle(10); }, 0, nullptr},
        {"image folder", [&] { image->setFolder("/tmp"); }, 0, nullptr},
        {"same angle again", [&] { text->setAngle(45); }, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new counter for each row starts at zero and listens only while that row's change runs,
        // so messages from building the elements or from earlier rows are not counted.
        InvalidationCounter counter;
        c.change();
        // The count is read straight after the change with no event loop in between, so the
        // message has to be delivered before the setter returns.
        EXPECT_EQ(counter.count, c.posts);
        EXPECT_EQ(counter.lastSender, c.sender);
    }
}

// The XML must hold the enumerator names with their full type names, not numbers, and reading it
// must give the same enumerators back.
TEST(GraphicsElement, EnumerationsAreWrittenByName)
{
    modeltest::ProjectFixture fixture;
    auto barcode = makeElement<BarcodeElement>(fixture, "app::model::BarcodeElement");
    auto text = makeElement<TextElement>(fixture, "app::model::TextElement");
    text->setLineMode(TextElement::MultilineWrapped);
    // The name itself is what gets stored, so renaming this enumerator would alter the written
    // text and break the string expected below.
    text->setBackgroundMode(GraphicsElement::Conent);
    auto image = makeElement<ImageElement>(fixture, "app::model::ImageElement");
    image->setFit(ImageElement::FitStretch);

    toolbox::qt::model::serializer::Xml xml(fixture.document->versionHandler());
    // The keys chosen here are the ones used to pick each element's map out of the result after
    // reading.
    const QVariantMap map{{"barcode", barcode->serialize()}, {"text", text->serialize()}, {"image", image->serialize()}};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    xml.serialize(map, &buffer);
    for (const char* expected :
         {R"(<symbology type="app::model::BarcodeElement::Symbology" value="QRCode"/>)",
          R"(<lineMode type="app::model::TextElement::LineMode" value="MultilineWrapped"/>)",
          R"(<backgroundMode type="app::model::GraphicsElement::BackgroundMode" value="Conent"/>)",
          R"(<fit type="app::model::ImageElement::FitMode" value="FitStretch"/>)"}) {
        // Prints the fragment and the whole XML on failure, as a failed contains() alone would not
        // show what was written instead.
        EXPECT_TRUE(bytes.contains(expected)) << expected << "\n" << bytes.toStdString();
    }

    // Read back into fresh elements.
    buffer.close();
    // Opening the closed buffer again starts at the first byte, so the reader sees everything just
    // written.
    buffer.open(QIODevice::ReadOnly);
    const QVariantMap back = xml.deserialize(&buffer);
    auto barcode2 = makeElement<BarcodeElement>(fixture, "app::model::BarcodeElement");
    // QRCode is the default of a new barcode, so another symbology is set first; otherwise the
    // check would pass even if nothing were read. The text and image below need no such step, as
    // their expected values differ from their defaults.
    barcode2->setSymbology(BarcodeElement::Code39);
    barcode2->deserialize(back.value("barcode").toMap(), false);
    EXPECT_EQ(barcode2->symbology(), BarcodeElement::QRCode);
    auto text2 = makeElement<TextElement>(fixture, "app::model::TextElement");
    text2->deserialize(back.value("text").toMap(), false);
    EXPECT_EQ(text2->lineMode(), TextElement::MultilineWrapped);
    EXPECT_EQ(text2->backgroundMode(), GraphicsElement::Conent);
    auto image2 = makeElement<ImageElement>(fixture, "app::model::ImageElement");
    image2->deserialize(back.value("image").toMap(), false);
    EXPECT_EQ(image2->fit(), ImageElement::FitStretch);
}

// Colours arrive from QML as maps with a type, components and optionally a spot name. A map that
// gives no colour must leave the element as it was.
TEST(GraphicsElement, QmlColourMapsSetOnlyRealColours)
{
    modeltest::ProjectFixture fixture;
    auto text = makeElement<TextElement>(fixture, "app::model::TextElement");
    text->setQmlColor({{"type", "rgb"}, {"components", QVariantList{1, 0, 0}}});
    EXPECT_EQ(*text->color(), *pdf::ColorUtility::fromRGB(1, 0, 0));
    EXPECT_EQ(text->qmlColor().value("type").toString(), QStringLiteral("rgb"));
    // Keeps the pointer, not a copy of the value, so the check after the next call proves that the
    // colour object was not even replaced by an equal one.
    const pdf::ColorPtr before = text->color();
    text->setQmlColor({{"type", "lab"}});
    EXPECT_EQ(text->color(), before);
    // The spot name has to survive the trip into a colour and back into a map, not just the CMYK
    // components.
    text->setQmlBackgroundColor({{"type", "cmyk"}, {"components", QVariantList{0, 0, 0, 1}}, {"spot", "Gold"}});
    EXPECT_EQ(text->qmlBackgroundColor().value("spot").toString(), QStringLiteral("Gold"));
}
