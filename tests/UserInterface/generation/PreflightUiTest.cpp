/*
 * Builds small projects, runs the preflight check on them and compares the resulting problem list,
 * then drives the popup that displays such a list. In the list tests the fixture supplies pages,
 * elements and table rows, preflight() turns them into a list, and entriesOf() flattens that into
 * tuples that compare by value. Some tests swap the per-row evaluation for their own function,
 * which is state outside the fixture and has to be reset after a test. The popup tests hand the
 * list to QML together with a mock page, whose properties show what the popup passed back.
 */
#include "GenerationUiFixture.h"

#include "app/generation/PageElementsSnapshot.h"
#include "app/generation/Preflight.h"
#include "app/generation/ProblemList.h"
#include "app/model/BarcodeElement.h"
#include "app/model/SCDocument.h"
#include "app/model/TextElement.h"
#include "app/runtime/AppController.h"
#include "support/TestSupport.h"
#include "toolbox/error/Error.h"

#include <QQuickItem>

#include <functional>
#include <set>
#include <stdexcept>
#include <tuple>

using generationui::ProjectTest;
using generationui::WindowProjectTest;

namespace {

using Entry = std::tuple<int, int, int, QString, QString>;

// The entries but the font substitutions, which depend on the machine's fonts.
std::vector<Entry> entriesOf(const app::editor::ProblemList& list)
{
    using Role = app::editor::ProblemList::Role;
    // Keeps the list's own order, so comparing against an expected vector checks the order of the
    // entries too.
    std::vector<Entry> out;
    for (int i = 0; i < list.rowCount(); ++i) {
        const QModelIndex at = list.index(i);
        if (list.data(at, Role::ProblemRole).toString().startsWith(QLatin1String("Font '")))
            continue;
        // The tuple order is row, page, element index, column, problem text; the std::get<0> to
        // std::get<4> calls in the tests depend on it.
        out.emplace_back(list.data(at, Role::RowRole).toInt(), list.data(at, Role::PageRole).toInt(),
                         list.data(at, Role::ElementIndexRole).toInt(), list.data(at, Role::ColumnRole).toString(),
                         list.data(at, Role::ProblemRole).toString());
    }
    return out;
}

const QString unknownColumn = QStringLiteral("Element is assigned to unknown data column 'Z'");

// Gives the list tests an owned problem list and makes sure no replaced evaluation function
// survives a test.
class PreflightUi : public ProjectTest
{
protected:
    void TearDown() override
    {
        // The functions installed by the tests capture locals by reference, and those locals are
        // gone once the test body has ended. Dropping the function here keeps it from being called
        // later with dangling references.
        app::editor::setPreflightEvaluation({});
        ProjectTest::TearDown();
    }

    std::unique_ptr<app::editor::ProblemList> preflight()
    {
        // The unique_ptr takes over the raw pointer, so each test frees its list; without a
        // project the result is null.
        return std::unique_ptr<app::editor::ProblemList>(app().preflight());
    }
};

} // namespace

TEST_F(PreflightUi, AMissingColumnIsListedForEveryRowAndNothingWithoutAProject)
{
    // This has to come before openProject(), as it covers the state with no project open.
    EXPECT_EQ(app().preflight(), nullptr) << "no project";

    openProject(2);
    setRows({{"A"}, {"one"}, {"two"}, {"three"}});
    addText(0, "A");
    addText(1, "A");
    addText(1, "Z");
    const auto problems = preflight();
    ASSERT_NE(problems, nullptr);
    // The first table row holds the column names, so the data rows count from 0 to 2. The text
    // bound to Z is the second element on the second page, hence page 1 and element 1 for each
    // row; the three texts bound to A add nothing.
    const std::vector<Entry> expected{{0, 1, 1, "Z", unknownColumn}, {1, 1, 1, "Z", unknownColumn},
                                      {2, 1, 1, "Z", unknownColumn}};
    EXPECT_EQ(entriesOf(*problems), expected);
}

TEST_F(PreflightUi, SpotColourClashesAreListedOnRowZeroOnly)
{
    openProject(2);
    setRows({{"A"}, {"one"}, {"two"}, {"three"}});
    // Gold gets two different definitions on two pages, while Blue has a single one and must stay
    // out of the list.
    addText(0, "A")->setColor(generationui::color("rgb", {1, 0.8, 0}, "Gold"));
    addText(1, "A")->setColor(generationui::color("cmyk", {0, 0.2, 1, 0}, "Gold"));
    addText(1, "A")->setColor(generationui::color("rgb", {0, 0, 1}, "Blue"));
    const auto problems = preflight();
    ASSERT_NE(problems, nullptr);
    // A set makes the comparison independent of the order in which the two sides of the clash are
    // listed.
    std::set<std::tuple<int, int, int>> places;
    for (const Entry& entry : entriesOf(*problems)) {
        EXPECT_TRUE(std::get<4>(entry).startsWith("The element uses spot color 'Gold' that has a different parameters"))
            << std::get<4>(entry).toStdString();
        places.emplace(std::get<0>(entry), std::get<1>(entry), std::get<2>(entry));
    }
    // The set would swallow a repeated entry, so the count is checked separately: two entries, not
    // two for each of the three rows.
    EXPECT_EQ(entriesOf(*problems).size(), 2u);
    EXPECT_EQ(places, (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {0, 1, 0}}));
}

