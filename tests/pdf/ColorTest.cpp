/*
 * Fixes the stored record of a colour, the parsing of colour spaces into ColorSpaceInfo, and the
 * rules for comparing, copying and sharing colours. The helpers build records byte by byte, so the
 * reader is tested apart from the writer and can be fed counts and spaces that the writer would
 * not produce. A record read from text or from a stream gives a colour whose space keeps its raw
 * variant data; info() parses that data on request and throws if it makes no sense. The later
 * tests cover the cached info, its use from several threads, and infinite numbers.
 */
#include "pdf/Color.h"
#include "pdf/ColorSpace.h"
#include "pdf/ColorSpaceInfo.h"
#include "pdf/ColorUtility.h"
#include "pdf/Name.h"
#include "pdf/PdfMetaTypes.h"
#include "pdf/Reference.h"
#include "pdf/Stream.h"
#include "pdf/VariantUtils.h"

#include <QDataStream>
#include <QPolygon>

#include <gtest/gtest.h>

#include "ErrorText.h"
#include "PdfTestRecords.h"

#include <chrono>
#include <future>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace pdf;
using namespace pdftest;

namespace {

class Colors : public ::testing::Test
{
protected:
    // Reading a user-type variant looks the type up by name, so registration has to come before
    // the first test.
    static void SetUpTestSuite() { registerMetaTypes(); }
};

QVariant name(const char* text)
{
    return Name::variant(Name(text));
}

ColorSpacePtr space(const QVariant& data)
{
    return std::make_shared<ColorSpace>(data);
}

ColorPtr cmyk(float c, float m, float y, float k)
{
    return std::make_shared<Color>(space(name("DeviceCMYK")), std::vector<float>{c, m, y, k});
}

QVariant stream(const QVariantMap& dictionary, const QByteArray& data = QByteArray("p"))
{
    return Stream::variant(std::make_shared<Stream>(data, dictionary));
}

// Builds the four-entry array of a spot colour: family, colorant, alternate space behind a
// reference, and tint function. The eight zero bytes are two samples of four CMYK components. The
// colorant is a plain variant so that a test can put a string or a number in its place.
QVariant separation(const QVariant& colorant)
{
    return QVariantList{name("Separation"), colorant, Reference::variant(name("DeviceCMYK")),
                        stream({{"FunctionType", 0}}, QByteArray(8, 0))};
}

// A colour record with the given colour-space bytes and count, followed by the components.
QByteArray record(const QByteArray& colorSpace, qint32 count, std::initializer_list<double> components)
{
    // The count is passed apart from the components so that a record can claim more values than it
    // holds. The cast keeps the bits of a negative count, so -1 is written as ff ff ff ff.
    QByteArray b = be16(1) + be16(0) + colorSpace + be32(quint32(count));
    for (double c : components)
        b += beDouble(c);
    return b;
}

// Gives the form a variant has inside a record, with its type header, which lets a test use a
// space of any shape the stream can write.
QByteArray variantBytes(const QVariant& value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

} // namespace

TEST_F(Colors, CmykBlackRecordIsByteExact)
{
    const ColorPtr black = cmyk(0, 0, 0, 1);
    // The expected record is put together by hand: two 16-bit numbers, the space as a name
    // variant, a 32-bit count of 4, then each component as a double although the colour holds
    // floats. A change in the writer alone therefore shows up here.
    const QByteArray expected = QByteArray::fromHex("00010000") + nameVariant("DeviceCMYK") + QByteArray::fromHex("00000004")
        + beDouble(0) + beDouble(0) + beDouble(0) + beDouble(1);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << black;
    }
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    const QString text = Color::asQString(black);
    EXPECT_EQ(text, QString::fromLatin1(expected.toBase64()));
    const ColorPtr back = Color::fromQString(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isValid());
    EXPECT_TRUE(*back == *black);
    EXPECT_TRUE(Name::isName(back->colorSpace()->data()));
    EXPECT_EQ(back->debugString(), "Color: DeviceCMYK [0, 0, 0, 1]");
}

TEST_F(Colors, LeadingNumbersAreIgnoredOnRead)
{
    QByteArray bytes = record(nameVariant("DeviceRGB"), 3, {0.25, 0.5, 1});
    // Changes the low bytes of the two leading 16-bit numbers, so they read 7 and 9 instead of 1
    // and 0. The components 0.25, 0.5 and 1 are exact in both float and double, so they can be
    // compared without a tolerance.
    bytes[1] = 7;
    bytes[3] = 9;
    const ColorPtr color = Color::fromQString(QString::fromLatin1(bytes.toBase64()));
    ASSERT_TRUE(color->isValid());
    EXPECT_EQ(color->components(), (std::vector<float>{0.25f, 0.5f, 1.f}));
}

