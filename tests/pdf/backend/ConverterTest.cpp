/*
 * Checks the converter in both directions between QVariant values and qpdf objects. Writing goes
 * through written(), which puts one value under a key of a new dictionary in the fixture's empty
 * document; reading starts from objects made by PdfBuilder. Names, streams and references have
 * wrapper types, and the tests fix which of them become indirect objects on writing and which are
 * resolved on reading. Both directions must refuse input that contains itself, and reading also
 * has a limit on total size.
 */
#include "pdf/backend/Converter.h"

#include "pdf/ColorSpace.h"
#include "pdf/Name.h"
#include "pdf/PdfMetaTypes.h"
#include "pdf/Reference.h"
#include "pdf/Stream.h"
#include "pdf/VariantUtils.h"

#include <qpdf/Buffer.hh>

#include <QDateTime>

#include <gtest/gtest.h>

#include "../ErrorText.h"
#include "../support/PdfBuilder.h"

namespace converter = pdf::backend::converter;
using pdf::Name;
using pdf::Reference;
using pdf::Stream;
using pdftest::errorOf;

namespace {

class Converter : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { pdf::registerMetaTypes(); }

    // QPDF::create() alone gives an object with no PDF in it; emptyPDF() turns it into a valid
    // empty document that can take new objects.
    Converter() : document(QPDF::create()) { document->emptyPDF(); }

    // `value` written under the key "K" of a new direct dictionary.
    QPDFObjectHandle written(const QVariant& value)
    {
        QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
        converter::convertDictionary(document, dictionary, {{"K", value}});
        return dictionary;
    }

    std::shared_ptr<QPDF> document;
};

QVariant name(const char* text)
{
    return Name::variant(Name(text));
}

} // namespace

TEST_F(Converter, WritesScalarsUnderKeys)
{
    // An invalid value and a null string write no key at all, whereas a string that is empty but
    // not null is written as ().
    EXPECT_EQ(written(QVariant()).unparse(), "<< >>");
    EXPECT_EQ(written(QVariant(QString())).unparse(), "<< >>");
    EXPECT_EQ(written(QVariant(QString(""))).unparse(), "<< /K () >>");
    // A bool comes out as the integer 1, not as the PDF keyword true, and a QChar below comes out
    // as its code, 65.
    EXPECT_EQ(written(true).unparse(), "<< /K 1 >>");
    EXPECT_EQ(written(QVariant(qlonglong(7))).unparse(), "<< /K 7 >>");
    EXPECT_EQ(written(QVariant(QChar('A'))).unparse(), "<< /K 65 >>");
    EXPECT_EQ(static_cast<float>(written(0.1).getKey("/K").getNumericValue()), 0.1f);
    EXPECT_EQ(written(0.1).unparse(), "<< /K 0.1 >>");
    EXPECT_EQ(static_cast<float>(written(QVariant(1.0e-7f)).getKey("/K").getNumericValue()),
              1.0e-7f);
    // PDF numbers have no exponent form, so a small value must be spelled out in decimals.
    EXPECT_EQ(written(QVariant(1.0e-7f)).unparse(), "<< /K 0.0000001 >>");
    // The seven bytes are G, r, two for ü, n, the zero byte and x. Writing stops at the zero byte,
    // so the x is lost.
    EXPECT_EQ(written(QString::fromUtf8("Grün\0x", 7)).getKey("/K").getStringValue(),
              "Gr\xc3\xbcn");
    EXPECT_EQ(written(name("Gold Ink")).unparse(), "<< /K /Gold#20Ink >>");

    // Converting an empty map leaves the target as it was: entries are added to the dictionary,
    // which is not cleared first.
    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    dictionary.replaceKey("/Old", QPDFObjectHandle::newInteger(1));
    converter::convertDictionary(document, dictionary, {});
    EXPECT_EQ(dictionary.unparse(), "<< /Old 1 >>");
}

TEST_F(Converter, UnsupportedTypesThrowAndKeepWhatWasWritten)
{
    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    // QVariantMap runs in key order, so A is written before B fails. Inside B the 2 comes before
    // the byte array, which is the type that is not supported.
    const QVariantMap map{{"A", 1}, {"B", QVariantList{2, QByteArray("x")}}};
    EXPECT_EQ(errorOf([&] { converter::convertDictionary(document, dictionary, map); }),
              "Unsupported QVariant type");
    EXPECT_EQ(dictionary.getKey("/A").getIntValue(), 1);
    // The list stays in the dictionary with the items converted before the failure, so a caller
    // that catches the error is left with a partly filled target.
    EXPECT_EQ(dictionary.getKey("/B").unparse(), "[ 2 ]");
    EXPECT_EQ(errorOf([&] { written(QVariant(QDateTime::currentDateTime())); }), "Unsupported QVariant type");
}

