#include "GenerationUiFixture.h"

#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlWidget.h"
#include "app/model/TextElement.h"
#include "app/runtime/AppController.h"
#include "app/runtime/Settings.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QUndoStack>

#include <cmath>
#include <set>

using generationui::WindowProjectTest;

namespace {

class ClonePopup : public WindowProjectTest
{
protected:
    void SetUp() override
    {
        WindowProjectTest::SetUp();
        previousUnit = Settings::instance()->Measurement();
        Settings::instance()->set(QStringLiteral("measurement"), QStringLiteral("centimeters"));
    }

    void TearDown() override
    {
        WindowProjectTest::TearDown();
        window()->qmlWidget()->rootContext()->setContextProperty("testElement", nullptr);
        Settings::instance()->set(QStringLiteral("measurement"), previousUnit);
    }

    // A project with one element, selected in the stand-in page's editor, and the clone popup.
    std::shared_ptr<app::model::TextElement> openCloning()
    {
        openProject(1);
        auto element = addText(0, "A", 20, 20);
        mockPage();
        window()->qmlWidget()->rootContext()->setContextProperty("testElement", element.get());
        evaluate("mockPage.editor.currentPage = 0; mockPage.editor.selectedElement = testElement");
        appUndoStack()->clear();
        evaluate("mockPage.cloneSelectedElement()");
        settle();
        EXPECT_TRUE(has("clonePopup"));
        return element;
    }

    QString previousUnit;
};

std::pair<double, double> centimetres(const app::model::GraphicsElement& element)
{
    using toolbox::physical::units::centimeters;
    return {double(element.position()->x().valueIn(centimeters)), double(element.position()->y().valueIn(centimeters))};
}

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
    const auto origin = centimetres(*element);
    std::set<std::pair<long, long>> offsets;
    for (int i = 0; i < page(0)->count(); ++i) {
        const auto at = centimetres(*std::dynamic_pointer_cast<app::model::GraphicsElement>(page(0)->at(i)));
        offsets.emplace(std::lround((at.first - origin.first) * 100), std::lround((at.second - origin.second) * 100));
    }
    EXPECT_EQ(offsets, (std::set<std::pair<long, long>>{{0, 0}, {500, 0}, {1000, 0}, {0, 200}, {500, 200}, {1000, 200}}));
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
