/*
 * Checks the value types for PDF names, references and streams, their tolerant comparison and
 * their binary form inside QVariant. The serialisation tests write values through QDataStream,
 * compare the bytes with records built by hand and read them back, both with Qt's reader and with
 * the program's own depth-limited one. Names, references and streams are held by shared pointers,
 * so some tests check object identity as well as content. The type registration in the fixture has
 * to come before the first variant is streamed.
 */
#include "pdf/Name.h"
#include "pdf/PdfMetaTypes.h"
#include "pdf/Reference.h"
#include "pdf/Stream.h"
#include "pdf/VariantUtils.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

#include "PdfTestRecords.h"

#include <stdexcept>

using namespace pdf;
using namespace pdftest;

namespace {

class PdfValues : public ::testing::Test
{
protected:
    // Qt finds the stream operators of a user type through its registration. Without this step,
    // variants holding names, references or streams could not be written or read by type name.
    static void SetUpTestSuite() { registerMetaTypes(); }
};

QVariant name(const char* text)
{
    return Name::variant(Name(text));
}

// Takes the entries as a braced list so that table rows stay short. If a key is repeated, the
// later value replaces the earlier one.
QVariantMap dict(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    QVariantMap map;
    for (const auto& entry : entries)
        map.insert(entry.first, entry.second);
    return map;
}

// Uses Qt's own variant operator with the default stream version. The status check reports a
// failed write here, before the bytes are used as input elsewhere.
QByteArray write(const QVariant& value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    EXPECT_EQ(out.status(), QDataStream::Ok);
    return bytes;
}

// Reads one value with Qt's own reader and checks the final status. Bytes left over after the
// value are not noticed, so tests that care about them must check for themselves.
QVariant read(const QByteArray& bytes, QDataStream::Status expected = QDataStream::Ok)
{
    QDataStream in(bytes);
    QVariant value;
    in >> value;
    EXPECT_EQ(in.status(), expected);
    return value;
}

} // namespace

TEST_F(PdfValues, StreamSetsLengthFromItsData)
{
    // The given length of 99 is replaced by the size of the data, 5, stored as an int. The
    // dictionary size of 2 shows that the entry is overwritten and none is added.
    const Stream stream(QByteArray("12345"), {{"Length", 99}, {"Filter", name("FlateDecode")}});
    EXPECT_EQ(stream.dictionary().value("Length").userType(), QMetaType::Int);
    EXPECT_EQ(stream.dictionary().value("Length").toInt(), 5);
    EXPECT_EQ(stream.dictionary().size(), 2);
    EXPECT_FALSE(Stream().dictionary().contains("Length"));
    EXPECT_TRUE(Stream().data().isEmpty());
}

TEST_F(PdfValues, ReferencesAreNeverWrappedTwiceAndDereferenceOneLevel)
{
    const QVariant inner = Reference::variant(QVariant(5));
    ASSERT_TRUE(Reference::isReference(inner));
    // Comparing the shared pointers shows that the same object comes back; equal content alone
    // would not prove that no second wrapper was made.
    const QVariant same = Reference::variant(inner);
    EXPECT_EQ(same.value<ReferencePtr>(), inner.value<ReferencePtr>());

    // Reference::variant would refuse to nest, so the outer reference is built directly. One
    // dereference must then return the inner reference and not the 5 inside it.
    const QVariant outer = QVariant::fromValue(std::make_shared<Reference>(inner));
    const QVariant once = Reference::dereference(outer);
    ASSERT_TRUE(Reference::isReference(once));
    EXPECT_EQ(once.value<ReferencePtr>(), inner.value<ReferencePtr>());
    EXPECT_EQ(Reference::dereference(QVariant(7)).toInt(), 7);
}

TEST_F(PdfValues, NameTextAccess)
{
    const Name n(QStringLiteral("Grün"));
    // Stored text is UTF-8: the ü takes the two bytes c3 bc, while qStr gives the original
    // characters back.
    EXPECT_EQ(n.str(), std::string("Gr\xc3\xbcn"));
    EXPECT_EQ(n.qStr(), QStringLiteral("Grün"));
    EXPECT_EQ(Name("A"), Name(std::string("A")));
    EXPECT_NE(Name("A"), Name("A "));
    EXPECT_TRUE(Name::isName(name("X")));
    EXPECT_FALSE(Name::isName(QVariant(QString("X"))));
    EXPECT_EQ(Name::qString(name("DeviceRGB")), "DeviceRGB");
    EXPECT_EQ(Name::qString(QVariant(QString("Lab"))), "Lab");
    EXPECT_EQ(Name::stdString(name("Gold")), "Gold");
    // The message text is compared as well as the type, which EXPECT_THROW cannot do. FAIL leaves
    // the test if nothing was thrown.
    try {
        Name::qString(QVariant(3));
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "pdf::name::qString() - Unsupported variant type, expected a String or a Name.");
    }
    EXPECT_THROW(Name::stdString(QVariant()), std::runtime_error);
}