TEST_F(PreflightUi, OneSpotColourSetOnTwoElementsIsNoClash)
{
    openProject(2);
    // Both numbers are valid EAN-13 values. For 4006381333931 the first twelve digits, weighted 1
    // and 3 in turn, add up to 89, so the check digit is 1.
    setRows({{"A", "B"}, {"one", "4006381333931"}, {"two", "5901234123457"}});
    auto text = addText(0, "A");
    auto barcode = std::dynamic_pointer_cast<app::model::BarcodeElement>(
        AppController::instance().document()->construct(QStringLiteral("app::model::BarcodeElement")));
    ASSERT_NE(barcode, nullptr);
    barcode->setColumn(QStringLiteral("B"));
    barcode->setSymbology(app::model::BarcodeElement::EAN13);
    page(1)->append(barcode);
    const QVariantMap gold = generationui::colorMap("cmyk", {0, 0.2, 1, 0}, "Gold");
    app().setElementColor(text.get(), gold, false);
    app().setElementColor(barcode.get(), gold, false);
    // The two colours must be separate objects here, otherwise a check that compared identity
    // instead of definition would pass as well.
    ASSERT_NE(text->color(), barcode->color()) << "each element holds its own clone";

    const auto problems = preflight();
    ASSERT_NE(problems, nullptr);
    // Placement is not what this is about; no entry may speak of the colour.
    for (const Entry& entry : entriesOf(*problems))
        EXPECT_FALSE(std::get<4>(entry).contains("spot color")) << std::get<4>(entry).toStdString();
    // An empty result means no clash. The last call changes only the second component from 0.2 to
    // 0.3, which conflicts with the Gold the barcode still holds.
    EXPECT_TRUE(app().checkIfSpotColorIsUnique(barcode.get(), gold).isEmpty());
    EXPECT_TRUE(app().checkIfSpotColorIsUnique(text.get(), gold).isEmpty());
    EXPECT_FALSE(app().checkIfSpotColorIsUnique(text.get(), generationui::colorMap("cmyk", {0, 0.3, 1, 0}, "Gold"))
                     .isEmpty())
        << "another definition of the name still clashes";
}

TEST_F(PreflightUi, AnythingThrownKeepsTheEntriesBeforeAndAddsThreeMarkers)
{
    // One kind of thrown value, with the text expected in the last marker.
    struct Case
    {
        const char* name;
        std::function<void()> raise;
        QString message;
    };
    // The escaped bytes are UTF-8, for example C3 AB for ë, so the message only matches if it is
    // decoded as UTF-8. The thrown int carries no text and ends up as the generic message.
    const std::vector<Case> cases{
        {"std", [] { throw std::runtime_error("Zo\xc3\xab.jpg cannot be read"); }, QString::fromUtf8("Zoë.jpg cannot be read")},
        {"program", [] { throw toolbox::error::exception("Gen\xc3\xa8ve failed"); }, QString::fromUtf8("Genève failed")},
        {"other", [] { throw 42; }, QStringLiteral("Unknown error")},
    };
    openProject(1);
    setRows({{"A"}, {"one"}, {"two"}, {"three"}});
    addText(0, "Z");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 0 is evaluated as usual, row 1 fails.
        app::editor::setPreflightEvaluation(
            [&c](app::editor::PageElementsSnapshot& snapshot, const std::shared_ptr<app::model::PageTemplate>& page,
                 const std::shared_ptr<app::model::StringTable>& table, int row) {
                // Throwing before setup() means row 1 contributes nothing of its own. Row 2 would
                // list column Z again if it were evaluated, so its absence from the expected list
                // shows that the run ends at the first throw.
                if (row == 1)
                    c.raise();
                app::editor::PageElementsSnapshot::setup(snapshot, page, table, row);
            });
        // Has to exist before preflight() runs, so that events raised during the run land in it.
        toolbox::error::ScopedEventCapture capture;
        const auto problems = preflight();
        ASSERT_NE(problems, nullptr);
        // The real entry of row 0 comes first. The markers sit at row, page and element 0 although
        // row 1 failed.
        const std::vector<Entry> expected{
            {0, 0, 0, "Z", unknownColumn},
            {0, 0, 0, "???", "Something went very wrong with preflight, sorry about that"},
            {0, 0, 0, "???", "Please report this to developers"},
            {0, 0, 0, "???", c.message}};
        EXPECT_EQ(entriesOf(*problems), expected);
        EXPECT_TRUE(capture.events().empty()) << "the list says it all";
    }
}

