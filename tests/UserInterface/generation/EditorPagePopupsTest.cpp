// The preflight, generation, colour and clone popups opened from the program's own editor page.

#include "GenerationUiFixture.h"

#include "UserInterface/MainMenu.h"
#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlWidget.h"
#include "app/editor/Item.h"
#include "app/generation/GenerationPipeline.h"
#include "app/model/ImageElement.h"
#include "app/model/TextElement.h"
#include "app/runtime/AppController.h"
#include "support/TestSupport.h"
#include "toolbox/qt/ui/LongOperation.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QThread>
#include <QUndoStack>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>

using declarative::QMLController;
using generationui::color;
using generationui::describe;
using generationui::EditorPageProjectTest;
using generationui::pdfPages;
using toolbox::qt::ui::LongOperation;

namespace {

// Returns a plain pointer, valid for as long as the page holds the element, or null if the entry
// is not a graphics element.
app::model::GraphicsElement* elementAt(const std::shared_ptr<app::model::PageTemplate>& page, int index)
{
    return std::dynamic_pointer_cast<app::model::GraphicsElement>(page->at(index)).get();
}

// Reads the open popup through the page's `popup.panel`, so these helpers need a popup to be
// shown, apart from messageBoxes(), which goes through the recorded requests.
class PageTest : public EditorPageProjectTest
{
protected:
    // The title is found by its place, the first child of the panel's background. Putting another
    // item before it there breaks every check of a title.
    QString title() { return evaluate(QStringLiteral("popup.panel.background.children[0].text")).toString(); }
    QObject* shownPopup() { return evaluate(QStringLiteral("popup.panel")).value<QObject*>(); }
    // Counts over all requests recorded so far, not just those since the last action, so a box
    // from an earlier round of a loop would still be counted.
    int messageBoxes()
    {
        int count = 0;
        for (const auto& request : script().requests())
            count += request.kind == UiScript::eKind::messageBox;
        return count;
    }
};

class PreflightUiOnThePage : public PageTest
{
};

} // namespace

TEST_F(PreflightUiOnThePage, TheToolbarListsTheProblemsAndShowProblemSelectsRowPageAndElement)
{
    openOnPage(2);
    setRows({{"A"}, {"one"}, {"two"}, {"three"}});
    addText(1, "A");
    // The table has no column Z, so this element fails once for each of the three data rows, while
    // the one before it has no problem.
    addText(1, "Z");
    settle();

    click(item("toolbarPreflight"));
    ASSERT_TRUE(has("preflightPopup"));
    EXPECT_EQ(title(), "Project Validation Result");
    EXPECT_FALSE(shownPopup()->property("postflight").toBool());
    EXPECT_EQ(shownPopup()->property("count").toInt(), 3) << "one entry per row for the unknown column";

    // Entries count from 0, so this is the third, which belongs to row 2. The element is the
    // second on the second page, which makes every expected value below differ from a plain start
    // at 0.
    click(item("problem2"));
    click(item("showProblemButton"));
    ASSERT_TRUE(waitForPopupsIdle());
    EXPECT_EQ(editor()->currentRow(), 2);
    EXPECT_EQ(editor()->currentPage(), 1);
    EXPECT_EQ(editor()->selectedElementRaw(), elementAt(page(1), 1));
    EXPECT_EQ(item("dataGrid")->property("currentRow").toInt(), 2);
}

namespace {

class GenerationUiOnThePage : public PageTest
{
protected:
    void TearDown() override
    {
        // The run is set through a static function and would stay in place for later tests; an
        // empty one takes the test's version away.
        QMLController::setGenerationRun({});
        PageTest::TearDown();
    }

    // The real pipeline, held back until `go` is set or the run is cancelled (a minute at most),
    // so that the progress popup is seen while it runs.
    static void holdRunUntil(const std::shared_ptr<std::atomic<bool>>& go)
    {
        // The flag is captured as a shared pointer by value, so it stays alive for the worker even
        // if the test ends early.
        QMLController::setGenerationRun([go](PdfServices& services, const QString& path, const auto& model,
                                             const auto& problems, LongOperation* operation) {
            QElapsedTimer waited;
            waited.start();
            // Polls every 5 ms and leaves on the flag, on cancelling or after 60 seconds, so a
            // failed test cannot hold the run forever.
            while (!*go && !operation->canceled() && waited.elapsed() < 60000)
                QThread::msleep(5);
            // The pipeline is entered after a cancel too and is handed the operation, so it can
            // see the cancelled state for itself.
            return generatePdf(services, path, model, problems, operation);
        });
    }
};

} // namespace