TEST_F(Converter, ReferencesMakeExactlyOneValueIndirect)
{
    auto stream = std::make_shared<Stream>(QByteArray("data"), QVariantMap{{"Filter", name("X")}});
    struct Case
    {
        const char* label;
        QVariantList list;
        bool firstIndirect;
    };
    // Streams are indirect with or without a Reference around them, and a reference to a reference
    // still leads to an indirect item. A reference to an invalid value makes no object, and a
    // plain map stays direct inside the array.
    const Case cases[] = {
        {"reference to a dictionary", {Reference::variant(QVariantMap{{"N", 3}}), 5}, true},
        {"reference to a stream", {Reference::variant(Stream::variant(stream)), 5}, true},
        {"stream", {Stream::variant(stream), 5}, true},
        {"reference to a name", {Reference::variant(name("X")), name("Y")}, true},
        {"reference to a reference", {Reference::variant(QVariant::fromValue(std::make_shared<Reference>(QVariant(4)))), 5}, true},
        {"reference to nothing", {Reference::variant(QVariant()), 5}, false},
        {"plain", {QVariantMap{{"N", 3}}, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QPDFObjectHandle array = written(c.list).getKey("/K");
        ASSERT_TRUE(array.isArray());
        const int count = array.getArrayNItems();
        EXPECT_EQ(array.getArrayItem(0).isIndirect(), c.firstIndirect);
        // The last item is plain in each case, which shows that indirectness does not spread to
        // its neighbours. It is reached through the count, so the check does not assume how many
        // items were written.
        EXPECT_FALSE(array.getArrayItem(count - 1).isIndirect());
    }
    // A reference under a key: the reference target becomes its own object.
    QPDFObjectHandle dictionary = written(Reference::variant(QVariantMap{{"N", 3}}));
    EXPECT_TRUE(dictionary.getKey("/K").isIndirect());
    EXPECT_EQ(dictionary.getKey("/K").getKey("/N").getIntValue(), 3);
}

TEST_F(Converter, StreamsKeepTheirBytesAndFilters)
{
    // qCompress puts four bytes with the uncompressed length before the zlib data. FlateDecode
    // expects bare zlib data, so those bytes are cut off.
    const QByteArray compressed = qCompress(QByteArray("colour data")).mid(4);
    auto stream = std::make_shared<Stream>(
        compressed, QVariantMap{{"Filter", name("FlateDecode")}, {"N", 3}});
    QPDFObjectHandle object = converter::convertStream(document, stream);
    ASSERT_TRUE(object.isStream());
    EXPECT_TRUE(object.isIndirect());
    EXPECT_EQ(object.getDict().getKey("/N").getIntValue(), 3);
    // Raw data is the stored, still compressed form, and it must equal the input byte for byte:
    // the converter neither decodes nor compresses again.
    const auto raw = object.getRawStreamData();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(raw->getBuffer()), int(raw->getSize())),
              compressed);
    // Decoding through the /Filter entry gives back "colour data", 11 bytes, so the filter name
    // was written in a form that qpdf understands.
    EXPECT_EQ(object.getStreamData()->getSize(), 11u);

    const auto back = converter::convertStream(object);
    EXPECT_EQ(back->data(), compressed);
    EXPECT_TRUE(Name::isName(back->dictionary().value("Filter")));
    // The map passed in had no Length. The entry appears on reading and counts the compressed
    // bytes.
    EXPECT_EQ(back->dictionary().value("Length").toInt(), compressed.size());
}

TEST_F(Converter, ColorSpacesAreNewObjectsOnEveryCall)
{
    auto gray = std::make_shared<pdf::ColorSpace>(name("DeviceGray"));
    QPDFObjectHandle first = converter::convertColorSpace(document, gray);
    QPDFObjectHandle second = converter::convertColorSpace(document, gray);
    EXPECT_TRUE(first.isIndirect());
    EXPECT_TRUE(first.isNameAndEquals("/DeviceGray"));
    // One colour space converted twice gives two objects, since nothing is cached between calls.
    EXPECT_NE(first.getObjGen(), second.getObjGen());

    auto referenced = std::make_shared<pdf::ColorSpace>(Reference::variant(name("DeviceRGB")));
    EXPECT_TRUE(converter::convertColorSpace(document, referenced).isNameAndEquals("/DeviceRGB"));
    // A colour space without data becomes a PDF null, not an error.
    EXPECT_TRUE(converter::convertColorSpace(document, std::make_shared<pdf::ColorSpace>()).isNull());

    auto profile = std::make_shared<Stream>(QByteArray(16, 'p'), QVariantMap{{"N", 4}});
    auto icc = std::make_shared<pdf::ColorSpace>(
        QVariantList{name("ICCBased"), Stream::variant(profile)});
    QPDFObjectHandle array = converter::convertColorSpace(document, icc);
    ASSERT_TRUE(array.isArray());
    EXPECT_TRUE(array.isIndirect());
    EXPECT_TRUE(array.getArrayItem(1).isStream());
    EXPECT_TRUE(array.getArrayItem(1).isIndirect());
    EXPECT_TRUE(converter::convertColorSpace(array)->data() == icc->data() ||
                pdf::VariantUtils::areEqual(converter::convertColorSpace(array)->data(), icc->data()));
}