TEST_F(PdfValues, AreEqualTable)
{
    const QVariant x = name("DeviceRGB");
    QVariantMap forwards;
    forwards.insert("A", 1);
    forwards.insert("B", name("N"));
    forwards.insert("C", QVariantList{1.5, 2});
    QVariantMap backwards;
    backwards.insert("C", QVariantList{1.5, 2});
    backwards.insert("B", name("N"));
    backwards.insert("A", 1);
    const QVariantMap d = dict({{"N", 3}, {"Range", QVariantList{0, 1}}});

    struct Case
    {
        const char* label;
        QVariant a;
        QVariant b;
        bool equal;
    };
    // The numeric rows bracket the tolerance: a difference of 0.00005 is equal, 0.00011 is not,
    // and this also holds inside lists and stream dictionaries. A reference equals the value it
    // points to, from either side. A name never equals a string of the same text. The string "3"
    // equals 3, but "abc" does not equal 0, so a failed conversion must not be taken for zero.
    const Case cases[] = {
        {"int and close real", 1, 1.00005, true},
        {"close real and int", 1.00005, 1, true},
        {"reals apart by 1.1e-4", 0.1, 0.10011, false},
        {"float and double", QVariant(0.5f), QVariant(0.50001), true},
        {"name and string", x, QVariant(QString("DeviceRGB")), false},
        {"string and name", QVariant(QString("DeviceRGB")), x, false},
        {"two name objects", name("DeviceRGB"), name("DeviceRGB"), true},
        {"different names", name("DeviceRGB"), name("DeviceGray"), false},
        {"reference and its dictionary", Reference::variant(d), d, true},
        {"dictionary and a reference to it", d, Reference::variant(d), true},
        {"dictionaries of different sizes", dict({{"N", 3}}), dict({{"N", 3}, {"Alternate", x}}), false},
        {"same key set, other value", dict({{"N", 3}}), dict({{"N", 4}}), false},
        {"same size, other key", dict({{"N", 3}}), dict({{"M", 3}}), false},
        {"insertion order", forwards, backwards, true},
        {"lists within tolerance", QVariantList{1, 2}, QVariantList{1, 2.00001}, true},
        {"lists of different length", QVariantList{1, 2}, QVariantList{1}, false},
        {"empty lists", QVariantList{}, QVariantList{}, true},
        {"nested list order", QVariantList{x, 1}, QVariantList{1, x}, false},
        {"ints", 3, 3, true},
        {"other ints", 3, 4, false},
        {"int and numeric string", 3, QString("3"), true},
        {"int and text that is no number", 0, QString("abc"), false},
        {"text that is no number and int", QString("abc"), 0, false},
        {"booleans", true, false, false},
        {"two invalid values", QVariant(), QVariant(), true},
        {"streams with equal content",
         Stream::variant(std::make_shared<Stream>(QByteArray("ab"), QVariantMap{{"N", 3}})),
         Stream::variant(std::make_shared<Stream>(QByteArray("ab"), QVariantMap{{"N", 3.00001}})), true},
        {"streams with other data",
         Stream::variant(std::make_shared<Stream>(QByteArray("ab"), QVariantMap{})),
         Stream::variant(std::make_shared<Stream>(QByteArray("ac"), QVariantMap{})), false},
        {"stream and name", Stream::variant(std::make_shared<Stream>()), x, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The comparison gets copies, so the table's own values remain as the record of the types
        // before the call.
        const QVariant a = c.a;
        const QVariant b = c.b;
        EXPECT_EQ(VariantUtils::areEqual(a, b), c.equal);
        // The caller's values are never converted.
        EXPECT_EQ(a.userType(), c.a.userType());
        EXPECT_EQ(b.userType(), c.b.userType());
    }
}

TEST_F(PdfValues, NameRecordIsQtUserTypeForm)
{
    const QByteArray expected = userTypeHeader("pdf::NamePtr") + qtString("DeviceCMYK");
    const QByteArray bytes = write(name("DeviceCMYK"));
    // Hex text is compared because a mismatch in raw bytes would be hard to read in the test
    // output.
    EXPECT_EQ(bytes.toHex(), expected.toHex());
    const QVariant back = read(bytes);
    ASSERT_TRUE(Name::isName(back));
    EXPECT_EQ(back.value<NamePtr>()->str(), "DeviceCMYK");
}

TEST_F(PdfValues, StreamRecordWritesLastKeyFirstAndReadsBack)
{
    // The size is given explicitly because the data starts with a zero byte, which would otherwise
    // end the string at once.
    auto stream = std::make_shared<Stream>(QByteArray("\x00\xff\x10", 3),
                                           QVariantMap{{"FunctionType", 0}, {"Range", QVariantList{0, 1}}});
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << stream;
    }
    // The count is 3, not 2, because the stream adds Length to the two given keys. The entries
    // follow in descending key order, Range, Length, FunctionType, and the data comes last with
    // its own size in front.
    QByteArray expected = be32(3);
    QByteArray tail;
    {
        QDataStream out(&tail, QIODevice::WriteOnly);
        out << QString("Range") << QVariant(QVariantList{0, 1}) << QString("Length") << QVariant(3)
            << QString("FunctionType") << QVariant(0) << QByteArray("\x00\xff\x10", 3);
    }
    expected += tail;
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    StreamPtr back;
    QDataStream in(bytes);
    in >> back;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dictionary().keys(), stream->dictionary().keys());
    EXPECT_EQ(back->data(), stream->data());
    EXPECT_TRUE(*back == *stream);
}

