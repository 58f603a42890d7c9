/*
 * Tests a reader that takes QVariant values from a QDataStream while limiting how deeply they may
 * nest. The tests assemble serialized bytes by hand, read them, and check the value, the stream
 * status, the tooDeep flag and that the depth counter is back at zero. Box is a user type whose
 * stream operator starts another reader, which shows how nesting is counted across separate
 * readers through a shared counter. Several tests use Qt's own reader or writer as the reference
 * for well-formed data.
 */
#include "toolbox/qt/BoundedVariantReader.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QIODevice>
#include <QMetaType>
#include <QStringList>

#include <stdexcept>

using toolbox::qt::BoundedVariantReader;

namespace {

// A user type holding one value, read through a reader so that its nesting counts.
struct Box
{
    QVariant value;
};

} // namespace

// The macro specializes a Qt template and must stand at global scope, so the unnamed namespace is
// closed before it and reopened after it. It also has to come before the first use of
// qMetaTypeId<Box>().
Q_DECLARE_METATYPE(Box)

namespace {

// Each Box starts a new reader, so the depth cannot live in the reader itself. All of them take
// this counter by reference and keep adding to the same count; being thread_local, it does not mix
// the nesting of different threads.
thread_local int t_boxDepth = 0;
const int kBoxLimit = 8;

// Declared ahead because the definitions form a circle: the rules name readBox, readBox uses the
// stream operator, and the operator needs the rules.
const BoundedVariantReader::Rules& boxRules();

QDataStream& operator<<(QDataStream& stream, const Box& box)
{
    return stream << box.value;
}

QDataStream& operator>>(QDataStream& stream, Box& box)
{
    // The new reader continues from the current depth in t_boxDepth. With a counter of its own,
    // each Box would start again at zero and nested boxes would escape the limit.
    BoundedVariantReader reader(stream, boxRules(), t_boxDepth);
    box.value = reader.readValue();
    return stream;
}

// The handler the rules register for Box. It goes through the stream operator, so a Box met inside
// a variant and one streamed directly are read the same way.
QVariant readBox(QDataStream& stream)
{
    Box box;
    stream >> box;
    return QVariant::fromValue(box);
}

const BoundedVariantReader::Rules& boxRules()
{
    // The static initializer registers the stream operators once, on the first call. Tests that
    // write or read a Box through Qt therefore call boxRules() beforehand, even where they ignore
    // the result.
    static const BoundedVariantReader::Rules rules = [] {
        qRegisterMetaTypeStreamOperators<Box>("Box");
        return BoundedVariantReader::Rules{kBoxLimit, false, {{qMetaTypeId<Box>(), readBox}}, {}};
    }();
    return rules;
}

QByteArray bytesOf(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    write(out);
    return bytes;
}

// The five bytes Qt writes before a variant's data: a 32-bit type id and a null flag, here 0 for
// not null.
QByteArray header(int type)
{
    return bytesOf([type](QDataStream& out) { out << quint32(type) << qint8(0); });
}

// User types carry their name after the flag. Streaming a const char* writes a 32-bit length that
// includes the terminating zero, then the bytes, so "Box" takes 4 + 4 bytes.
QByteArray namedHeader(const char* name)
{
    return bytesOf([name](QDataStream& out) { out << quint32(QMetaType::User) << qint8(0) << name; });
}

const QByteArray kLeaf = bytesOf([](QDataStream& out) { out << QVariant(5); });

// `levels` variants each holding the next, the innermost holding the leaf (or nothing).
QByteArray nested(const QByteArray& level, int levels, const QByteArray& leaf = kLeaf)
{
    // Plain repetition is enough because each level's bytes stop where its only child begins and
    // nothing follows the child. Two lists around the leaf are simply level, level, leaf.
    return level.repeated(levels) + leaf;
}

struct Level
{
    const char* name;
    QByteArray bytes;
};

// Each entry opens one container with a single child, once by built-in type id and for some types
// also by name, since both spellings must be counted. The lists have to stay first: other tests
// take them with levels().front().
std::vector<Level> levels()
{
    return {
        {"lists", header(QMetaType::QVariantList) + bytesOf([](QDataStream& out) { out << quint32(1); })},
        {"maps", header(QMetaType::QVariantMap) + bytesOf([](QDataStream& out) { out << quint32(1) << QString("k"); })},
        {"hashes", header(QMetaType::QVariantHash) + bytesOf([](QDataStream& out) { out << quint32(1) << QString("k"); })},
        {"lists by name", namedHeader("QVariantList") + bytesOf([](QDataStream& out) { out << quint32(1); })},
        {"variants in variants", header(QMetaType::QVariant)},
        {"variants in variants by name", namedHeader("QVariant")},
    };
}

QVariant readAll(const QByteArray& bytes, int maxDepth, bool leavesAreLevels, QDataStream::Status* status,
                 bool* tooDeep)
{
    // A copy, so that the changed limit does not leak into the shared rules used by later tests.
    BoundedVariantReader::Rules rules = boxRules();
    rules.maxDepth = maxDepth;
    rules.leavesAreLevels = leavesAreLevels;
    int depth = 0;
    QDataStream in(bytes);
    BoundedVariantReader reader(in, rules, depth);
    const QVariant value = reader.readValue();
    // The counter must be given back after failed reads as well; otherwise a shared counter would
    // lower the limit for the next value.
    EXPECT_EQ(depth, 0);
    *status = in.status();
    *tooDeep = reader.tooDeep();
    return value;
}

TEST(BoundedVariantReader, ReadsWhatQtsReaderReads)
{
    boxRules();
    // Each hash has a single key, so its iteration order cannot vary and the byte comparison
    // further down stays reliable.
    QVariantHash hash{{"h", QVariantList{1, QVariantMap{{"m", "x"}}}}};
    const QVariant inner(7);
    // This constructor makes a variant whose type is QVariant itself. Copying inner into a variant
    // would just give the number 7, without the extra layer.
    const QVariant wrapper(QMetaType::QVariant, &inner);
    const QVariant value = QVariantList{QVariantMap{{"a", 1.5}, {"b", QVariant(hash)}},
                                        QVariantList{},
                                        wrapper,
                                        QVariant::fromValue(Box{QVariantList{"in", "box"}}),
                                        QVariant(),
                                        QStringList{"s", "t"},
                                        QByteArray("raw")};
    // The byte order is a setting of the stream, so the reader, including the one nested in Box,
    // has to respect it.
    for (const auto order : {QDataStream::BigEndian, QDataStream::LittleEndian}) {
        SCOPED_TRACE(order == QDataStream::BigEndian ? "big endian" : "little endian");
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setByteOrder(order);
            // The marker after the value shows that the reader consumed exactly the value's bytes:
            // one byte too many or too few and it reads back wrong.
            out << value << quint32(0xC0FFEE);
        }
        QDataStream in(bytes);
        in.setByteOrder(order);
        int depth = 0;
        BoundedVariantReader reader(in, boxRules(), depth);
        const QVariant back = reader.readValue();
        quint32 marker = 0;
        in >> marker;
        EXPECT_EQ(in.status(), QDataStream::Ok);
        EXPECT_FALSE(reader.tooDeep());
        EXPECT_EQ(marker, 0xC0FFEEu);
        EXPECT_EQ(depth, 0);

        QByteArray again;
        QDataStream out(&again, QIODevice::WriteOnly);
        out.setByteOrder(order);
        out << back << quint32(0xC0FFEE);
        // Writing the result again must reproduce the input, which covers types and null flags
        // that comparing values could miss. Hex text keeps a failure readable.
        EXPECT_EQ(again.toHex(), bytes.toHex());
        const QVariantList list = back.toList();
        // Stops the test here on a wrong size, because the at() calls below need the entries to
        // exist.
        ASSERT_EQ(list.size(), 7);
        EXPECT_EQ(list.at(0), value.toList().at(0));
        EXPECT_EQ(list.at(2).userType(), int(QMetaType::QVariant));
        EXPECT_EQ(list.at(3).value<Box>().value, QVariant(QVariantList{"in", "box"}));
    }
}