TEST_F(Converter, ReadsObjectsWithReferencesResolved)
{
    pdftest::PdfBuilder builder;
    QPDFObjectHandle seven = builder.object("<< /N 4 >>");
    // The doubled backslash passes \000 on to the PDF parser, which puts a zero byte into the
    // string. Object 99 does not exist, so its reference is dangling.
    QPDFObjectHandle array = builder.object(
        "[ 1 2.5 /Name (text\\000tail) " + pdftest::PdfBuilder::ref(seven) + " 99 0 R true ]");

    // The shallow copy is a direct array, so the result is a list. Passing the indirect array
    // itself would give a Reference, as with the dictionary further down.
    const QVariantList list = converter::convertObjectToVariant(array.shallowCopy()).toList();
    ASSERT_EQ(list.size(), 7);
    // The integer 1 is read as a float, so the difference between PDF integers and reals is not
    // kept.
    EXPECT_EQ(list[0].userType(), QMetaType::Float);
    EXPECT_EQ(list[0].toFloat(), 1.0f);
    EXPECT_EQ(list[1].toFloat(), 2.5f);
    ASSERT_TRUE(Name::isName(list[2]));
    EXPECT_EQ(Name::qString(list[2]), "Name");
    EXPECT_EQ(list[3].toString(), "text");
    ASSERT_EQ(list[4].userType(), QMetaType::QVariantMap);
    EXPECT_EQ(list[4].toMap().value("N").toFloat(), 4.0f);
    // The dangling reference still takes up a place as an invalid value, which keeps the later
    // items at their index.
    EXPECT_FALSE(list[5].isValid());
    EXPECT_EQ(list[6].userType(), QMetaType::Bool);

    const QVariant reference = converter::convertObjectToVariant(seven);
    ASSERT_TRUE(Reference::isReference(reference));
    EXPECT_EQ(Reference::dereference(reference).toMap().value("N").toFloat(), 4.0f);
    EXPECT_FALSE(converter::convertObjectToVariant(builder.pdf().getObject(99, 0)).isValid());
    EXPECT_EQ(converter::convertDictionary(seven).value("N").toFloat(), 4.0f);
}

TEST_F(Converter, ReadingRefusesSelfContainingObjectsButNotSharedOnes)
{
    pdftest::PdfBuilder builder;
    QPDFObjectHandle loop = builder.object("[ 1 ]");
    // The array is an indirect object, so appending it to itself stores a reference and closes a
    // loop of length one.
    loop.appendItem(loop);
    EXPECT_EQ(errorOf([&] { converter::convertObjectToVariant(loop); }),
              "PDF object refers to itself through references");

    QPDFObjectHandle dictionary = builder.object("<< >>");
    QPDFObjectHandle inner = builder.object("<< /Back null >>");
    inner.replaceKey("/Back", dictionary);
    // Here the loop takes two steps, from the dictionary to inner and back through /Back.
    dictionary.replaceKey("/Inner", inner);
    EXPECT_THROW(converter::convertColorSpace(dictionary), std::runtime_error);

    QPDFObjectHandle shared = builder.object("<< /N 1 >>");
    QPDFObjectHandle twice = builder.object("[ ]");
    twice.appendItem(shared);
    twice.appendItem(shared);
    // Using one object twice side by side is not a loop, so the cycle check has to look at the
    // objects on the current path and not at everything met before.
    EXPECT_EQ(converter::convertObjectToVariant(twice.shallowCopy()).toList().size(), 2);

    // A chain of arrays each holding the next twice stands for 2^40 objects.
    QPDFObjectHandle level = builder.object("[ 0 ]");
    for (int i = 0; i < 40; ++i) {
        QPDFObjectHandle next = builder.object("[ ]");
        next.appendItem(level);
        next.appendItem(level);
        level = next;
    }
    // No object here contains itself and the chain is just 41 arrays deep. What stops the read is
    // a limit on the total amount, without which the doubling would run practically without end.
    EXPECT_EQ(errorOf([&] { converter::convertObjectToVariant(level); }),
              "PDF object is too large to read");
}

TEST_F(Converter, WritingRefusesSelfContainingValues)
{
    // The reference holds a list that holds the same shared pointer, so it keeps itself alive. The
    // last statement of the test empties it to break that ring; otherwise its memory would not be
    // freed.
    auto cycle = std::make_shared<Reference>();
    *cycle = Reference(QVariantList{QVariant::fromValue(cycle)});
    EXPECT_EQ(errorOf([&] { written(QVariant::fromValue(cycle)); }),
              "PDF value is nested too deeply");
    *cycle = Reference();
}
