// Elements through the two data-stream paths: the element clipboard and the older document form.

#include "app/model/BarcodeElement.h"
#include "app/model/ImageElement.h"
#include "app/model/ModelTypes.h"
#include "app/model/PageTemplate.h"
#include "app/model/ProjectFile.h"
#include "app/model/SCVersionHandler.h"
#include "app/model/TextElement.h"
#include "app/runtime/ElementClipboard.h"

#include "ModelTestSupport.h"
#include "pdf/ColorUtility.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/model/serializer/Binary.h"
#include "toolbox/qt/model/serializer/Xml.h"

#include <QBuffer>
#include <QDataStream>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace app::model;
using toolbox::paper::universal_t;
namespace units = toolbox::physical::units;

using modeltest::xmlText;

namespace {

// One element kind with attributes away from their defaults, and the check that they came back.
struct Kind
{
    // The name decides which class is built, and `change` and `check` cast to that class without
    // testing, so they must get an element made from this same name.
    const char* className;
    std::function<void(GraphicsElement&)> change;
    std::function<void(const GraphicsElement&)> check;
};

const std::vector<Kind>& kinds()
{
    // Built at the first call and kept until the program ends, so references to an entry stay
    // valid across the tests.
    static const std::vector<Kind> all = {
        {"app::model::TextElement",
         [](GraphicsElement& element) {
             auto& text = static_cast<TextElement&>(element);
             text.setLineMode(TextElement::MultilineWrapped);
             text.setFontFamily(QStringLiteral("DejaVu Serif"));
             text.setUnderline(true);
         },
         [](const GraphicsElement& element) {
             const auto& text = static_cast<const TextElement&>(element);
             EXPECT_EQ(text.lineMode(), TextElement::MultilineWrapped);
             EXPECT_EQ(text.fontFamily(), "DejaVu Serif");
             EXPECT_TRUE(text.underline());
         }},
        {"app::model::BarcodeElement",
         [](GraphicsElement& element) {
             auto& barcode = static_cast<BarcodeElement&>(element);
             barcode.setSymbology(BarcodeElement::EAN13);
             barcode.setOverrideSymbolHeight(true);
             barcode.setSymbolHeight(universal_t(12.5L, units::millimeters));
         },
         [](const GraphicsElement& element) {
             const auto& barcode = static_cast<const BarcodeElement&>(element);
             EXPECT_EQ(barcode.symbology(), BarcodeElement::EAN13);
             EXPECT_TRUE(barcode.overrideSymbolHeight());
             EXPECT_EQ(barcode.symbolHeight(), universal_t(12.5L, units::millimeters));
         }},
        {"app::model::ImageElement",
         [](GraphicsElement& element) {
             auto& image = static_cast<ImageElement&>(element);
             image.setFit(ImageElement::FitStretch);
             image.setFolder(QStringLiteral("/srv/images"));
         },
         [](const GraphicsElement& element) {
             const auto& image = static_cast<const ImageElement&>(element);
             EXPECT_EQ(image.fit(), ImageElement::FitStretch);
             EXPECT_EQ(image.folder(), "/srv/images");
         }},
    };
    return all;
}

const pdf::ColorPtr& spotColor()
{
    static const pdf::ColorPtr color = pdf::ColorUtility::fromCMYK(0.1f, 0.7f, 0.2f, 0.05f);
    return color;
}

// Every element also carries what all kinds share: a column, a colour and a background mode.
void changeShared(GraphicsElement& element)
{
    element.setColumn(QStringLiteral("Name"));
    element.setColor(spotColor());
    element.setBackgroundMode(GraphicsElement::Whole);
    element.setAngle(12.5);
}

void checkShared(const GraphicsElement& element)
{
    EXPECT_EQ(element.column(), "Name");
    // Stops this function before the null dereference below; the caller goes on, as an ASSERT
    // leaves only the function it stands in.
    ASSERT_TRUE(element.color());
    // Compared by value, as reading an element back need not give the same object.
    EXPECT_EQ(*element.color(), *spotColor());
    EXPECT_EQ(element.backgroundMode(), GraphicsElement::Whole);
    EXPECT_EQ(element.angle(), 12.5);
}

// A project with an artwork page and one element of the kind, changed.
std::shared_ptr<GraphicsElement> placeElement(modeltest::ProjectFixture& fixture, const Kind& kind)
{
    fixture.model->createFromPdf(modeltest::writeTempFile("art.pdf", modeltest::makePdf({{200, 100}})));
    auto page = std::dynamic_pointer_cast<PageTemplate>(fixture.model->pageTemplates()->at(0));
    // EXPECT and not ASSERT, since ASSERT needs a function returning void. Callers test the result
    // for null.
    EXPECT_TRUE(page && page->append(QString::fromLatin1(kind.className)));
    auto element = std::dynamic_pointer_cast<GraphicsElement>(page->at(0));
    EXPECT_TRUE(element);
    if (element) {
        changeShared(*element);
        kind.change(*element);
    }
    return element;
}

// The element of the kind as copying puts it on the clipboard.
QVariantMap copiedMap(modeltest::ProjectFixture& fixture, const Kind& kind)
{
    const auto element = placeElement(fixture, kind);
    if (!element)
        return {};
    QVariantMap map = element->serialize();
    // The clipboard form needs the class under this key, because the paste reads it to know what
    // to construct.
    map.insert(elementClassNameKey, QString::fromLatin1(kind.className));
    return map;
}

std::shared_ptr<GraphicsElement> firstElement(modeltest::ProjectFixture& fixture)
{
    // Loading installs a new root.
    auto page = std::dynamic_pointer_cast<PageTemplate>(fixture.document->documentModel()->pageTemplates()->at(0));
    return page ? std::dynamic_pointer_cast<GraphicsElement>(page->at(0)) : nullptr;
}

} // namespace