TEST_F(PdfValues, StoredLengthIsKeptOnRead)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Written as a bare map and byte array, since a Stream built from this data would replace
        // 42 by 3. Reading must keep the stored number even though it disagrees with the data.
        out << QMap<QString, QVariant>{{"Length", 42}} << QByteArray("abc");
    }
    Stream stream;
    QDataStream in(bytes);
    stream.deserialize(in);
    EXPECT_EQ(stream.dictionary().value("Length").toInt(), 42);
    EXPECT_EQ(stream.data(), QByteArray("abc"));
}

TEST_F(PdfValues, NestedValuesRoundTripThroughVariants)
{
    // The nesting runs from a reference through a list and a stream's dictionary to another
    // reference, so reading one record passes through the readers of all three types.
    auto profile = std::make_shared<Stream>(QByteArray(100, 'p'), QVariantMap{{"N", 4}, {"Alternate", Reference::variant(name("DeviceCMYK"))}});
    const QVariant value = Reference::variant(QVariantList{name("ICCBased"), Stream::variant(profile), 0.25f, QString("text"), true});
    const QVariant back = read(write(value));
    ASSERT_TRUE(Reference::isReference(back));
    EXPECT_TRUE(VariantUtils::areEqual(back, value));
    const QVariantList list = Reference::dereference(back).toList();
    ASSERT_EQ(list.size(), 5);
    // The comparison above looks through references, so it would not notice a lost wrapper. The
    // kinds are therefore checked one by one.
    EXPECT_TRUE(Name::isName(list[0]));
    ASSERT_TRUE(Stream::isStream(list[1]));
    EXPECT_TRUE(Reference::isReference(list[1].value<StreamPtr>()->dictionary().value("Alternate")));
}

TEST_F(PdfValues, ReadingANameChangesWhatEveryHolderSees)
{
    auto shared = std::make_shared<Name>("Old");
    const QVariant holder = QVariant::fromValue(shared);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QString("New");
    }
    // Both pointers share one object, which the variant holds too. Reading into a pointer that is
    // not null fills that object in place, so the variant shows "New" although it was never
    // touched.
    NamePtr target = shared;
    QDataStream in(bytes);
    in >> target;
    EXPECT_EQ(target.get(), shared.get());
    EXPECT_EQ(holder.value<NamePtr>()->str(), "New");

    auto reference = std::make_shared<Reference>(QVariant(1));
    ReferencePtr refTarget = reference;
    QByteArray refBytes;
    {
        QDataStream out(&refBytes, QIODevice::WriteOnly);
        // A reference's record is just the variant it holds, with no header of its own; the user
        // type header appears when the reference itself sits in a variant.
        out << QVariant(2);
    }
    QDataStream refIn(refBytes);
    refIn >> refTarget;
    EXPECT_EQ(reference->value().toInt(), 2);
}