TEST_F(PreflightUi, AnEmptyTableEvaluatesNothing)
{
    openProject(2);
    // The elements have both an unknown column and clashing definitions of Gold, so either check
    // would have something to list if it ran. No rows are set.
    addText(0, "Z")->setColor(generationui::color("rgb", {1, 0, 0}, "Gold"));
    addText(1, "Z")->setColor(generationui::color("rgb", {0, 1, 0}, "Gold"));
    int evaluations = 0;
    // This replacement only counts its calls, so a count of 0 proves that no row was visited.
    app::editor::setPreflightEvaluation([&](auto&, auto&, auto&, int) { ++evaluations; });
    const auto problems = preflight();
    ASSERT_NE(problems, nullptr);
    EXPECT_EQ(problems->rowCount(), 0);
    EXPECT_EQ(evaluations, 0);
}

namespace {

// Shows the popup in a window with a freshly computed list and the mock page as its caller.
class PreflightUiPopup : public WindowProjectTest
{
protected:
    // A project whose preflight lists rows 0, 1 and 2 of page 1, element 1.
    void makeProblems()
    {
        // The text bound to A comes first so that the faulty one gets index 1, which keeps page,
        // element and row distinguishable from plain zeros.
        openProject(2);
        setRows({{"A"}, {"one"}, {"two"}, {"three"}});
        addText(1, "A");
        addText(1, "Z");
        mockPage();
    }

    void showPreflight(bool postflight)
    {
        // The string is evaluated as an expression, so the flag is inserted as a bare true or
        // false and not as a quoted string. Preflight runs anew each time the popup is shown.
        showPopup("Stubcraft/Preflight/PreflightPopup.qml",
                  QStringLiteral("{problems: app.preflight(), caller: mockPage, postflight: %1}")
                      .arg(postflight ? "true" : "false"));
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(has("preflightPopup"));
    }

    // Finds the title by position: it must remain the first child of the panel's background.
    QString title() { return evaluate("popup.panel.background.children[0].text").toString(); }
};

} // namespace

TEST_F(PreflightUiPopup, AnEmptyListSaysSoAndOffersNoProblem)
{
    openProject(1);
    mockPage();
    showPreflight(false);
    EXPECT_TRUE(item("noProblems")->isVisible());
    EXPECT_EQ(item("noProblems")->property("text").toString(), "No problems detected");
    EXPECT_FALSE(item("problemsList")->isVisible());
    EXPECT_FALSE(item("problemsHeader")->isVisible());
    EXPECT_FALSE(item("showProblemButton")->isEnabled());
    EXPECT_EQ(title(), "Project Validation Result");
    screenshot("preflight-empty");
    click(item("closeButton"));
    EXPECT_TRUE(waitForPopupsIdle());
    // Closing must not count as choosing a problem.
    EXPECT_EQ(mockPage()->property("highlightCount").toInt(), 0);
}

TEST_F(PreflightUiPopup, TheTitleFollowsPostflight)
{
    makeProblems();
    showPreflight(true);
    EXPECT_EQ(title(), "Problems Detected");
    EXPECT_FALSE(item("noProblems")->isVisible());
    EXPECT_TRUE(item("problemsList")->isVisible());
    screenshot("postflight");
}

TEST_F(PreflightUiPopup, ShowProblemClosesAndHandsTheCurrentEntryToTheCaller)
{
    // One way of choosing the third entry; each must have the same effect.
    struct Case
    {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Case> cases{
        {"button",
         [this] {
             click(item("problem2"));
             click(item("showProblemButton"));
         }},
        {"enter",
         [this] {
             // Starts on entry 0 and moves down twice to reach entry 2, so this case also checks
             // that the arrow keys move the selection. Key_Enter is the keypad key, Key_Return the
             // main one.
             click(item("problem0"));
             pressKey(Qt::Key_Down);
             pressKey(Qt::Key_Down);
             pressKey(Qt::Key_Enter);
         }},
        {"return",
         [this] {
             click(item("problem2"));
             pressKey(Qt::Key_Return);
         }},
        {"double click", [this] { doubleClick(item("problem2")); }},
    };
    makeProblems();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the value left by the previous case cannot satisfy the check below. The
        // counter is not reset, so it is compared with its value before the action.
        mockPage()->setProperty("lastHighlight", QString());
        const int before = mockPage()->property("highlightCount").toInt();
        showPreflight(false);
        ASSERT_TRUE(has("problem2")) << evaluate("popup.panel.width + 'x' + popup.panel.height + ' ' + popup.panel.count").toString().toStdString();
        c.act();
        // The popup closes asynchronously; the checks below need it to have settled.
        ASSERT_TRUE(waitForPopupsIdle());
        EXPECT_TRUE(gone("preflightPopup"));
        // Exactly one more, so the two clicks of a double click must not hand the entry over
        // twice.
        EXPECT_EQ(mockPage()->property("highlightCount").toInt(), before + 1);
        // Row 2, page 1, element 1: the third entry from makeProblems().
        EXPECT_EQ(mockPage()->property("lastHighlight").toString(), "2,1,1");
    }
}