TEST_F(GenerationUiOnThePage, GenerateAsksForOptionsOnlyWithOneTemplateAndWritesAPagePerRowAndTemplate)
{
    struct Case
    {
        int templates;
        bool options;
        const char* name;
        std::function<void()> start;
    };
    // The cases cover both ways to start and both template counts: the toolbar with one template,
    // which asks for options first, and the menu with two, which starts at once.
    const std::vector<Case> cases{
        {1, true, "Toolbar", [this] { click(item("toolbarGeneratePdf")); }},
        {2, false, "Menu",
         [this] {
             QMetaObject::invokeMethod(&app(), "menuFileGeneratePDF");
             settle();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openOnPage(c.templates);
        setRows({{"A"}, {"one"}, {"two"}, {"three"}});
        addText(0, "A");
        auto go = std::make_shared<std::atomic<bool>>(false);
        // The hold and the chosen path must both be in place before the start, as the start uses
        // them straight away.
        holdRunUntil(go);
        const QString output = path(QString::fromLatin1(c.name));
        script().choosePath(output);

        c.start();
        EXPECT_EQ(script().requests().last().title, "Select Output PDF File");
        if (c.options) {
            ASSERT_TRUE(has("generationOptionsPopup"));
            // Being present is not enough for the click: the popup also has to have finished
            // opening.
            ASSERT_TRUE(waitForPopupOpen());
            EXPECT_EQ(title(), "Export Options");
            click(item("generateButton"));
        }
        ASSERT_TRUE(has("generatePdfPopup"));
        EXPECT_FALSE(present("generationOptionsPopup")) << "options only with one template";
        // Checked while the flag is still false, so the run is surely going on.
        EXPECT_FALSE(window()->menu()->enabled()) << "no menu while it runs";
        *go = true;
        ASSERT_TRUE(waitForPopupsIdle(60000));

        // The path was chosen without an ending and the file is found with .pdf added. Three rows
        // give 3 pages with one template and 6 with two.
        EXPECT_EQ(pdfPages(output + ".pdf"), 3 * c.templates);
        EXPECT_TRUE(gone("preflightPopup")) << "no problems, no popup";
        EXPECT_EQ(messageBoxes(), 0);
    }
}

TEST_F(GenerationUiOnThePage, TheRunsProblemsOpenOnThePageAndLeadToTheElement)
{
    openOnPage(2);
    setRows({{"A"}, {"missing.jpg"}});
    // The text and the image read the same cell. The text prints the file name, the image looks
    // for a file of that name in the folder, and each has its own problem with it.
    addText(0, "A");
    addImage(0, "A", folder.path());
    script().choosePath(path("Images.pdf"));
    click(item("toolbarGeneratePdf"));
    // The popup appears only once the run has finished, hence the long wait.
    ASSERT_TRUE(has("preflightPopup", 60000));
    EXPECT_TRUE(shownPopup()->property("postflight").toBool());
    EXPECT_EQ(title(), "Problems Detected");
    EXPECT_EQ(shownPopup()->property("count").toInt(), 2) << "the text's overflow, then the missing image";
    EXPECT_EQ(messageBoxes(), 0);

    // Moves away from the page with the problem, so that the return to page 0 must come from the
    // popup.
    editor()->setCurrentPage(1);
    settle();
    click(item("problem1"));
    click(item("showProblemButton"));
    ASSERT_TRUE(waitForPopupsIdle());
    EXPECT_EQ(editor()->currentPage(), 0);
    EXPECT_EQ(editor()->selectedElementRaw(), elementAt(page(0), 1)) << "the image";
}

namespace {

class ColorPopupOnThePage : public PageTest
{
protected:
    QQuickItem* wellOf(const QString& row) { return item(row)->findChild<QQuickItem*>(QStringLiteral("colorWell")); }
    // Reads the colour the well displays, which for a disabled well is not the element's own.
    QColor swatchOf(const QString& row) { return wellOf(row)->property("shownColor").value<QColor>(); }
    void clickWell(const QString& row)
    {
        reveal(wellOf(row));
        click(wellOf(row));
    }
    double field(const QString& name) { return item(name)->property("value").toDouble(); }
};

} // namespace

TEST_F(ColorPopupOnThePage, TheMainWellOpensTheColourOfATextAndIsHiddenForAnImage)
{
    openOnPage(1);
    setRows({{"A"}, {"one"}});
    auto text = addText(0, "A");
    text->setColor(color("rgb", {1, 0, 0}));
    addImage(0, "A", folder.path());
    select(0);

    ASSERT_TRUE(item("mainColorWell")->isVisible());
    EXPECT_EQ(swatchOf("mainColorWell"), QColor(255, 0, 0));
    reveal(item("backgroundColorWell"));
    screenshot("element-panel-colors");
    clickWell("mainColorWell");
    ASSERT_TRUE(has("colorPopup"));
    // The popup must be given the very element that is selected, not a copy, for its OK to change
    // the text.
    EXPECT_EQ(shownPopup()->property("element").value<QObject*>(), text.get());
    EXPECT_FALSE(shownPopup()->property("backgroundColor").toBool());
    EXPECT_NEAR(field("red"), 100, 1e-6);
    // Red is already at 100, so green at 100 gives {1, 1, 0}, which is the yellow expected in the
    // well.
    typeInto(entryOf("green"), "100");
    click(item("okButton"));
    ASSERT_TRUE(waitForPopupsIdle());
    EXPECT_EQ(describe(text->color()), describe(color("rgb", {1, 1, 0})));
    EXPECT_EQ(swatchOf("mainColorWell"), QColor(255, 255, 0)) << "the well follows the element";

    select(1);
    EXPECT_FALSE(item("mainColorWell")->isVisible()) << "images have no colour";
    EXPECT_TRUE(item("backgroundColorWell")->isVisible());
}

TEST_F(ColorPopupOnThePage, TheBackgroundWellIsOffWhileTransparentAndEditsTheBackground)
{
    openOnPage(1);
    setRows({{"A"}, {"one"}});
    auto text = addText(0, "A");
    text->setColor(color("rgb", {0, 0, 1}));
    text->setBackgroundColor(color("cmyk", {0, 0, 0, 0.5}));
    select(0);
    // Cleared after the colours are set up, so the two steps counted at the end come from the
    // controls.
    appUndoStack()->clear();

    EXPECT_FALSE(item("backgroundColorWell")->isEnabled()) << "transparent";
    // The stored colour is half black, yet the well shows its fixed grey until the background is
    // switched on.
    EXPECT_EQ(swatchOf("backgroundColorWell"), QColor("#E1E2E6"));
    clickWell("backgroundColorWell");
    EXPECT_TRUE(popupsIdle()) << "a disabled well opens nothing";

    QQuickItem* mode = item("backgroundModeCombo");
    mode->setProperty("currentIndex", 2);
    // Changing currentIndex from code does not raise activated, so the signal is sent by hand, as
    // a user's choice would do. Index 2 stands for Whole, as the assertion confirms.
    QMetaObject::invokeMethod(mode, "activated", Q_ARG(int, 2));
    settle();
    ASSERT_EQ(text->backgroundMode(), app::model::GraphicsElement::Whole);
    EXPECT_TRUE(item("backgroundColorWell")->isEnabled());

    clickWell("backgroundColorWell");
    ASSERT_TRUE(has("colorPopup"));
    EXPECT_TRUE(shownPopup()->property("backgroundColor").toBool());
    EXPECT_NEAR(field("black"), 50, 1e-6);
    typeInto(entryOf("cyan"), "80");
    click(item("okButton"));
    ASSERT_TRUE(waitForPopupsIdle());
    // Only cyan was typed, so the black part of 0.5 must come through from the colour the popup
    // was opened with.
    EXPECT_EQ(describe(text->backgroundColor()), describe(color("cmyk", {0.8, 0, 0, 0.5})));
    EXPECT_EQ(describe(text->color()), describe(color("rgb", {0, 0, 1})));
    EXPECT_EQ(appUndoStack()->count(), 2) << "the mode, then the colour";
}

namespace {

class ClonePopupOnThePage : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        units.emplace();
    }
    void TearDown() override
    {
        // The base teardown comes first, so the units stay set until the page has been dealt with.
        PageTest::TearDown();
        units.reset();
    }

    std::optional<generationui::CentimetreUnits> units;
};


} // namespace