TEST(BoundedVariantReader, StopsAtTheDepthLimit)
{
    const int limit = 5;
    for (const Level& level : levels()) {
        for (const bool leavesAreLevels : {false, true}) {
            SCOPED_TRACE(std::string(level.name) + (leavesAreLevels ? ", leaves count" : ", leaves free"));
            // The outermost value is level 1; a leaf is a level of its own only when asked.
            const int deepest = leavesAreLevels ? limit - 1 : limit;
            QDataStream::Status status = QDataStream::Ok;
            bool tooDeep = false;
            const QVariant read = readAll(nested(level.bytes, deepest), limit, leavesAreLevels, &status, &tooDeep);
            EXPECT_EQ(status, QDataStream::Ok);
            EXPECT_FALSE(tooDeep);
            EXPECT_TRUE(read.isValid());

            // The first depth checks the exact boundary. The second is deep enough to exhaust the
            // call stack if the reader kept descending instead of stopping at the limit.
            for (const int depth : {deepest + 1, 100000}) {
                const QVariant rejected = readAll(nested(level.bytes, depth), limit, leavesAreLevels, &status, &tooDeep);
                EXPECT_EQ(status, QDataStream::ReadCorruptData);
                EXPECT_TRUE(tooDeep);
                // Containers on the way out read as empty, as after any failed read.
                EXPECT_TRUE(rejected.toList().isEmpty() && rejected.toMap().isEmpty()
                            && rejected.toHash().isEmpty());
            }
        }
    }

    // A container past the limit is too deep even when empty.
    const Level list = levels().front();
    QDataStream::Status status = QDataStream::Ok;
    bool tooDeep = false;
    // A list header followed by a 32-bit count of zero. Four lists around it make it level 5,
    // which is allowed; five make it level 6, which is refused although leaves are not counted and
    // it has no entries.
    const QByteArray emptyList = header(QMetaType::QVariantList) + QByteArray(4, '\0');
    readAll(nested(list.bytes, limit - 1, emptyList), limit, false, &status, &tooDeep);
    EXPECT_FALSE(tooDeep);
    readAll(nested(list.bytes, limit, emptyList), limit, false, &status, &tooDeep);
    EXPECT_TRUE(tooDeep);
}