TEST_F(PdfValues, TruncatedRecordsLeaveTheStatusOnTheStream)
{
    const QByteArray bytes = write(QVariant::fromValue(std::make_shared<Stream>(QByteArray(64, 'x'), QVariantMap{{"N", 1}})));
    // The header takes 24 bytes: 4 for the type, 1 for the null flag, 4 for the name length and 15
    // for the name. So 3 cuts the type, 10 the name and 30 the first key's length after the 4-byte
    // entry count. The last cut loses one byte of data.
    for (int cut : {0, 3, 10, 30, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        QDataStream in(bytes.left(cut));
        QVariant value;
        in >> value;
        EXPECT_NE(in.status(), QDataStream::Ok);
    }
}

TEST_F(PdfValues, NullPointersWriteEmptyForms)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A null pointer is written as an empty name, an invalid variant or an empty stream, so the
    // record keeps its layout. Reading creates an object for each null target, and nullness itself
    // is not preserved.
    out << NamePtr() << ReferencePtr() << StreamPtr();
    QDataStream in(bytes);
    NamePtr n;
    ReferencePtr r;
    StreamPtr s;
    in >> n >> r >> s;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    ASSERT_TRUE(n && r && s);
    EXPECT_TRUE(n->str().empty());
    EXPECT_FALSE(r->value().isValid());
    EXPECT_TRUE(s->dictionary().isEmpty());
}

TEST_F(PdfValues, ReadValueMatchesQtAndBoundsNesting)
{
    // The program's values read back as Qt's own reader gives them, with nothing left over.
    QVariantHash hash;
    // A single entry leaves just one possible byte order, which the byte comparison below relies
    // on, as a QHash has no fixed order.
    hash.insert("h", 7);
    const auto profile = std::make_shared<Stream>(QByteArray("icc"), QVariantMap{{"N", 4}, {"Alternate", Reference::variant(name("DeviceCMYK"))}});
    const QVariant value = QVariantList{name("Separation"), name("Gold"),
                                        Reference::variant(QVariantList{name("ICCBased"), Stream::variant(profile)}),
                                        Stream::variant(std::make_shared<Stream>(QByteArray(8, 'x'), QVariantMap{{"Range", QVariantList{0, 1}}})),
                                        QVariant(hash), QVariant(), QString("s"), 0.5f, QStringList{"a", "b"}};
    // The marker behind the value shows whether the reader stops exactly at the end: reading one
    // byte too many or too few would garble it.
    const QByteArray bytes = write(value) + be32(0xC0FFEE);
    QDataStream in(bytes);
    const QVariant back = VariantUtils::readValue(in);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    quint32 marker = 0;
    in >> marker;
    EXPECT_EQ(marker, 0xC0FFEEu);
    EXPECT_TRUE(VariantUtils::areEqual(back, value));
    // Equal bytes are a stricter test than areEqual, which tolerates small numeric differences and
    // ignores reference wrappers.
    EXPECT_EQ(write(back), write(value));

    struct Case
    {
        const char* label;
        QByteArray prefix;
        QByteArray suffix;
    };
    // Each prefix opens one level holding exactly one value. Streams alone need a suffix, because
    // their data follows the dictionary; a zero size stands for empty data.
    const Case cases[] = {
        {"lists", listLevel(), {}},
        {"maps", be32(QMetaType::QVariantMap) + char(0) + be32(1) + qtString("K"), {}},
        {"hashes", be32(QMetaType::QVariantHash) + char(0) + be32(1) + qtString("K"), {}},
        {"references", referenceLevel(), {}},
        {"streams", streamLevel(), be32(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The leaf is the last of kMaxReadDepth values read.
        const int deepest = VariantUtils::kMaxReadDepth - 1;
        const QByteArray accepted = nestedVariant(c.prefix, intVariant(5), c.suffix, deepest);
        {
            // Two streams over the same bytes let Qt's reader supply the expected type for the
            // deepest record that is still accepted.
            QDataStream ours(accepted);
            QDataStream qts(accepted);
            QVariant expected;
            qts >> expected;
            const QVariant read = VariantUtils::readValue(ours);
            EXPECT_EQ(ours.status(), QDataStream::Ok);
            EXPECT_TRUE(ours.atEnd());
            EXPECT_EQ(read.userType(), expected.userType());
            EXPECT_EQ(write(read).toHex(), accepted.toHex());
        }
        // The first depth is one level past the limit and pins the boundary. The second must be
        // refused early, since recursing through 200000 levels could exhaust the stack.
        for (int depth : {deepest + 1, 200000}) {
            QDataStream in(nestedVariant(c.prefix, intVariant(5), c.suffix, depth));
            VariantUtils::readValue(in);
            EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
        }
    }

    // The readers of references and streams count their nesting too.
    QDataStream refIn(nestedVariant(referenceLevel(), intVariant(5), {}, 200000).mid(referenceLevel().size()));
    ReferencePtr reference;
    // The outermost header was cut off because this operator expects the bare record. Any error
    // status will do here, unlike the exact one required above.
    refIn >> reference;
    EXPECT_NE(refIn.status(), QDataStream::Ok);
}
