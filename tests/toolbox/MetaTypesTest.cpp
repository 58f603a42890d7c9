/*
 * Checks that the length types universal_t and multi_t work inside QVariant and QDataStream once
 * registered: conversion from and to text, equality, ordering and streaming. The fixture registers
 * them before each test, and two helpers send values through the registered comparators and
 * through a stream and back. Expected results are mostly compared as text, which fixes number
 * formatting and the order of a multi_t's parts along with the values.
 */
#include "toolbox/MetaTypes.h"

#include "toolbox/paper/MultiUnit.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QVariant>

#include <stdexcept>
#include <thread>
#include <vector>

using toolbox::paper::multi_t;
using toolbox::paper::universal_t;
using namespace toolbox::physical::units;

namespace {

class MetaTypes : public testing::Test
{
protected:
    // Registration is process-wide, so from the second test on this is already a repeated call.
    void SetUp() override { toolbox::registerMetaTypes(); }
};

// -1, 0 or 1 as QVariant ordering sees it, through the registered comparators.
int compareVariants(const QVariant& a, const QVariant& b)
{
    // 2 is no valid ordering result, so a comparison that leaves it untouched cannot pass for
    // equal.
    int result = 2;
    // Only a's type is passed and both data pointers are read as that type, so a and b must hold
    // the same type.
    EXPECT_TRUE(QMetaType::compare(a.constData(), b.constData(), a.userType(), &result));
    return result;
}

QVariant streamedThrough(const QVariant& value)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Streaming the QVariant rather than the bare value also writes the type's name, which is
        // how the reader can restore a custom type.
        out << value;
        EXPECT_EQ(out.status(), QDataStream::Ok);
    }
    QDataStream in(bytes);
    QVariant back;
    in >> back;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    return back;
}

} // namespace

TEST_F(MetaTypes, RepeatedAndConcurrentCallsAreHarmless)
{
    // SetUp() has registered the types already, so the eight threads exercise concurrent repeats,
    // not a first registration.
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([] { toolbox::registerMetaTypes(); });
    for (auto& t : threads)
        t.join();
    toolbox::registerMetaTypes();

    EXPECT_EQ(QMetaType::type("toolbox::paper::universal_t"), qMetaTypeId<universal_t>());
    EXPECT_EQ(QMetaType::type("toolbox::paper::multi_t"), qMetaTypeId<multi_t>());
    // The shorter names without the toolbox prefix must resolve to the same ids as the full ones.
    EXPECT_EQ(QMetaType::type("paper::universal_t"), qMetaTypeId<universal_t>());
    EXPECT_EQ(QMetaType::type("paper::multi_t"), qMetaTypeId<multi_t>());
    EXPECT_NE(qMetaTypeId<universal_t>(), qMetaTypeId<multi_t>());
    EXPECT_TRUE(QMetaType::hasRegisteredComparators<universal_t>());
    EXPECT_TRUE(QMetaType::hasRegisteredComparators<multi_t>());
}