TEST(ElementStreams, EveryElementKindPastesBackWhole)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.className);
        modeltest::ProjectFixture fixture;
        const auto element = placeElement(fixture, kind);
        ASSERT_TRUE(element);
        QVariantMap map = element->serialize();
        map.insert(elementClassNameKey, QString::fromLatin1(kind.className));

        // Goes through bytes and back as a copy and paste would; an empty map is the reader's sign
        // of refusal.
        const QVariantMap pasted = elementFromClipboardBytes(elementClipboardBytes(map));
        ASSERT_FALSE(pasted.isEmpty());
        EXPECT_EQ(pasted.value(elementClassNameKey), map.value(elementClassNameKey));
        // The class entry belongs to the clipboard and not to the model, so it is taken off before
        // the XML comparison. The map is passed by value, and the originals keep the entry for
        // construct() below.
        const auto withoutClass = [](QVariantMap m) {
            m.remove(elementClassNameKey);
            return m;
        };
        // Comparing the XML text covers nested models and custom value types in the form in which
        // a project stores them.
        EXPECT_EQ(xmlText(withoutClass(pasted)), xmlText(withoutClass(map)));

        // The paste builds an element of the class that reads the map.
        auto copy = std::dynamic_pointer_cast<GraphicsElement>(
            fixture.document->construct(pasted.value(elementClassNameKey).toString()));
        ASSERT_TRUE(copy);
        // Reading into a newly constructed element shows that the values come from the map and not
        // from the element changed above.
        copy->deserialize(pasted, true);
        checkShared(*copy);
        kind.check(*copy);
    }
}

TEST(ElementStreams, DocumentsWithElementsRoundTripThroughTheDataStreamForm)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.className);
        modeltest::ProjectFixture fixture;
        ASSERT_TRUE(placeElement(fixture, kind));
        QTemporaryDir dir;
        const QString path = dir.filePath("older.stubcraft");
        {
            // The inner block closes the file before it is loaded; otherwise buffered data might
            // still be unwritten.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Writes with the Binary serializer, while loadProject gets just the path, so the
            // loader has to tell the form from the file itself.
            fixture.document->serialize(std::make_shared<toolbox::qt::model::serializer::Binary>(
                                            fixture.document->versionHandler()),
                                        &file);
        }

        modeltest::ProjectFixture loaded;
        loadProject(*loaded.document, path);
        const auto element = firstElement(loaded);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->typeName(), kind.className);
        checkShared(*element);
        kind.check(*element);
        // The loaded side is read through the document, as `loaded.model` is the root from before
        // the load. The comparison covers the whole project, artwork and page included.
        EXPECT_EQ(xmlText(loaded.document->documentModel()->serialize()), xmlText(fixture.model->serialize()));
    }
}

