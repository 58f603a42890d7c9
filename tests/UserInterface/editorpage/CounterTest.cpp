/*
 * Checks the counter that fills the model's table with numbered rows, first by calling the
 * controller directly and then through the popup on the page. A valid range replaces the whole
 * table as one undo step, and a refused one leaves table and undo stack as they were. The popup
 * tests set values, try to accept, and read the table back, so they show that the popup turns down
 * ranges the table would refuse. One further test covers the importers the same controller
 * creates.
 */
#include "PageFixture.h"

#include "app/model/StringTable.h"
#include "app/runtime/AppController.h"
#include "support/TestSupport.h"
#include "toolbox/error/Error.h"

#include <QQuickItem>
#include <QTest>
#include <QUndoStack>

using pagetest::PageTest;
using toolbox::error::ScopedEventCapture;

namespace {

class CounterTable : public PageTest
{
protected:
    void counter(int from, int to, int step, bool pad, const QString& prefix = {},
                 const QString& suffix = {})
    {
        app().initModelWithCounter(model(), from, to, step, pad, prefix, suffix);
        settle();
    }

    QStringList column() const
    {
        QStringList out;
        const auto rows = tableRows();
        // Row 0 is the header, so the data starts at 1. value(0) gives an empty string for a row
        // without cells instead of failing.
        for (int i = 1; i < rows.size(); ++i)
            out << rows[i].value(0);
        return out;
    }
};

struct CounterCase
{
    const char* name;
    int from;
    int to;
    int step;
    bool pad;
    const char* prefix;
    const char* suffix;
    int rows;
    QStringList firstAndLast;  // the first and the last data row, or every row for short tables
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CounterCase. Failure messages then show the case's name instead of its raw bytes.
void PrintTo(const CounterCase& c, std::ostream* out)
{
    *out << c.name;
}

class CounterTableCases : public CounterTable, public ::testing::WithParamInterface<CounterCase>
{
};

} // namespace

TEST_P(CounterTableCases, BuildsTheRows)
{
    const CounterCase& c = GetParam();
    // Padding takes its width from the upper end: 1 to 100 starts at "001" and 1 to 1000 at
    // "0001". The end is not exceeded, so 5 to 20 in tens stops at 15. Prefix and suffix are
    // joined literally, so "X%2", 3 and "%1" give "X%23%1" with nothing substituted.
    counter(c.from, c.to, c.step, c.pad, QString::fromUtf8(c.prefix), QString::fromUtf8(c.suffix));
    const auto rows = tableRows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0], QStringList{QStringLiteral("Counter")});
    const QStringList values = column();
    ASSERT_EQ(values.size(), c.rows);
    // Up to two rows are compared in full, which includes the empty table of a range that starts
    // above its end; the header check above holds for that one too.
    if (c.rows > 2)
        EXPECT_EQ((QStringList{values.first(), values.last()}), c.firstAndLast);
    else
        EXPECT_EQ(values, c.firstAndLast);
}

INSTANTIATE_TEST_SUITE_P(
    CounterTable, CounterTableCases,
    ::testing::Values(CounterCase{"plain", 1, 100, 1, false, "", "", 100, {"1", "100"}},
                      CounterCase{"padded", 1, 100, 1, true, "", "", 100, {"001", "100"}},
                      CounterCase{"threeDigits", 1, 999, 1, true, "", "", 999, {"001", "999"}},
                      CounterCase{"fourDigits", 1, 1000, 1, true, "", "", 1000, {"0001", "1000"}},
                      CounterCase{"stepTen", 5, 20, 10, false, "", "", 2, {"5", "15"}},
                      CounterCase{"prefixSuffix", 7, 7, 1, false, "A-", "-B", 1, {"A-7-B"}},
                      CounterCase{"literalMarkers", 3, 4, 1, true, "X%2", "%1", 2, {"X%23%1", "X%24%1"}},
                      CounterCase{"fromAboveTo", 10, 5, 1, false, "", "", 0, {}}),
    [](const ::testing::TestParamInfo<CounterCase>& info) { return std::string(info.param.name); });