TEST_F(ClonePopupOnThePage, CloneFromTheContextMenuAddsTheCopiesInOneUndoStep)
{
    openOnPage(1);
    setRows({{"A"}, {"one"}});
    const QPointF at(200, 150);
    editor()->addElement(at, QStringLiteral("A"), QStringLiteral("text"));
    settle();
    ASSERT_EQ(page(0)->count(), 1);
    // With the selection gone, the right click has to select the element under it, or there would
    // be nothing to clone.
    editor()->setSelectedElement(nullptr);
    const int before = appUndoStack()->count();

    // The choice is laid down first, because the menu opens during the right click. The click uses
    // the same point the element was added at, so it hits it.
    script().chooseMenuItem(QStringLiteral("Clone..."));
    rightClick(at);
    ASSERT_TRUE(has("clonePopup"));
    EXPECT_EQ(title(), "Clone Element");
    typeInto(entryOf("columns"), "3");
    typeInto(entryOf("offsetHorizontal"), "5");
    typeInto(entryOf("rows"), "2");
    typeInto(entryOf("offsetVertical"), "2");
    EXPECT_EQ(item("offsetHorizontal")->property("units").toString(), "cm");
    EXPECT_EQ(item("columns")->property("units").toString(), "") << "a count has no unit";
    click(item("cloneButton"));
    ASSERT_TRUE(waitForPopupsIdle());

    ASSERT_EQ(page(0)->count(), 6);
    // Three columns 5 cm apart and two rows 2 cm apart, in hundredths of a centimetre; {0, 0} is
    // the original.
    EXPECT_EQ(generationui::offsetsFromFirst(0),
              (std::set<std::pair<long, long>>{{0, 0}, {500, 0}, {1000, 0}, {0, 200}, {500, 200}, {1000, 200}}));
    // Adding the element left its own history before the popup, so the count is relative, and one
    // undo removes the five copies but not the original.
    EXPECT_EQ(appUndoStack()->count(), before + 1);
    appUndoStack()->undo();
    EXPECT_EQ(page(0)->count(), 1);
}
