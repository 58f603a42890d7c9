#include "PopupFixture.h"

#include "UserInterface/MainMenu.h"
#include "UserInterface/MainWindow.h"
#include "app/runtime/Settings.h"
#include "support/TestSupport.h"

#include <QQuickItem>

using shelltest::PopupTest;

namespace {

// The samples the program carries in its resources.
class SampleProjectsPopup : public PopupTest
{
protected:
    void SetUp() override
    {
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
    QStringList sorted = projects;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(projects, sorted) << "sorted by name, case-sensitively";
    EXPECT_EQ(projects.size(), 7);

    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(window()->menu()->enabled());
    ASSERT_EQ(item("demoProjectsList")->property("count").toInt(), samples.size());
    for (int i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(projects[i].toStdString());
        QQuickItem* delegate = delegateAt(i);
        ASSERT_NE(delegate, nullptr);
        EXPECT_EQ(delegate->property("image").toString(),
                  "qrc" + samples[i].toMap().value("preview").toString());
        auto* preview = delegate->findChild<QQuickItem*>(QStringLiteral("preview"));
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->property("status").toInt(), 1) << "ready";
    }
    screenshot(QStringLiteral("sample-projects-popup"));

    const int chosen = projects.indexOf(":/demo/Gift Card.stubcraft");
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
    EXPECT_TRUE(has("sampleProjectsButton"));

    // Return opens the current entry.
    ASSERT_NE(open(), nullptr);
    type(QString(), true);
    ASSERT_TRUE(waitForPopupsIdle());
    EXPECT_TRUE(app().isProjectLoaded());
    EXPECT_EQ(app().projectFileName(), app().demoProjects().value(0).toMap().value("project").toString());
}
