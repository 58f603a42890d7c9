/*
 * Opens the sample list from its button and checks its order, its previews, what mouse and
 * keyboard choose, and how the current entry is marked. The controller's list is the reference:
 * row i of the view must match entry i of demoProjects(). Rows are reached through a helper that
 * scrolls before it looks them up, since a row out of view may not exist. Choosing a row both
 * closes the popup and loads a project, so the tests wait for the popups to be idle before they
 * look at the project.
 */
#include "PopupFixture.h"

#include "UserInterface/MainMenu.h"
#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlWidget.h"
#include "app/runtime/Settings.h"
#include "support/TestSupport.h"

#include <QQuickItem>
#include <QTest>

using shelltest::PopupTest;

namespace {

// The samples the program carries in its resources.
class SampleProjectsPopup : public PopupTest
{
protected:
    void SetUp() override
    {
        // The base fixture does not clear the recent files, so they are emptied here; the check
        // that a sample stays out of them relies on that start.
        PopupTest::SetUp();
        Settings::instance()->set(QStringLiteral("mru"), QStringList());
    }

    QObject* open()
    {
        click(item(QStringLiteral("sampleProjectsButton")));
        return waitForPopup(QStringLiteral("demoProjectsPopup"));
    }

    // A list view makes only the delegates it shows.
    QQuickItem* delegateAt(int index)
    {
        QQuickItem* list = item(QStringLiteral("demoProjectsList"));
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 2 /* Contain */));
        return item(QStringLiteral("demoProject%1").arg(index));
    }
};

} // namespace

// The popup lists the controller's samples in its order, each showing the preview of its base
// name; choosing one opens it from the resources, outside the recent files.
TEST_F(SampleProjectsPopup, ListsTheSamplesAndOpensTheChosenOne)
{
    const QVariantList samples = app().demoProjects();
    QStringList projects;
    for (const QVariant& sample : samples)
        projects << sample.toMap().value("project").toString();
    // Comparing with a sorted copy tests the order alone. QString's less-than goes by character
    // code, so "Zoo" comes before "apple".
    QStringList sorted = projects;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(projects, sorted) << "sorted by name, case-sensitively";
    EXPECT_EQ(projects.size(), 7);

    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(window()->menu()->enabled());
    // Asserted before the loop, which uses one index for both the samples and the rows.
    ASSERT_EQ(item("demoProjectsList")->property("count").toInt(), samples.size());
    for (int i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(projects[i].toStdString());
        // Fetched anew for each index: scrolling on may destroy rows that have left the view, so
        // earlier pointers are not kept.
        QQuickItem* delegate = delegateAt(i);
        ASSERT_NE(delegate, nullptr);
        // The controller gives resource paths and the view needs URLs: ":/a.png" becomes
        // "qrc:/a.png".
        EXPECT_EQ(delegate->property("image").toString(),
                  "qrc" + samples[i].toMap().value("preview").toString());
        auto* preview = delegate->findChild<QQuickItem*>(QStringLiteral("preview"));
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->property("status").toInt(), 1) << "ready";
    }
    screenshot(QStringLiteral("sample-projects-popup"));

    const int chosen = projects.indexOf(":/demo/Gift Card.stubcraft");
    // indexOf gives -1 for a missing sample; stopping here keeps that from being used as a row.
    ASSERT_GE(chosen, 0);
    click(delegateAt(chosen));
    ASSERT_TRUE(waitForPopupsIdle());
    EXPECT_TRUE(gone("demoProjectsPopup"));
    EXPECT_TRUE(app().isProjectLoaded());
    EXPECT_EQ(app().projectFileName(), ":/demo/Gift Card.stubcraft");
    EXPECT_TRUE(recentFiles().isEmpty());
}

// Cancel closes the list and opens nothing; Return opens the current entry.
TEST_F(SampleProjectsPopup, CancelOpensNothing)
{
    ASSERT_NE(open(), nullptr);
    click(item(QStringLiteral("demoProjectsCancel")));
    ASSERT_TRUE(waitForPopupsIdle());
    EXPECT_TRUE(gone("demoProjectsPopup"));
    EXPECT_FALSE(app().isProjectLoaded());
    // The button must have outlasted the cancelled popup, because the second open() clicks it.
    EXPECT_TRUE(has("sampleProjectsButton"));

    // Return opens the current entry.
    ASSERT_NE(open(), nullptr);
    type(QString(), true);
    ASSERT_TRUE(waitForPopupsIdle());
    EXPECT_TRUE(app().isProjectLoaded());
    // No arrow key was pressed, so the current entry is the first one, index 0.
    EXPECT_EQ(app().projectFileName(), app().demoProjects().value(0).toMap().value("project").toString());
}

// Each preview is shown whole, and the keyboard's current sample is marked as the mouse's is.
TEST_F(SampleProjectsPopup, PreviewsAreWholeAndTheCurrentOneIsMarked)
{
    ASSERT_NE(open(), nullptr);
    QQuickItem* first = delegateAt(0);
    // Both pointers are used to the end of the test, so the first row must still exist after the
    // view moved to the second.
    QQuickItem* second = delegateAt(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (QQuickItem* delegate : {first, second}) {
        auto* preview = delegate->findChild<QQuickItem*>(QStringLiteral("preview"));
        ASSERT_NE(preview, nullptr);
        // The painted size and the source size mean something only once the picture is loaded;
        // before that the ratio below could divide by zero.
        ASSERT_TRUE(testsupport::waitUntil([preview] { return preview->property("status").toInt() == 1; }, 3000));
        // Fitted: the painted picture lies inside the item, its aspect kept.
        const QSizeF source = preview->property("sourceSize").toSizeF();
        const double paintedWidth = preview->property("paintedWidth").toReal();
        const double paintedHeight = preview->property("paintedHeight").toReal();
        // Half a pixel allows for rounding. As for the aspect, a 400 by 300 source painted at 200
        // by 150 keeps 1.33, while one stretched to 200 by 200 gives 1.0 and fails.
        EXPECT_LE(paintedWidth, preview->width() + 0.5);
        EXPECT_LE(paintedHeight, preview->height() + 0.5);
        ASSERT_GT(source.height(), 0);
        EXPECT_NEAR(paintedWidth / paintedHeight, source.width() / source.height(), 0.02);
    }
    // An unmarked row is fully transparent, so the test needs no knowledge of the mark's actual
    // colour.
    const QColor none = QColor(Qt::transparent);
    EXPECT_NE(first->property("color").value<QColor>(), none) << "the current sample is marked";
    EXPECT_EQ(second->property("color").value<QColor>(), none);
    QTest::keyClick(window()->qmlWidget(), Qt::Key_Down);
    EXPECT_TRUE(testsupport::waitUntil([&] {
        // Both halves are needed: the second row gains the mark and the first loses it, so two
        // marked rows do not pass.
        return second->property("color").value<QColor>() != none
               && first->property("color").value<QColor>() == none;
    }, 2000)) << "awaited: the mark follows Down";
    closePopup(QStringLiteral("demoProjectsPopup"));
    ASSERT_TRUE(testsupport::waitUntil([this] { return popupsIdle(); }, 3000));
}
