/*
 * Pins the byte form in which an element travels over the clipboard, and checks that malformed or
 * foreign bytes read back as an empty map. The expected stream is put together from small helpers,
 * so an error in the writer can't hide in the expectation. The clipboard is shared by the whole
 * process, so each check puts its own content there before it reads.
 */
#include "app/runtime/ElementClipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDataStream>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QMimeData>

namespace {

// Little-endian pieces of the stream form, written out by hand so the test pins the format.
QByteArray le32(quint32 value)
{
    QByteArray bytes;
    // Lowest byte first: 7 becomes 07 00 00 00 and 258 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
    return bytes;
}

// A QString in a QDataStream is its length in bytes, not characters, followed by two bytes for
// each UTF-16 unit: "a" gives 02 00 00 00 61 00. An empty text gives length 0, which differs from
// the special length that Qt writes for a null string.
QByteArray utf16(const QString& text)
{
    QByteArray bytes = le32(quint32(text.size() * 2));
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// A variant in the stream is its type number, one byte that tells whether it is null, and then the
// value.
QByteArray stringVariant(const QString& text)
{
    return le32(QMetaType::QString) + QByteArray(1, '\0') + utf16(text);
}

void putOnClipboard(const QByteArray& bytes)
{
    // The clipboard takes ownership of the object, so it is not deleted here.
    auto* data = new QMimeData;
    data->setData(elementClipboardMimeType, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

TEST(ElementClipboard, BytesAreVersion17LittleEndianLastKeyFirst)
{
    QVariantMap map;
    map.insert(elementClassNameKey, QStringLiteral("app::model::TextElement"));
    map.insert("width", 7);

    // The number of entries comes first, then the entries in falling key order, which is how Qt 5
    // streams a map.
    QByteArray expected = le32(2);
    expected += utf16("width") + le32(QMetaType::Int) + QByteArray(1, '\0') + le32(7);
    expected += utf16(elementClassNameKey) + stringVariant("app::model::TextElement");
    EXPECT_EQ(elementClipboardBytes(map).toHex(), expected.toHex());

    copyElementToClipboard(map);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), QStringList({"stubcraft/clipboard"}));
    EXPECT_EQ(data->data("stubcraft/clipboard"), expected);
    EXPECT_TRUE(clipboardHasElement());
    EXPECT_EQ(elementFromClipboard(), map);

    // What another instance put there reads back the same.
    putOnClipboard(expected);
    EXPECT_EQ(elementFromClipboard(), map);
}

TEST(ElementClipboard, EveryElementClassRoundTrips)
{
    for (const QString& className : pasteableElementClasses()) {
        SCOPED_TRACE(className.toStdString());
        // The values mix text beyond ASCII, a double, a bool and a list within a list, so that
        // nested values and their exact types have to survive as well.
        QVariantMap map{{elementClassNameKey, className},
                        {"model_type", className},
                        {"text", QStringLiteral("Ticket Nº 1")},
                        {"rotation", 90.5},
                        {"visible", true},
                        {"tags", QVariantList{1, "two", QVariantList{3.0}}}};
        copyElementToClipboard(map);
        EXPECT_EQ(elementFromClipboard(), map);
    }
}

TEST(ElementClipboard, TextOnTheClipboardIsNoElement)
{
    QGuiApplication::clipboard()->setText("app::model::TextElement");
    EXPECT_FALSE(clipboardHasElement());
    EXPECT_TRUE(elementFromClipboard().isEmpty());
}

// Any program can put any bytes under the MIME type; none of them may build an element.
TEST(ElementClipboard, HostileBytesGiveAnEmptyMap)
{
    QVariantMap good{{elementClassNameKey, QStringLiteral("app::model::BarcodeElement")},
                     {"data", QStringLiteral("12345")}};
    const QByteArray valid = elementClipboardBytes(good);

    QByteArray bigEndian;
    {
        // QDataStream is big-endian unless told otherwise, so this is a well-formed stream in the
        // wrong byte order. Read as little-endian, its count of 2 turns into 0x02000000.
        QDataStream stream(&bigEndian, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_5_6);
        stream << good;
    }
    // One entry holding 100000 lists, each inside the one before, at 9 bytes a level. A reader
    // that recursed without a limit could run out of stack.
    QByteArray deep = le32(1) + utf16("x");
    for (int i = 0; i < 100000; ++i)
        deep += le32(QMetaType::QVariantList) + QByteArray(1, '\0') + le32(1);
    deep += le32(QMetaType::Int) + QByteArray(1, '\0') + le32(1);

    // Noise does not compress: the image's stream form is a large PNG.
    QImage noise(400, 400, QImage::Format_RGB32);
    // A fixed seed gives the same image on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate());
    // The class name is one that the clipboard accepts, so a refusal comes from the added value
    // and not from the class.
    const auto textElementWith = [](const QVariant& value) {
        return elementClipboardBytes({{elementClassNameKey, QStringLiteral("app::model::TextElement")},
                                      {"column", QStringLiteral("A")},
                                      {"value", value}});
    };

    // The two "huge" entries claim far more than follows: 0xfffffff0 map entries with one present,
    // and a string of 0x7ffffffe bytes with two present. A reader must not reserve memory on the
    // strength of such a number. Three bytes in the "odd" case can't be whole UTF-16 units.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"truncated", valid.left(valid.size() - 3)},
        {"big-endian", bigEndian},
        {"no class entry", elementClipboardBytes({{"data", "1"}})},
        {"foreign class", elementClipboardBytes({{elementClassNameKey, "QObject"}})},
        {"model class not an element",
         elementClipboardBytes({{elementClassNameKey, "app::model::DocumentModel"}})},
        {"class name case", elementClipboardBytes({{elementClassNameKey, "app::model::textelement"}})},
        {"class name as bytes",
         elementClipboardBytes({{elementClassNameKey, QByteArray("app::model::TextElement")}})},
        {"huge count", le32(0xfffffff0u) + utf16("a") + stringVariant("b")},
        {"huge string", le32(1) + le32(0x7ffffffe) + QByteArray("ab")},
        {"odd string length", le32(1) + le32(3) + QByteArray("abc")},
        {"unknown user type",
         le32(1) + utf16("a") + le32(QMetaType::User) + QByteArray(1, '\0') + le32(6) +
             QByteArray("NoSuchType\0", 11)},
        {"nested too deep", deep},
        {"image value in a text element", textElementWith(noise)},
        {"image inside a list", textElementWith(QVariantList{1, noise})},
        {"Qt colour value", textElementWith(QColor(Qt::red))},
        {"string list value", textElementWith(QStringList{"a"})},
        {"rectangle value", textElementWith(QRect(0, 0, 2, 2))},
        {"garbage", QByteArray::fromHex("deadbeefdeadbeefdeadbeef00ff00ff")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putOnClipboard(c.bytes);
        EXPECT_TRUE(clipboardHasElement()) << "the format is there, whatever it holds";
        EXPECT_TRUE(elementFromClipboard().isEmpty());
    }
}