// Stored bits that name no enumerator are damage, whichever enumeration reads them.
TEST(ElementStreams, EnumerationsReadOnlyTheirOwnValues)
{
    modeltest::registerTypes();
    // Writes the number as a plain qint32 and reads it back through the stream operator registered
    // for the enumeration, as loading a file would.
    const auto readAs = [](int type, qint32 stored, QVariant* value) {
        QByteArray bytes;
        QDataStream(&bytes, QIODevice::WriteOnly) << stored;
        QDataStream in(bytes);
        QVariant read(type, nullptr);
        const bool ok = QMetaType::load(in, type, read.data());
        *value = read;
        // load() returns false when the type has no stream operator, and the stream status tells
        // whether the operator accepted the number. Both must hold.
        return ok && in.status() == QDataStream::Ok;
    };
    // Only the low byte counts: 0x100 + Multiline is accepted and read as Multiline, which is why
    // the expectation below masks with 0xFF. The invalid numbers have a low byte that names no
    // enumerator.
    const struct
    {
        const char* name;
        int type;
        qint32 valid;
        qint32 invalid;
    } cases[] = {
        {"background mode", qMetaTypeId<GraphicsElement::BackgroundMode>(), GraphicsElement::Whole, 3},
        {"line mode", qMetaTypeId<TextElement::LineMode>(), 0x100 + TextElement::Multiline, 7},
        {"fit mode", qMetaTypeId<ImageElement::FitMode>(), ImageElement::FitVertical, 5},
        {"symbology", qMetaTypeId<BarcodeElement::Symbology>(), BarcodeElement::PDF417, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVariant value;
        ASSERT_TRUE(readAs(c.type, c.valid, &value));
        ASSERT_TRUE(value.convert(QMetaType::Int));
        EXPECT_EQ(value.toInt(), c.valid & 0xFF);
        EXPECT_FALSE(readAs(c.type, c.invalid, &value));
    }
}

namespace {

// Every text leaf of the map, at any depth, by key path.
void textPaths(const QVariantMap& map, const QStringList& prefix, QList<QStringList>& out)
{
    // Descends into nested maps and adds the key to the prefix, so the class name of the position
    // comes out as {"position", "model_type"}.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QStringList path = prefix + QStringList{it.key()};
        if (it->userType() == QMetaType::QString)
            out.append(path);
        else if (it->userType() == QMetaType::QVariantMap)
            textPaths(it->toMap(), path, out);
    }
}

// Changes a copy and returns it. Each level takes out the nested map, changes it and puts it back,
// since toMap() gives a copy and not the stored map. The path needs at least one key; a last key
// not yet present is added.
QVariantMap withValue(QVariantMap map, const QStringList& path, const QVariant& value)
{
    if (path.size() == 1) {
        map.insert(path.first(), value);
        return map;
    }
    map.insert(path.first(), withValue(map.value(path.first()).toMap(), path.mid(1), value));
    return map;
}

// Follows the same kind of path as withValue(). A missing key gives an invalid value, which
// toString() turns into an empty text.
QVariant valueAt(const QVariantMap& map, const QStringList& path)
{
    return path.size() == 1 ? map.value(path.first()) : valueAt(map.value(path.first()).toMap(), path.mid(1));
}

// The writer's verdict on the element's map (the clipboard's class entry aside): true when the
// model XML can hold it.
bool xmlHolds(QVariantMap map)
{
    map.remove(elementClassNameKey);
    // errorOf gives "no error" when the call does not throw, so any error from the writer counts
    // as a refusal.
    return modeltest::errorOf([&] { xmlText(map); }) == "no error";
}

} // namespace

