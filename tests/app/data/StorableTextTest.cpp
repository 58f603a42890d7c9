/*
 * Checks the clean-up that makes text fit to be stored as XML, first on single strings and then on
 * whole tables. Both functions edit their argument in place. The first returns whether it changed
 * the text, the second a message that is empty when nothing changed.
 */
#include "app/data/StorableText.h"

#include <gtest/gtest.h>

using app::data::makeRowsStorable;
using app::data::makeStorable;

TEST(StorableText, KeepsWhatXmlHoldsAndMendsTheRest)
{
    // The two are valid only as a pair, with high directly before low. In the last case, low,
    // high, high, low keeps just the final two.
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    const struct
    {
        const char* name;
        QString text;
        QString storable;
    } cases[] = {
        {"plain text", "Ticket \t1\r\n", "Ticket \t1\r\n"},
        {"DEL, C1 controls and U+FFFD stay", QString::fromUtf8("a\x7f\u0085\ufffd"), QString::fromUtf8("a\x7f\u0085\ufffd")},
        {"vertical tab and form feed", "a\vb\fc", "a\nb\nc"},
        {"other C0 controls", QString("a") + QChar(0) + QChar(1) + QChar(0x1B) + QChar(0x1F) + "b", "ab"},
        {"non-characters", QString("a") + QChar(0xFFFE) + QChar(0xFFFF) + "b", "ab"},
        {"a pair stays", QString("a") + high + low, QString("a") + high + low},
        {"a lone high surrogate", QString("a") + high + "b" + high, "ab"},
        {"a lone low surrogate", QString("a") + low + high + high + low, QString("a") + high + low},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = c.text;
        EXPECT_EQ(makeStorable(text), c.text != c.storable);
        EXPECT_EQ(text, c.storable);
    }
}

TEST(StorableText, TheIssueNamesTheFirstChangedCell)
{
    QList<QStringList> clean{{"a", "b"}, {"1", "2"}};
    EXPECT_EQ(makeRowsStorable(clean), QString());

    // The header is row 0 and columns count from 1, so the first change, the "x\vy" at rows[2][1],
    // is reported as row 2, column 2.
    QList<QStringList> rows{{"a", "b"}, {"1", "2"}, {"3", "x\vy"}, {"\x1b", "5"}};
    EXPECT_EQ(makeRowsStorable(rows), "2 cell(s) held characters a project cannot store, first row 2, column 2: "
                                      "vertical tabs and form feeds became line breaks and the others were removed.");
    EXPECT_EQ(rows, (QList<QStringList>{{"a", "b"}, {"1", "2"}, {"3", "x\ny"}, {"", "5"}}));

    QList<QStringList> header{{"a", "b\x01"}};
    EXPECT_TRUE(makeRowsStorable(header).contains("first the name of column 2:"));
}
