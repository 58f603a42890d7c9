/*
 * These table-driven tests cover the text layer of the CSV import: bytes are decoded to a string,
 * the string is cut into lines, and a line is cut into pieces. A loop walks each case table and
 * traces the case's text or name, so a failure says which case broke. Input and expected text are
 * written as UTF-8 literals, and the wide encodings are built from them by a local helper. Output
 * arguments start with a value the test does not expect, so a call that leaves them unwritten
 * fails.
 */
#include "app/data/CsvText.h"

#include <gtest/gtest.h>

#include <QVector>

using namespace app::data;

namespace {

QStringList texts(const QVector<Piece>& pieces)
{
    QStringList out;
    for (const Piece& p : pieces)
        out << p.text.toString();
    return out;
}

// Qt's UTF-32 encoder writes past the text with surrogate pairs, so the wide forms are made here.
QByteArray encoded(const QString& text, int unit, bool bigEndian)
{
    if (unit == 1)
        return text.toUtf8();
    // One entry per code unit. toUcs4 joins a surrogate pair into one unit, while the QChars of a
    // string are UTF-16 units already: U+1F600 is 0001F600 for four bytes, but D83D and DE00 for
    // two.
    QVector<uint> units;
    if (unit == 4)
        units = text.toUcs4();
    else
        for (const QChar c : text)
            units << c.unicode();
    QByteArray out;
    // The shift takes byte k counted from the low end, or from the high end for big endian: U+00E9
    // in two bytes gives E9 00 or 00 E9.
    for (uint u : units)
        for (int k = 0; k < unit; ++k)
            out += char((u >> (8 * (bigEndian ? unit - 1 - k : k))) & 0xFF);
    return out;
}

} // namespace

