#include "GenerationUiFixture.h"

#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlWidget.h"
#include "app/model/TextElement.h"
#include "app/runtime/AppController.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QUndoStack>

#include <optional>
#include <set>

using generationui::WindowProjectTest;

namespace {

class ClonePopup : public WindowProjectTest
{
protected:
    void SetUp() override
    {
        WindowProjectTest::SetUp();
        units.emplace();
    }

    void TearDown() override
    {
        WindowProjectTest::TearDown();
        // The window is still there after the base teardown, and its context must not go on naming
        // the element of a finished test.
        window()->qmlWidget()->rootContext()->setContextProperty("testElement", nullptr);
        units.reset();
    }

    // A project with one element, selected in the stand-in page's editor, and the clone popup.
    std::shared_ptr<app::model::TextElement> openCloning()
    {
        openProject(1);
        auto element = addText(0, "A", 20, 20);
        mockPage();
        window()->qmlWidget()->rootContext()->setContextProperty("testElement", element.get());
        evaluate("mockPage.editor.currentPage = 0; mockPage.editor.selectedElement = testElement");
        // Cleared so that later counts cover the popup's work alone.
        appUndoStack()->clear();
        evaluate("mockPage.cloneSelectedElement()");
        settle();
        EXPECT_TRUE(has("clonePopup"));
        return element;
    }

    // Optional, so that the units are set after the base SetUp and released at the end of
    // TearDown.
    std::optional<generationui::CentimetreUnits> units;
};

} // namespace

TEST_F(ClonePopup, AGridOfThreeByTwoAddsFiveCopiesInOneUndoStep)
{
    auto element = openCloning();
    typeInto(entryOf("columns"), "3");
    typeInto(entryOf("offsetHorizontal"), "5");
    typeInto(entryOf("rows"), "2");
    typeInto(entryOf("offsetVertical"), "2");
    EXPECT_EQ(item("offsetHorizontal")->property("units").toString(), "cm");
    screenshot("clone-popup");
    click(item("cloneButton"));
    ASSERT_TRUE(waitForPopupsIdle());

    ASSERT_EQ(page(0)->count(), 6);
    EXPECT_EQ(std::dynamic_pointer_cast<app::model::TextElement>(page(0)->at(0)), element) << "the copies follow it";
    // Offsets are in hundredths of a centimetre: columns at 0, 500 and 1000, rows at 0 and 200,
    // six places with the original.
    EXPECT_EQ(generationui::offsetsFromFirst(0),
              (std::set<std::pair<long, long>>{{0, 0}, {500, 0}, {1000, 0}, {0, 200}, {500, 200}, {1000, 200}}));
    EXPECT_EQ(appUndoStack()->count(), 1);
    appUndoStack()->undo();
    EXPECT_EQ(page(0)->count(), 1);
}

TEST_F(ClonePopup, CancelAddsNothing)
{
    openCloning();
    typeInto(entryOf("columns"), "3");
    click(item("cancelButton"));
    ASSERT_TRUE(waitForPopupsIdle());
    EXPECT_EQ(page(0)->count(), 1);
    EXPECT_EQ(appUndoStack()->count(), 0);
}