TEST_F(MetaTypes, TextConvertersBothWays)
{
    struct Case {
        const char* text;
        const char* universalText;
        const char* multiText;
    };
    // Empty text reads as null, a bare number as points, and numbers print with six significant
    // digits, so 1234567 becomes 1.23457e+06. In the multi_t text a point or millimetre value is
    // followed by a semicolon, while an inch value ends without one.
    const Case cases[] = {
        {"51.9918_mm", "51.9918_mm", "51.9918_mm;"},
        {"null", "null", "null"},
        {"", "null", "null"},
        {"12", "12_pt", "12_pt;"},
        {"5_inches", "5_in", "5_in"},
        {"1234567_pt", "1.23457e+06_pt", "1.23457e+06_pt;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QVariant single(QString::fromLatin1(c.text));
        ASSERT_TRUE(single.convert(qMetaTypeId<universal_t>()));
        // The first check calls the type's own toString(), the next goes through the converter
        // registered with QVariant; both must give the same text.
        EXPECT_EQ(single.value<universal_t>().toString(), c.universalText);
        EXPECT_EQ(single.toString(), c.universalText);

        QVariant several(QString::fromLatin1(c.text));
        ASSERT_TRUE(several.convert(qMetaTypeId<multi_t>()));
        EXPECT_EQ(several.value<multi_t>().toString(), c.multiText);
        EXPECT_EQ(several.toString(), c.multiText);
    }

    // value() converts implicitly here, without the explicit convert() used in the table.
    const universal_t fromText = QVariant(QStringLiteral("51.9918_mm")).value<universal_t>();
    EXPECT_EQ(fromText.unit(), millimeters);
    // The comparison is exact, so a detour through another unit that lost even the last bit would
    // fail.
    EXPECT_EQ(fromText.number(millimeters), static_cast<double>(51.9918));
    EXPECT_TRUE(QVariant(QStringLiteral("null")).value<universal_t>().isEmpty());
}

TEST_F(MetaTypes, ParseErrorsReachTheCaller)
{
    struct Case {
        const char* text;
        int type;
        const char* error;
    };
    // The third text is a valid multi_t, as the stream test shows, but a universal_t accepts a
    // single value only.
    const Case cases[] = {
        {"5_Inch", qMetaTypeId<universal_t>(), "Incorrect size units specified (Inch)"},
        {"inf", qMetaTypeId<multi_t>(), "multi_unit<> can not be parsed from string inf"},
        {"1_cm;10_mm", qMetaTypeId<universal_t>(),
         "multi_unit<> with 'exclusive' mode can not have more than one value, got 1_cm;10_mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QVariant value(QString::fromLatin1(c.text));
        try {
            value.convert(c.type);
            // Reached only if convert() returned normally. ADD_FAILURE() does not leave the
            // function, so the remaining cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST_F(MetaTypes, ValuesOfOtherTypesReadAsEmpty)
{
    EXPECT_TRUE(QVariant(42).value<universal_t>().isEmpty());
    EXPECT_TRUE(QVariant().value<multi_t>().isEmpty());
    // Even multi_t to universal_t has no implicit conversion: a filled multi_t reads as an empty
    // universal_t.
    EXPECT_TRUE(QVariant::fromValue(multi_t(1, points)).value<universal_t>().isEmpty());
}

TEST_F(MetaTypes, DataStreamRoundTrips)
{
    const char* texts[] = {"51.9918_mm", "null", "1_in", "0_pt"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const universal_t single = universal_t::fromString(QString::fromLatin1(text));
        const QVariant singleBack = streamedThrough(QVariant::fromValue(single));
        // The type is asserted first, since value() on a wrong type would give an empty length and
        // hide the cause.
        ASSERT_EQ(singleBack.userType(), qMetaTypeId<universal_t>());
        EXPECT_EQ(singleBack.value<universal_t>().toString(), single.toString());
    }
    const multi_t several = multi_t::fromString("12_pt;4.23333_mm;1_in");
    const QVariant severalBack = streamedThrough(QVariant::fromValue(several));
    ASSERT_EQ(severalBack.userType(), qMetaTypeId<multi_t>());
    EXPECT_EQ(severalBack.value<multi_t>().toString(), "12_pt;4.23333_mm;1_in");
    EXPECT_EQ(severalBack.value<multi_t>(), several);

    // On the stream a length is exactly its text form as one QString.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The multi_t is parsed with centimetres first but written with millimetres first, so the
        // stream carries the normalised order and not the input's.
        out << universal_t(3, centimeters) << multi_t::fromString("1_cm;10_mm");
    }
    QByteArray expected;
    {
        QDataStream out(&expected, QIODevice::WriteOnly);
        out << QStringLiteral("3_cm") << QStringLiteral("10_mm;1_cm;");
    }
    EXPECT_EQ(bytes, expected);
}

TEST_F(MetaTypes, CorruptStreamedTextFailsClearly)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QStringLiteral("5_feet");
    }
    QDataStream in(bytes);
    // Starts non-empty so that the isEmpty() check at the end proves the failed read cleared it.
    universal_t value(1, points);
    try {
        in >> value;
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Incorrect size units specified (feet)");
    }
    // The stream must be marked corrupt before the exception leaves the operator, so callers that
    // look only at the status notice too.
    EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
    EXPECT_TRUE(value.isEmpty());
}

TEST_F(MetaTypes, VariantEqualityAndOrdering)
{
    struct Case {
        QVariant a;
        QVariant b;
        bool equal;
        int order;
    };
    const auto u = [](const char* text) { return QVariant::fromValue(universal_t::fromString(text)); };
    const auto m = [](const char* text) { return QVariant::fromValue(multi_t::fromString(text)); };
    // universal_t compares by length: 10 mm equals 1 cm, and 100 pt exceeds 1 in, which is 72 pt.
    // Null equals null and sorts after a real length. For multi_t the unit matters as well: 10_mm
    // and 1_cm differ and the former sorts later, while the order in which parts were written does
    // not count.
    const Case cases[] = {
        {u("10_mm"), u("1_cm"), true, 0},
        {u("10_mm"), u("1_in"), false, -1},
        {u("1_in"), u("10_mm"), false, 1},
        {u("100_pt"), u("1_in"), false, 1},
        {u("null"), u("null"), true, 0},
        {u("null"), u("1_mm"), false, 1},
        {m("10_mm"), m("1_cm"), false, 1},
        {m("9_mm"), m("1_cm"), false, -1},
        {m("10_mm;1_cm"), m("1_cm;10_mm"), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.toString().toStdString() << " vs " << c.b.toString().toStdString());
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        EXPECT_EQ(compareVariants(c.a, c.b), c.order);
        // QVariant's < and > are deprecated in Qt 5.15; the warning is silenced just for these two
        // checks.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        EXPECT_EQ(c.a < c.b, c.order < 0);
        EXPECT_EQ(c.a > c.b, c.order > 0);
        QT_WARNING_POP
    }
}