TEST(Csv, SplitOutsideQuotesCutsAtSeparatorsOutsideQuotesOnly)
{
    const struct
    {
        const char* text;
        const char* separator;
        bool trim;
        QStringList expected;
        // One flag for each expected piece. A closed pair of quotes sets it, even without
        // trimming, when the quotes stay in the text. A lone quote does not: in 5" screen,a,b it
        // hides both commas, and the line stays one unquoted piece. Doubled quotes are still
        // doubled at this stage.
        QList<bool> quoted;
    } cases[] = {
        {"a, \"b, c\" ,d", ",", true, {"a", "b, c", "d"}, {false, true, false}},
        {"a,b,", ",", true, {"a", "b", ""}, {false, false, false}},
        {",", ",", true, {"", ""}, {false, false}},
        {"", ",", true, {}, {}},
        {"  a  ,\" b \"", ",", true, {"a", " b "}, {false, true}},
        {"a\tb,c", "\t", true, {"a", "b,c"}, {false, false}},
        {"a::b:c::", "::", true, {"a", "b:c", ""}, {false, false, false}},
        {"\"He said, \"\"hi\"\"\",x", ",", true, {"He said, \"\"hi\"\"", "x"}, {true, false}},
        {"5\" screen,a,b", ",", true, {"5\" screen,a,b"}, {false}},
        {"\"a\"", ",", false, {"\"a\""}, {true}},
        {" a ", ",", false, {" a "}, {false}},
        {"\"", ",", true, {"\""}, {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const auto pieces = splitOutsideQuotes(text, QString::fromUtf8(c.separator), '"', c.trim);
        EXPECT_EQ(texts(pieces), c.expected);
        QList<bool> quoted;
        for (const Piece& p : pieces)
            quoted << p.quoted;
        EXPECT_EQ(quoted, c.quoted);
    }
}

TEST(Csv, SplitLinesTakesTheLineBreakTheTextUses)
{
    const struct
    {
        const char* text;
        // A two-character break, when it comes first, is the only one that cuts, so the lone LF in
        // a\r\nb\nc stays inside its line. When a lone CR comes first, LF cuts as well. Empty text
        // is one empty line, whereas splitting empty text into pieces gives none.
        QStringList expected;
    } cases[] = {
        {"a\r\nb\nc", {"a", "b\nc"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\rb", {"a", "b"}},
        {"a\nb\n", {"a", "b", ""}},
        {"a\n\rb\r\nc", {"a", "b\r\nc"}},
        {"a\r\nb\n\rc", {"a", "b\n\rc"}},
        {"", {""}},
        {"abc", {"abc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitLines(QString::fromUtf8(c.text)), c.expected);
    }
    EXPECT_EQ(normalizeLineBreaks(QString::fromUtf8("a\u2028b\r\nc")), QStringLiteral("a\nb\nc"));
}

TEST(Csv, DecodesByteOrderMarksAndReportsNul)
{
    const QString sample = QString::fromUtf8("a,\u00e9\r\n\U0001F600,b");
    const QString expected = QString::fromUtf8("a,\u00e9\n\U0001F600,b");
    const struct
    {
        const char* name;
        int unit;
        bool bigEndian;
        // The UTF-32 marks hold zero bytes, so their length is given. The UTF-32LE mark begins
        // with the whole UTF-16LE mark; only the two zero bytes after it tell them apart.
        QByteArray bom;
    } encodings[] = {
        {"UTF-8", 1, false, QByteArray()},
        {"UTF-8 with mark", 1, false, QByteArray("\xEF\xBB\xBF")},
        {"UTF-16LE", 2, false, QByteArray("\xFF\xFE")},
        {"UTF-16BE", 2, true, QByteArray("\xFE\xFF")},
        {"UTF-32LE", 4, false, QByteArray("\xFF\xFE\x00\x00", 4)},
        {"UTF-32BE", 4, true, QByteArray("\x00\x00\xFE\xFF", 4)},
    };
    for (const auto& e : encodings) {
        SCOPED_TRACE(e.name);
        qint64 nul = 0;
        EXPECT_EQ(decodeCsvText(e.bom + encoded(sample, e.unit, e.bigEndian), &nul), expected);
        EXPECT_EQ(nul, -1);
        // A NUL cuts the text; its offset is that of its bytes in the file.
        const QByteArray cut = e.bom + encoded(QStringLiteral("ab") + QChar(0) + "cd", e.unit, e.bigEndian);
        EXPECT_EQ(decodeCsvText(cut, &nul), QStringLiteral("ab"));
        // The mark counts, and so does the width of the two letters before the NUL: 2 + 2 * 2 = 6
        // for UTF-16, 4 + 2 * 4 = 12 for UTF-32.
        EXPECT_EQ(nul, e.bom.size() + 2 * e.unit);
    }
    qint64 nul = 0;
    // Here LF CR becomes two line feeds, though splitLines takes the same pair as one break.
    EXPECT_EQ(decodeCsvText("a\rb\r\nc\n\rd", &nul), QStringLiteral("a\nb\nc\n\nd"));
    // A cut last unit of a wide encoding becomes a replacement character.
    EXPECT_EQ(decodeCsvText(QByteArray("\xFF\xFE" "a\x00" "b", 5), &nul), QString::fromUtf8("a\ufffd"));
}

TEST(Csv, BytesThatAreNoUtf8AreReadAsWindows1252)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* text;  // UTF-8
        // One invalid sequence before any NUL switches the whole text to Windows-1252, unless a
        // byte-order mark settles the encoding first. Byte 81 has no letter in that code page and
        // becomes U+0081.
        bool windows1252;
    } cases[] = {
        {"valid UTF-8 is unchanged", "Jos\xC3\xA9 Garc\xC3\xAD" "a \xE2\x82\xAC \xF0\x9F\x98\x80", "Jos\u00e9 Garc\u00eda \u20ac \U0001F600", false},
        {"plain ASCII", "a,b\n1,2", "a,b\n1,2", false},
        {"a Western export", "Jos\xe9 Garc\xed" "a", "Jos\u00e9 Garc\u00eda", true},
        {"the code page's own letters", "\x80 \x93q\x94 \x8A\x9F \x81", "\u20ac \u201cq\u201d \u0160\u0178 \u0081", true},
        {"an overlong form", "a\xC0\xAF", "a\u00c0\u00af", true},
        {"an encoded surrogate", "\xED\xA0\x80", "\u00ed\u00a0\u20ac", true},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\u00f4\u0090\u20ac\u20ac", true},
        {"a sequence cut at the end", "ok\xE2\x82", "ok\u00e2\u201a", true},
        {"a mark keeps UTF-8", "\xEF\xBB\xBF" "a\xff", "a\ufffd", false},
        {"bytes after a NUL do not count", QByteArray("\xC3\xA9\0\xff", 4), "\u00e9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qint64 nul = 0;
        bool windows1252 = !c.windows1252;
        EXPECT_EQ(decodeCsvText(c.bytes, &nul, &windows1252), QString::fromUtf8(c.text));
        EXPECT_EQ(windows1252, c.windows1252);
    }
}