TEST_F(CounterTable, RefusesABadStepPaddingWithoutDigitsAndTooManyRows)
{
    setTable({{"Keep"}, {"me"}});
    // Keeps the table object itself, so the comparison below also notices a replacement with equal
    // contents.
    const auto before = model()->table();
    const int undo = undoCount();
    struct Bad
    {
        const char* name;
        int from, to, step;
        bool pad;
    };
    for (const Bad& bad : {Bad{"step 0", 1, 10, 0, false}, Bad{"negative step", 1, 10, -1, false},
                           Bad{"padded to 0", 0, 0, 1, true}, Bad{"a billion rows", 0, 1000000000, 1, false}}) {
        SCOPED_TRACE(bad.name);
        // A fresh capture for each case keeps an event of one refusal from being blamed on the
        // next.
        ScopedEventCapture events;
        counter(bad.from, bad.to, bad.step, bad.pad);
        EXPECT_EQ(model()->table(), before);
        EXPECT_EQ(undoCount(), undo);
        EXPECT_TRUE(events.events().empty()) << "a refusal is logged, not shown";
    }
    EXPECT_EQ(tableRows(), (QList<QStringList>{{"Keep"}, {"me"}}));
}

TEST_F(CounterTable, UndoAndRedoSwapTheTables)
{
    setTable({{"Old"}, {"x"}});
    // Counted after setTable(), so whatever that call adds to the stack does not matter here.
    const int before = undoCount();
    counter(1, 3, 1, false);
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(column(), (QStringList{"1", "2", "3"}));
    appUndoStack()->undo();
    settle();
    EXPECT_EQ(tableRows(), (QList<QStringList>{{"Old"}, {"x"}}));
    appUndoStack()->redo();
    settle();
    EXPECT_EQ(column(), (QStringList{"1", "2", "3"}));
}

TEST_F(CounterTable, TheLargestCounterIsOneUndoStep)
{
    const int before = undoCount();
    counter(0, 100000, 1, true);
    EXPECT_EQ(undoCount(), before + 1);
    const auto table = model()->table();
    // Both ends are included, so 0 to 100000 gives 100001 rows, and the upper end pads them to six
    // digits.
    ASSERT_EQ(table->count(), 100001);
    EXPECT_EQ(table->row(0)->stringAt(0), QStringLiteral("000000"));
    EXPECT_EQ(table->row(100000)->stringAt(0), QStringLiteral("100000"));
}

TEST_F(CounterTable, ImportersComeInTheMapsOrderAndUnknownIdsGiveNull)
{
    EXPECT_EQ(app().importerTypes(), (QStringList{"CSV", "Excel"}));
    const QList<QObject*> made = app().importers();
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(made[0]->property("id").toString(), QStringLiteral("CSV"));
    EXPECT_EQ(made[1]->property("id").toString(), QStringLiteral("Excel"));
    // The caller owns what createDataImporter() returns, and two calls with one id give two
    // separate objects.
    std::unique_ptr<QObject> a(app().createDataImporter(QStringLiteral("CSV")));
    std::unique_ptr<QObject> b(app().createDataImporter(QStringLiteral("CSV")));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    ScopedEventCapture events;
    EXPECT_EQ(app().createDataImporter(QStringLiteral("XML")), nullptr);
    EXPECT_TRUE(events.events().empty());
    // Asking for an unknown id must not add it to the known types.
    EXPECT_EQ(app().importerTypes(), (QStringList{"CSV", "Excel"}));
    // The list holds plain pointers, so the objects from importers() have to be deleted by hand.
    qDeleteAll(made);
}