TEST(BoundedVariantReader, NestedTypesCountThroughTheirOwnStreamOperators)
{
    boxRules();
    // Each box is read by its stream operator, which starts a reader of its own on the shared
    // counter.
    for (const int depth : {kBoxLimit, kBoxLimit + 1, 100000}) {
        SCOPED_TRACE(depth);
        QDataStream in(nested(namedHeader("Box"), depth));
        // The outer reader must use t_boxDepth as well, since that is the counter the Box operator
        // goes on with. Eight boxes use up the limit and the leaf inside is free; a ninth box is
        // refused.
        BoundedVariantReader reader(in, boxRules(), t_boxDepth);
        QVariant value = reader.readValue();
        EXPECT_EQ(t_boxDepth, 0);
        if (depth > kBoxLimit) {
            EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
            continue;
        }
        EXPECT_EQ(in.status(), QDataStream::Ok);
        // Unwraps one box per step; the type check before each step ensures that no level was lost
        // or replaced on the way to the leaf.
        for (int i = 0; i < depth; ++i) {
            ASSERT_EQ(value.userType(), qMetaTypeId<Box>());
            value = value.value<Box>().value;
        }
        EXPECT_EQ(value, QVariant(5));
    }
}

// readMap starts at the entry count, with no variant header in front, yet the body still counts as
// level 1. With a limit of 2, a map inside it is level 2 and fits, and a map inside that one is
// level 3 and fails.
TEST(BoundedVariantReader, MapBodiesCountAsALevel)
{
    const BoundedVariantReader::Rules rules{2, false, {}, {}};
    const QByteArray oneEntry = bytesOf([](QDataStream& out) { out << quint32(1) << QString("k"); });
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool tooDeep;
    };
    const Case cases[] = {
        {"leaf entry", oneEntry + kLeaf, false},
        {"map entry", oneEntry + header(QMetaType::QVariantMap) + oneEntry + kLeaf, false},
        {"map in a map entry",
         oneEntry + header(QMetaType::QVariantMap) + oneEntry + header(QMetaType::QVariantMap) + oneEntry + kLeaf, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int depth = 0;
        QDataStream in(c.bytes);
        BoundedVariantReader reader(in, rules, depth);
        const QVariantMap map = reader.readMap();
        EXPECT_EQ(reader.tooDeep(), c.tooDeep);
        // When an inner map is too deep the outer map comes back empty too, so no partly read
        // entries reach the caller.
        EXPECT_EQ(map.isEmpty(), c.tooDeep);
        EXPECT_EQ(in.status(), c.tooDeep ? QDataStream::ReadCorruptData : QDataStream::Ok);
        EXPECT_EQ(depth, 0);
    }
}