// Whatever the clipboard holds, a paste never builds what a save would refuse: every text
// attribute of every pasteable class, and every key, with any character the writer refuses, is
// refused by the reader.
TEST(ElementStreams, TextsAProjectCannotStoreAreNeverPasted)
{
    // Control characters, two noncharacters and the two halves of a surrogate pair, each unpaired
    // when appended alone. XML 1.0 allows none of them.
    const QList<QChar> refused = {QChar(0), QChar(4), QChar(0x1B), QChar(0xB), QChar(0xFFFE), QChar(0xFFFF),
                                  QChar(0xD800), QChar(0xDC00)};
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.className);
        modeltest::ProjectFixture fixture;
        const QVariantMap map = copiedMap(fixture, kind);
        // The unchanged map must pass both reader and writer, or the refusals below would prove
        // nothing.
        ASSERT_FALSE(elementFromClipboardBytes(elementClipboardBytes(map)).isEmpty());
        ASSERT_TRUE(xmlHolds(map));

        QList<QStringList> paths;
        textPaths(map, {}, paths);
        // The column and the class names at least; the text element's font too.
        ASSERT_GE(paths.size(), 3);
        for (const QStringList& path : paths) {
            for (const QChar bad : refused) {
                SCOPED_TRACE(path.join('.').toStdString() + " with U+" + QString::number(bad.unicode(), 16).toStdString());
                const QVariantMap crafted = withValue(map, path, valueAt(map, path).toString() + bad);
                EXPECT_TRUE(elementFromClipboardBytes(elementClipboardBytes(crafted)).isEmpty());
                // xmlHolds() takes the clipboard's class entry out before writing, so a bad
                // character in it would never reach the writer.
                if (path.last() != elementClassNameKey && path.last() != "model_type") {
                    // The same rule as the writer's.
                    EXPECT_FALSE(xmlHolds(crafted));
                }
            }
        }
        QVariantMap badKey = map;
        badKey.insert(QStringLiteral("x") + QChar(0x1B), 1);
        EXPECT_TRUE(elementFromClipboardBytes(elementClipboardBytes(badKey)).isEmpty());
    }

    // 138 bytes from any program: a text element whose font family ends in U+0000.
    const QVariantMap font{{elementClassNameKey, QStringLiteral("app::model::TextElement")},
                           {"fontFamily", QStringLiteral("A") + QChar(0)}};
    // The size pins the byte form of the clipboard: a change in how maps are written shows up
    // here.
    EXPECT_EQ(elementClipboardBytes(font).size(), 138);
    EXPECT_TRUE(elementFromClipboardBytes(elementClipboardBytes(font)).isEmpty());
}

// A model nested in a pasted element names one of the classes an element holds; any other
// class is refused by the reader like a foreign element class, and the model itself refuses it
// as damage, never as a fatal error.
TEST(ElementStreams, NestedModelsOfForeignClassesAreNeverPasted)
{
    modeltest::ProjectFixture fixture;
    const QVariantMap map = copiedMap(fixture, kinds().front());
    const QVariantMap position = map.value("position").toMap();
    ASSERT_EQ(position.value("model_type").toString(), "app::model::UniVector2");

    // Each case changes or adds one entry of a copied element's map. The list case needs a reader
    // that also looks inside lists, and the last one names a class other than the clipboard's own
    // entry.
    const struct
    {
        const char* name;
        QVariantMap map;
    } cases[] = {
        {"an unknown class", withValue(map, {"position", "model_type"}, "app::model::UniVector3")},
        {"another model class", withValue(map, {"position", "model_type"}, "app::model::PageTemplate")},
        {"a class name that is no text", withValue(map, {"position", "model_type"}, 7)},
        {"a model in a list",
         withValue(map, {"extra"}, QVariantList{QVariantMap{{"model_type", "app::model::ExportOptions"}}})},
        {"another class at the top", withValue(map, {"model_type"}, "app::model::BarcodeElement")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(elementFromClipboardBytes(elementClipboardBytes(c.map)).isEmpty());
    }

    auto copy = std::dynamic_pointer_cast<GraphicsElement>(fixture.document->construct("app::model::TextElement"));
    // A try block and not errorOf, because the exception's fatal flag has to be read. The first
    // case, UniVector3, goes past the clipboard reader straight to deserialize(), which must
    // refuse it by itself.
    try {
        copy->deserialize(cases[0].map, false);
        ADD_FAILURE() << "a foreign nested class was read";
    } catch (const toolbox::error::exception& e) {
        EXPECT_FALSE(e.fatal) << e.what();
    }
}