namespace {

class CounterPopup : public PageTest
{
protected:
    QObject* open()
    {
        onPage(QStringLiteral("useCounter()"));
        QObject* shown = object(QStringLiteral("counterPopup"));
        // ASSERT macros can't be used in a function that returns a value, so this one records the
        // failure and carries on. Callers must check the returned pointer for null themselves.
        EXPECT_NE(shown, nullptr);
        settle();
        return shown;
    }
    QQuickItem* input(const QString& field) { return item(field)->findChild<QQuickItem*>(QStringLiteral("input")); }
};

} // namespace

TEST_F(CounterPopup, StartsFromTheDefaultsAndGeneratesOnlyWhileFromIsNotAboveTo)
{
    QObject* shown = open();
    ASSERT_NE(shown, nullptr);
    QQuickItem* generate = item(QStringLiteral("counterGenerate"));
    EXPECT_EQ(shown->property("counterFrom").toInt(), 1);
    EXPECT_EQ(shown->property("counterTo").toInt(), 100);
    EXPECT_EQ(shown->property("counterStep").toInt(), 1);
    EXPECT_FALSE(shown->property("counterPad0").toBool());
    EXPECT_TRUE(generate->isEnabled());

    // 500 is above the default upper end of 100, which disables the button.
    typeInto(input(QStringLiteral("counterFrom")), QStringLiteral("500"));
    EXPECT_EQ(shown->property("counterFrom").toInt(), 500);
    EXPECT_FALSE(generate->isEnabled());
    closePopups();

    // The pointer is fetched again after closing, since this opening is expected to start over
    // with the defaults.
    shown = open();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->property("counterFrom").toInt(), 1) << "a new opening starts over";
    EXPECT_TRUE(item(QStringLiteral("counterGenerate"))->isEnabled());
}

TEST_F(CounterPopup, GenerateFillsTheTableWithPrefixAndPadding)
{
    QObject* shown = open();
    ASSERT_NE(shown, nullptr);
    shown->setProperty("counterTo", 12);
    click(item(QStringLiteral("counterPad0")));
    typeInto(item(QStringLiteral("counterPrefix")), QStringLiteral("N-"));
    click(item(QStringLiteral("counterGenerate")));
    ASSERT_TRUE(gone(QStringLiteral("counterPopup")));
    const auto rows = tableRows();
    // The range 1 to 12 gives twelve data rows plus the header. The two digits of 12 set the
    // padding, so the first value is "N-01".
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(rows[1], QStringList{QStringLiteral("N-01")});
    EXPECT_EQ(rows[12], QStringList{QStringLiteral("N-12")});
}

TEST_F(CounterPopup, ARangeTheTableWouldRefuseKeepsThePopupOpen)
{
    setTable({{"Keep"}, {"me"}});
    struct Bad
    {
        const char* name;
        const char* property;
        QVariant value;
    };
    for (const Bad& bad : {Bad{"step 0", "counterStep", 0}, Bad{"padded to 0", "counterTo", 0},
                           Bad{"too many rows", "counterFrom", -1}}) {
        SCOPED_TRACE(bad.name);
        QObject* shown = open();
        ASSERT_NE(shown, nullptr);
        if (QString::fromLatin1(bad.name) == QLatin1String("padded to 0"))
            shown->setProperty("counterPad0", true);
        // From -1 to 100000 is 100002 rows, one more than the largest counter accepted elsewhere
        // in these tests.
        if (QString::fromLatin1(bad.name) == QLatin1String("too many rows"))
            shown->setProperty("counterTo", 100000);
        shown->setProperty(bad.property, bad.value);
        settle();
        EXPECT_FALSE(item(QStringLiteral("counterGenerate"))->isEnabled());
        // Called directly because the disabled button would not react to a click; accept() has to
        // refuse the range by itself.
        onObject(QStringLiteral("counterPopup"), QStringLiteral("accept()"));
        settle();
        EXPECT_TRUE(present(QStringLiteral("counterPopup"))) << "nothing would change, so it stays";
        EXPECT_EQ(tableRows(), (QList<QStringList>{{"Keep"}, {"me"}}));
        // Closing here lets the next case open the popup with default values, so one bad setting
        // does not carry over into another.
        closePopups();
    }
}