TEST(BoundedVariantReader, ExceptionsOfNestedReadersPassAndRestoreTheDepth)
{
    // The handler for Box throws in place of reading, from inside a list, so the exception has to
    // pass through two open levels.
    const BoundedVariantReader::Rules rules{
        kBoxLimit, false, {{qMetaTypeId<Box>(), [](QDataStream&) -> QVariant { throw std::runtime_error("bad box"); }}}, {}};
    // Called for the registration it performs; the rules in use here are the local ones.
    boxRules();
    const QByteArray bytes = header(QMetaType::QVariantList) + bytesOf([](QDataStream& out) { out << quint32(1); })
                             + namedHeader("Box") + kLeaf;
    int depth = 0;
    QDataStream in(bytes);
    BoundedVariantReader reader(in, rules, depth);
    EXPECT_THROW(reader.readValue(), std::runtime_error);
    // Both the list and the box must give their level back while the exception unwinds, or a
    // counter that outlives the call would stay too high.
    EXPECT_EQ(depth, 0);
}

// Qt takes a user type's name up to its first zero byte, wherever that lies; a name whose last
// byte is not zero used to be cut short and found a nested type that Qt's reader rejects.
TEST(BoundedVariantReader, TypeNameWithoutTerminatingZeroResolvesAsInQt)
{
    boxRules();
    struct Case
    {
        const char* name;
        QByteArray nameBytes;
        bool readable;
    };
    // The explicit sizes matter. "Box" with 4 bytes includes its terminating zero. The second name
    // fills all four bytes, so dropping its last byte unseen would turn it into "Box". In the
    // third, the byte after the zero is not part of the name.
    const Case cases[] = {
        {"terminated", QByteArray("Box", 4), true},
        {"last byte not zero", QByteArray("Box\x04", 4), false},
        {"zero inside", QByteArray("Box\0x", 5), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = header(QMetaType::QVariantList)
                                 + bytesOf([&c](QDataStream& out) {
                                       out << quint32(1) << quint32(QMetaType::User) << qint8(0)
                                           << quint32(c.nameBytes.size());
                                       // Written raw, because streaming the name as a string would
                                       // add its own length and terminator and so could not
                                       // produce these cases.
                                       out.writeRawData(c.nameBytes.constData(), c.nameBytes.size());
                                   })
                                 + kLeaf;
        QDataStream::Status status = QDataStream::Ok;
        bool tooDeep = false;
        const QVariant read = readAll(bytes, kBoxLimit, false, &status, &tooDeep);
        EXPECT_FALSE(tooDeep);

        // Qt's own reader gets the same bytes, so the test compares behaviour directly and does
        // not depend only on the table.
        QDataStream qtIn(bytes);
        QVariant qtRead;
        qtIn >> qtRead;
        EXPECT_EQ(qtIn.status(), c.readable ? QDataStream::Ok : QDataStream::ReadCorruptData);
        EXPECT_EQ(status, qtIn.status());
        if (c.readable) {
            ASSERT_EQ(read.toList().size(), 1);
            EXPECT_EQ(read.toList().at(0).value<Box>().value, QVariant(5));
        } else {
            EXPECT_TRUE(read.toList().isEmpty());
        }
    }
}

// Qt keeps a variant's type in 30 bits, so it read 0x40000009 as a list that escaped the count
// here (letting Qt's reader recurse without limit), and built and destroyed other such values as
// different types.
TEST(BoundedVariantReader, TypeIdsBeyondThirtyBitsAreRefused)
{
    // The rows set bit 30, bit 31 and both, on containers as well as on a plain leaf, so the
    // refusal does not hinge on one particular bit or type.
    const std::pair<const char*, QByteArray> cases[] = {
        {"list", header(0x40000000 | QMetaType::QVariantList) + bytesOf([](QDataStream& out) { out << quint32(1); })},
        {"map", header(0x80000000 | QMetaType::QVariantMap) + bytesOf([](QDataStream& out) { out << quint32(1) << QString("k"); })},
        {"variant in a variant", header(0xC0000000 | QMetaType::QVariant)},
        {"leaf", header(0x40000000 | QMetaType::Int)},
    };
    for (const auto& c : cases) {
        // A depth of 1 is well within the limit, so the refusal there can only come from the type
        // id. The deep input must fail on its first header, before any descent.
        for (const int depth : {1, 100000}) {
            SCOPED_TRACE(std::string(c.first) + ", " + std::to_string(depth) + " deep");
            QDataStream::Status status = QDataStream::Ok;
            bool tooDeep = false;
            const QVariant read = readAll(nested(c.second, depth), 8, false, &status, &tooDeep);
            EXPECT_EQ(status, QDataStream::ReadCorruptData);
            EXPECT_FALSE(read.isValid());
        }
    }
}

// A type name longer than any registered one went to Qt's reader unresolved: padded after its
// zero byte, "QVariantList" was read there as a list whose nesting nobody counted, and a caller's
// list of accepted leaf types was passed by.
TEST(BoundedVariantReader, OverlongTypeNamesAreRefused)
{
    const auto paddedHeader = [](const char* name) {
        // As a C string the padded name still ends at its first zero, so "QVariantList" looks
        // unchanged although it is 312 bytes long.
        const QByteArray padded = QByteArray(name) + QByteArray(300, '\0');
        return bytesOf([&padded](QDataStream& out) {
            out << quint32(QMetaType::User) << qint8(0) << quint32(padded.size());
            out.writeRawData(padded.constData(), padded.size());
        });
    };
    // If the padded list were handed on uncounted, this input would nest 100000 lists below it.
    const QByteArray innerLists = nested(levels().front().bytes, 100000);
    const std::pair<const char*, QByteArray> cases[] = {
        {"padded list name over deep lists",
         paddedHeader("QVariantList") + bytesOf([](QDataStream& out) { out << quint32(1); }) + innerLists},
        {"padded leaf name", paddedHeader("int") + bytesOf([](QDataStream& out) { out << qint32(5); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        QDataStream::Status status = QDataStream::Ok;
        bool tooDeep = false;
        const QVariant read = readAll(c.second, 8, false, &status, &tooDeep);
        EXPECT_EQ(status, QDataStream::ReadCorruptData);
        EXPECT_FALSE(read.isValid());
    }

    BoundedVariantReader::Rules onlyInts;
    onlyInts.maxDepth = 8;
    // Restricts leaves to int. The name streamed below belongs to another type, so a long name
    // must not be a way past this list.
    onlyInts.allowedLeaves = {QMetaType::Int};
    int depth = 0;
    QDataStream in(paddedHeader("std::nullptr_t"));
    BoundedVariantReader reader(in, onlyInts, depth);
    EXPECT_FALSE(reader.readValue().isValid());
    EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
}

// A header cut short went to Qt's reader, which built a variant from the partial type id before
// failing; with the high bits set it destroyed it as another type.
TEST(BoundedVariantReader, CutHeadersReadPastTheEnd)
{
    // The cuts fall inside different fields: 4 bytes hold the type id without the flag, 7 end
    // after two of the four length bytes, and 12 leave three characters of the name.
    const std::pair<const char*, QByteArray> cases[] = {
        {"type id with high bits only", header(0x40000000 | QMetaType::QTextFormat).left(4)},
        {"no null flag", header(QMetaType::Int).left(4)},
        {"name length cut", namedHeader("QVariantList").left(7)},
        {"name cut", namedHeader("QVariantList").left(12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        QDataStream::Status status = QDataStream::Ok;
        bool tooDeep = false;
        const QVariant read = readAll(c.second, 8, false, &status, &tooDeep);
        // Cut input is reported as ReadPastEnd, not as ReadCorruptData, so a caller can tell data
        // that stopped early from data that is invalid.
        EXPECT_EQ(status, QDataStream::ReadPastEnd);
        EXPECT_FALSE(read.isValid());
    }
}

} // namespace