TEST_F(Colors, TravelsInVariantsAsTextAndDataStream)
{
    auto gold = std::make_shared<Color>(space(separation(name("Gold"))), std::vector<float>{0.5f});
    const QVariant value = QVariant::fromValue(gold);
    EXPECT_STREQ(value.typeName(), "pdf::ColorPtr");

    ASSERT_TRUE(value.canConvert<QString>());
    const QString text = value.toString();
    EXPECT_EQ(text, Color::asQString(gold));
    const ColorPtr fromText = QVariant(text).value<ColorPtr>();
    ASSERT_TRUE(fromText);
    EXPECT_NE(fromText.get(), gold.get());
    EXPECT_TRUE(*fromText == *gold);

    // QDataStream keeps its own handle on the bytes, so the temporary array may go away after this
    // line.
    QDataStream in(variantBytes(value));
    QVariant back;
    in >> back;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    // Checked before value<ColorPtr>() is used, since that call would also accept a string and
    // hide a lost type.
    ASSERT_EQ(back.userType(), qMetaTypeId<ColorPtr>());
    const ColorPtr read = back.value<ColorPtr>();
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == *gold);
    EXPECT_EQ(read->colorSpace()->info()->separationName(), "Gold");
}

TEST_F(Colors, ReaderReplacesTheSpaceOfAnExistingColor)
{
    const ColorPtr target = cmyk(1, 1, 1, 1);
    // Holding the old space keeps it alive after the read, so the test can see that its data was
    // left alone.
    const ColorSpacePtr oldSpace = target->colorSpace();
    ColorPtr pointer = target;
    QDataStream in(record(nameVariant("DeviceGray"), 1, {0.5}));
    in >> pointer;
    // Reading into a non-null pointer fills the object it points to instead of making a new one,
    // so everyone who holds that colour sees the change. The space object, by contrast, is
    // exchanged and not written into, because other colours may share it.
    EXPECT_EQ(pointer.get(), target.get());
    EXPECT_NE(target->colorSpace().get(), oldSpace.get());
    EXPECT_TRUE(Name::isName(oldSpace->data()));
    EXPECT_EQ(Name::qString(oldSpace->data()), "DeviceCMYK");
    EXPECT_EQ(target->components(), std::vector<float>{0.5f});
}

TEST_F(Colors, DamagedRecordsReadAsInvalidColors)
{
    struct Case
    {
        const char* label;
        QByteArray bytes;
        // True when the bytes themselves cannot be read, which must leave an error on the stream.
        // False when the record is well formed and only its space is meaningless; then the reader
        // must consume exactly the record and leave the status Ok.
        bool corruptStream;
    };
    const QByteArray rgb = nameVariant("DeviceRGB");
    // The counts fail because they are negative or go beyond the data: 0x7fffffff components with
    // one double present must not be taken at its word. The cut to 20 bytes leaves 16 for the
    // space, too few to finish it. The entries nested 100000 levels deep need a reader that stops
    // at some depth, since plain recursion would run out of stack. Those marked false get through
    // the stream and fail only when the space is interpreted.
    const Case cases[] = {
        {"negative count", record(rgb, -1, {}), true},
        {"count of 33", record(rgb, 33, {1, 2, 3}), true},
        {"huge count", record(rgb, 0x7fffffff, {1}), true},
        {"count beyond the data", record(rgb, 3, {0.5}), true},
        {"truncated space", record(rgb, 3, {0, 0, 0}).left(20), true},
        {"empty space array", record(variantBytes(QVariantList{}), 1, {0}), false},
        {"ICCBased without stream", record(variantBytes(QVariantList{name("ICCBased")}), 1, {0}), false},
        {"ICCBased with a name for a stream", record(variantBytes(QVariantList{name("ICCBased"), name("X")}), 1, {0}), false},
        {"ICCBased with absurd N", record(variantBytes(QVariantList{name("ICCBased"), stream({{"N", 1000}})}), 1, {0}), false},
        {"Separation without colorant", record(variantBytes(QVariantList{name("Separation")}), 1, {0}), false},
        {"Separation with a number for a colorant", record(variantBytes(separation(5)), 1, {0}), false},
        {"family is a number", record(variantBytes(QVariantList{3}), 1, {0}), false},
        {"unsupported family", record(nameVariant("Pattern"), 1, {0}), false},
        {"invalid space", record(variantBytes(QVariant()), 1, {0}), false},
        {"unknown user type", record(userTypeHeader("pdf::Unknown") + be32(0), 1, {0}), true},
        {"lists nested too deep", record(nestedVariant(listLevel(), nameVariant("DeviceRGB"), {}, 100000), 1, {0}), true},
        {"references nested too deep",
         record(nestedVariant(referenceLevel(), nameVariant("DeviceRGB"), {}, 100000), 1, {0}), true},
        {"streams nested too deep",
         record(nestedVariant(streamLevel(), intVariant(1), be32(0), 100000), 1, {0}), true},
        // Qt's readers of GUI types trust stored counts; colour spaces never hold them.
        {"GUI value in the space",
         record(variantBytes(QVariantList{name("DeviceRGB"), QVariant(QPolygon({QPoint(1, 2)}))}), 1, {0}), true},
        {"crafted polygon count", QByteArray::fromBase64("AAEAAAAAAEcAbwBsAA=="), true},
        // A colour-space value that is a colour record again, and so on.
        {"colours nested in their spaces",
         record(nestedVariant(userTypeHeader("pdf::ColorPtr") + be16(1) + be16(0), nameVariant("DeviceRGB"), be32(0), 100000), 1,
                {0}),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Text goes the same way as the stream below but has no status to report, so failure shows
        // only in the returned colour. That colour is not null and still has a space object, but
        // one with null data, which is why info() gives the null-data error whatever was wrong in
        // the record.
        const ColorPtr fromText = Color::fromQString(QString::fromLatin1(c.bytes.toBase64()));
        ASSERT_TRUE(fromText);
        EXPECT_FALSE(fromText->isValid());
        EXPECT_TRUE(fromText->components().empty());
        EXPECT_EQ(errorOf([&] { fromText->colorSpace()->info(); }), "ColorSpaceInfo::view() - data is null.");

        // A record that is read whole leaves the stream usable for what follows it.
        QByteArray followed = c.bytes;
        followed += be32(0xC0FFEE);
        QDataStream in(followed);
        // Read into a plain Color here, where the text route above gives a ColorPtr; both must end
        // up invalid.
        Color color;
        in >> color;
        EXPECT_FALSE(color.isValid());
        if (c.corruptStream) {
            EXPECT_NE(in.status(), QDataStream::Ok);
        } else {
            EXPECT_EQ(in.status(), QDataStream::Ok);
            quint32 marker = 0;
            in >> marker;
            EXPECT_EQ(marker, 0xC0FFEEu);
        }
    }
    EXPECT_FALSE(Color::fromQString("not a colour at all")->isValid());
    EXPECT_EQ(Color::fromQString("AAEAAA==")->debugString(), "Color: <invalid> []");
    // With no space object at all, debugString must still print the components and must not follow
    // the null pointer.
    EXPECT_EQ(Color(nullptr, {0.5f}).debugString(), "Color: <invalid> [0.5]");
    EXPECT_FALSE(Color::fromQString(QString())->isValid());
}

TEST_F(Colors, ColorSpaceInfoTable)
{
    const QVariant gold = separation(name("Gold"));
    struct Case
    {
        const char* label;
        QVariant data;
        eColorSpaceType type;
        int components;
        bool ink;
    };
    // The family may come as a name or a string, alone or as the first entry of an array, and
    // references are followed until something else is found. For ICCBased the count is taken from
    // N, and N also decides the ink question: 4 is ink, 3 is not. A missing N is no error and
    // gives a count of 0.
    const Case cases[] = {
        {"DeviceGray", name("DeviceGray"), eColorSpaceType::DeviceGray, 1, false},
        {"DeviceRGB", name("DeviceRGB"), eColorSpaceType::DeviceRGB, 3, false},
        {"DeviceCMYK", name("DeviceCMYK"), eColorSpaceType::DeviceCMYK, 4, true},
        {"CalGray", QVariantList{name("CalGray"), QVariantMap{}}, eColorSpaceType::CalGray, 1, false},
        {"CalRGB as string", QVariantList{QString("CalRGB"), QVariantMap{}}, eColorSpaceType::CalRGB, 3, false},
        {"Lab in a string list", QStringList{"Lab"}, eColorSpaceType::Lab, 3, false},
        {"ICCBased N 4", QVariantList{name("ICCBased"), stream({{"N", 4}})}, eColorSpaceType::ICCBased, 4, true},
        {"ICCBased N 3", QVariantList{name("ICCBased"), stream({{"N", 3}})}, eColorSpaceType::ICCBased, 3, false},
        {"ICCBased without N", QVariantList{name("ICCBased"), stream({})}, eColorSpaceType::ICCBased, 0, false},
        {"reference to Separation", Reference::variant(gold), eColorSpaceType::Separation, 1, true},
        {"reference to reference", Reference::variant(Reference::variant(name("DeviceGray"))) , eColorSpaceType::DeviceGray, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto info = ColorSpaceInfo::create(c.data);
        EXPECT_EQ(info->type(), c.type);
        EXPECT_EQ(info->componentCount(), c.components);
        EXPECT_EQ(info->isInkType(), c.ink);
        EXPECT_EQ(info->typeName(), ColorUtility::colorSpaceTypeString(c.type));
    }
}

TEST_F(Colors, ColorSpaceInfoRefusals)
{
    struct Case
    {
        const char* label;
        QVariant data;
        const char* error;
    };
    // The messages are compared in full, so changing a text in the parser means changing it here.
    // DeviceN and Pattern are known families that are still refused. A bare Separation name fails
    // like an array without a colorant, as neither has a place to read the name from. A negative N
    // is refused, while a missing one in the table above is accepted.
    const Case cases[] = {
        {"DeviceN", QVariantList{name("DeviceN"), QVariantList{}}, "Unsupported color space type."},
        {"Pattern", name("Pattern"), "Unsupported color space type."},
        {"lower case", name("devicergb"), "Unsupported color space type."},
        {"int", QVariant(4), "ColorSpace has unsupported QVariant data type"},
        {"invalid", QVariant(), "ColorSpaceInfo::view() - data is null."},
        {"empty array", QVariantList{}, "ColorSpaceInfo::view() - color space array is empty."},
        {"family is a number", QVariantList{4}, "pdf::name::qString() - Unsupported variant type, expected a String or a Name."},
        {"ICCBased alone", QVariantList{name("ICCBased")}, "ColorSpaceInfo::create() - ICCBased color space has no profile stream."},
        {"ICCBased on a name", QVariantList{name("ICCBased"), name("X")}, "ColorSpaceInfo::create() - ICCBased color space has no profile stream."},
        {"ICCBased N -1", QVariantList{name("ICCBased"), stream({{"N", -1}})}, "ColorSpaceInfo::create() - ICCBased component count out of range."},
        {"Separation alone", QVariantList{name("Separation")}, "ColorSpaceInfo::separationName() - Separation color space has no colorant name."},
        {"Separation name", name("Separation"), "ColorSpaceInfo::separationName() - Separation color space has no colorant name."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(errorOf([&] { ColorSpaceInfo::create(c.data); }), c.error);
    }
    // A reference cycle fails instead of hanging.
    auto cycle = std::make_shared<Reference>();
    *cycle = Reference(QVariant::fromValue(cycle));
    // The reference holds a shared pointer to itself, so following it never arrives at a space and
    // only a limit on the depth ends the walk. It also keeps itself alive until the assignment
    // below clears it.
    EXPECT_EQ(errorOf([&] { ColorSpaceInfo::create(QVariant::fromValue(cycle)); }),
              "ColorSpaceInfo::view() - too many nested references.");
    *cycle = Reference(); // break the cycle so the test does not leak
}

TEST_F(Colors, SeparationNameAndTypeNames)
{
    EXPECT_EQ(errorOf([] { ColorSpaceInfo::create(name("DeviceRGB"))->separationName(); }),
              "ColorSpaceInfo::separationName() - color space is not a Separation.");
    // Blanks at either end belong to the colorant name and must not be trimmed, or two different
    // inks could become one.
    EXPECT_EQ(ColorSpaceInfo::create(separation(name(" Gold Ink ")))->separationName(), " Gold Ink ");
    EXPECT_EQ(ColorSpaceInfo::create(separation(QString("Silber")))->separationName(), "Silber");

    // The position in this list is the numeric value of the enum constant, since the loop casts
    // the index. A constant inserted in the middle of the enum would make these checks fail.
    const char* names[] = {"DeviceGray", "DeviceRGB", "DeviceCMYK", "CalGray", "CalRGB", "Lab",
                           "ICCBased", "DeviceN", "Indexed", "Separation", "Pattern"};
    for (int i = 0; i <= 10; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(ColorUtility::colorSpaceTypeString(eColorSpaceType(i)), names[i]);
        // Types 7, 8 and 10 are DeviceN, Indexed and Pattern. They can be turned into text, but
        // their text is refused on the way back.
        const bool parsed = i != 7 && i != 8 && i != 10;
        if (parsed) {
            EXPECT_EQ(ColorUtility::colorSpaceTypeFromString(names[i]), eColorSpaceType(i));
        } else {
            EXPECT_EQ(errorOf([&] { ColorUtility::colorSpaceTypeFromString(names[i]); }), "Unsupported color space type.");
        }
    }
    // The last constant is Pattern with the value 10, so 11 is the first number outside the enum.
    EXPECT_EQ(errorOf([] { ColorUtility::colorSpaceTypeString(eColorSpaceType(11)); }), "Unsupported color space type.");
    EXPECT_EQ(errorOf([] { ColorSpaceInfo(QVariant(), eColorSpaceType(11), 0).typeName(); }), "Unsupported color space type.");
    EXPECT_EQ(errorOf([] { ColorUtility::colorSpaceTypeFromString("G"); }), "Unsupported color space type.");
}

TEST_F(Colors, EqualityTable)
{
    // DeviceRGB is given as a bare name, other families as an array with an empty dictionary. Each
    // call makes a new space object, so equality cannot come from a shared pointer.
    const auto rgb = [](const char* family, std::vector<float> c) {
        return Color(space(std::string(family) == "DeviceRGB" ? name("DeviceRGB") : QVariant(QVariantList{name(family), QVariantMap{}})), c);
    };
    struct Case
    {
        const char* label;
        Color a;
        Color b;
        bool equal;
    };
    // 0.5 and 0.50005 differ by 0.00005, which is inside the tolerance; 0.5002 is 0.0002 away and
    // outside it. RGB and CalRGB differ although their components match, because the spaces are
    // compared too. The last two rows fix what happens when the component counts differ.
    const Case cases[] = {
        {"within 1e-4", *cmyk(0.5f, 0, 0, 0), *cmyk(0.50005f, 0, 0, 0), true},
        {"2e-4 apart", *cmyk(0.5f, 0, 0, 0), *cmyk(0.5002f, 0, 0, 0), false},
        {"RGB and CalRGB", rgb("DeviceRGB", {1, 0, 0}), rgb("CalRGB", {1, 0, 0}), false},
        {"two separate equal spaces", rgb("CalRGB", {1, 0, 0}), rgb("CalRGB", {1, 0, 0}), true},
        {"second has fewer components", *cmyk(0, 0, 0, 1), Color(space(name("DeviceCMYK")), {0, 0, 0}), false},
        {"first has no components", Color(space(name("DeviceCMYK")), {}), *cmyk(0, 0, 0, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST_F(Colors, CloneSharesTheSpaceButNotTheComponents)
{
    const ColorPtr original = cmyk(0.1f, 0.2f, 0.3f, 0.4f);
    ColorPtr copy = original->clone();
    // Sharing works because reading a record gives a colour a new space object and leaves the old
    // one as it was.
    EXPECT_EQ(copy->colorSpace().get(), original->colorSpace().get());
    *copy = Color(copy->colorSpace(), {1, 1, 1, 1});
    // The assignment above went through the pointer and replaced the contents of the copy, so a
    // shared component list would show up here.
    EXPECT_EQ(original->components(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
}

TEST_F(Colors, InfoIsParsedOnceAndCopiesParseAgain)
{
    const ColorSpace cs(name("DeviceCMYK"));
    const auto first = cs.info();
    // The same pointer means that the first result was kept and not parsed anew.
    EXPECT_EQ(cs.info().get(), first.get());
    const ColorSpace copy(cs);
    // A copied space takes the data but not the parsed object, so it builds its own; the two still
    // compare equal.
    EXPECT_NE(copy.info().get(), first.get());
    EXPECT_TRUE(copy == cs);

    // The braces matter: with round brackets this line would declare a function.
    const ColorSpace bad{QVariant()};
    EXPECT_THROW(bad.info(), std::runtime_error);
    // The second call must throw as well. A failed parse must not be remembered as done, or the
    // caller would get a null info instead of the error.
    EXPECT_THROW(bad.info(), std::runtime_error);
}

// Threads that ask for the info at once, while parsing fails or succeeds: each gets the error or
// the one parsed object, and none is left waiting on another's failed parse.
TEST_F(Colors, InfoFromManyThreadsNeverLeavesOneWaiting)
{
    constexpr int kThreads = 8;
    // Shared with the threads, which may outlive a failed test.
    const auto bad = std::make_shared<const ColorSpace>(QVariant());
    const auto good = std::make_shared<const ColorSpace>(name("DeviceRGB"));
    struct Answer
    {
        std::string error;
        const ColorSpaceInfo* info = nullptr;
    };
    std::vector<std::future<Answer>> answers;
    // The promise is a starting gate. The threads wait on the shared future, so they reach info()
    // as close together as possible once the value is set, which is when a race would show.
    std::promise<void> go;
    std::shared_future<void> started = go.get_future().share();
    for (int i = 0; i < kThreads; ++i) {
        // The spaces are captured as shared pointers by value, so a thread that is still running
        // after the test has ended does not use freed objects.
        std::packaged_task<Answer()> task([bad, good, started, i] {
            started.wait();
            Answer answer;
            // Several rounds make threads ask again after a failure, when others may still be in
            // the middle of theirs.
            for (int round = 0; round < 3; ++round)
                answer.error = errorOf([&] { bad->info(); });
            // Half of the threads also ask the good space, which mixes successful parses with
            // failing ones. The others leave the pointer null, and the check at the end expects
            // just that.
            if (i % 2 == 0)
                answer.info = good->info().get();
            return answer;
        });
        // The future has to be taken before the task is moved into its thread.
        answers.push_back(task.get_future());
        // Detached, so a stuck thread fails the test instead of hanging it.
        std::thread(std::move(task)).detach();
    }
    go.set_value();
    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(i);
        // The time limit turns a blocked thread into a failure. ASSERT leaves the test at once,
        // which detached threads allow, while destroying a joinable std::thread would end the
        // program.
        ASSERT_EQ(answers[std::size_t(i)].wait_for(std::chrono::seconds(20)), std::future_status::ready)
            << "a thread still waits for the colour-space info";
        const Answer answer = answers[std::size_t(i)].get();
        EXPECT_EQ(answer.error, "ColorSpaceInfo::view() - data is null.");
        // Equal addresses show that every thread that asked got the one cached object and not a
        // parse of its own.
        EXPECT_EQ(answer.info, i % 2 == 0 ? good->info().get() : nullptr);
    }
}

// A damaged tint function's domain or a huge number in a PDF reads as an infinite real; such a
// colour must still equal itself and its own copy read back from the record.
TEST_F(Colors, InfiniteRealsEqualThemselves)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Infinity minus infinity is NaN, and NaN is not below any tolerance, so comparing by
    // difference alone would call these unequal.
    EXPECT_TRUE(VariantUtils::areEqual(QVariant(inf), QVariant(inf)));
    EXPECT_TRUE(VariantUtils::areEqual(QVariant(double(-inf)), QVariant(-inf)));
    EXPECT_FALSE(VariantUtils::areEqual(QVariant(inf), QVariant(-inf)));
    // The difference from a finite number is infinite, and so is a tolerance scaled by the larger
    // value; infinity must still not match 1e30.
    EXPECT_FALSE(VariantUtils::areEqual(QVariant(inf), QVariant(1e30)));

    QVariantList tintSpace = separation(name("Gold")).toList();
    // Entry 3 is the tint function. Its Domain now starts at infinity, so the comparison meets an
    // infinite number deep inside the space data as well as in the component below.
    tintSpace[3] = stream({{"FunctionType", 0}, {"Domain", QVariantList{QVariant(inf), QVariant(1.0f)}}},
                          QByteArray(6, '\xff'));
    const Color color(space(tintSpace), {inf});
    const ColorPtr back = Color::fromQString(Color::asQString(std::make_shared<Color>(color)));
    ASSERT_TRUE(back->isValid());
    EXPECT_TRUE(color == *back);
    EXPECT_TRUE(color == color);
    // The spaces are equal here, so the sign of the infinite component alone must make the
    // difference.
    EXPECT_FALSE(color == Color(space(tintSpace), {-inf}));
}
