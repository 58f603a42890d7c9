#include "PopupFixture.h"

#include "UserInterface/MainMenu.h"
#include "UserInterface/MainWindow.h"
#include "app/runtime/Settings.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QResource>

using shelltest::PopupTest;

namespace {

// Sample projects of the test's own in the resource folder of the samples, each with a preview
// of its own colour. Names in mixed case: the list sorts them case-sensitively.
class SampleProjectsPopup : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        QString files;
        int hue = 0;
        for (const QString& name : names) {
            savedProject(name + QStringLiteral(".stubcraft"));
            QImage preview(64, 40, QImage::Format_RGB32);
            preview.fill(QColor::fromHsv(hue, 200, 220));
            hue += 100;
            ASSERT_TRUE(preview.save(path(name + QStringLiteral(".png"))));
            files += QStringLiteral("<file>%1.stubcraft</file><file>%1.png</file>").arg(name);
        }
        const QString qrc = write(QStringLiteral("samples.qrc"),
                                  QStringLiteral("<RCC><qresource prefix=\"/demo\">%1</qresource></RCC>")
                                      .arg(files)
                                      .toUtf8());
        rcc = path(QStringLiteral("samples.rcc"));
        ASSERT_EQ(QProcess::execute(QStringLiteral(STUBCRAFT_RCC), {"-binary", qrc, "-o", rcc}), 0);
        ASSERT_TRUE(QResource::registerResource(rcc));
        Settings::instance()->set(QStringLiteral("mru"), QStringList());
    }

    void TearDown() override
    {
        PopupTest::TearDown();
        QResource::unregisterResource(rcc);
    }

    QObject* open()
    {
        click(item(QStringLiteral("sampleProjectsButton")));
        return waitForPopup(QStringLiteral("demoProjectsPopup"));
    }

    const QStringList names{QStringLiteral("Gift Card"), QStringLiteral("boarding pass"),
                            QStringLiteral("Event Ticket")};
    QString rcc;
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
    for (const QString& name : names)
        EXPECT_TRUE(projects.contains(":/demo/" + name + ".stubcraft")) << name.toStdString();

    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(window()->menu()->enabled());
    ASSERT_EQ(item("demoProjectsList")->property("count").toInt(), samples.size());
    for (int i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(projects[i].toStdString());
        QQuickItem* delegate = item(QStringLiteral("demoProject%1").arg(i));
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
    click(item(QStringLiteral("demoProject%1").arg(chosen)));
    ASSERT_TRUE(testsupport::waitUntil([this] { return popupsIdle(); }, 3000));
    EXPECT_FALSE(has("demoProjectsPopup"));
    EXPECT_TRUE(app().isProjectLoaded());
    EXPECT_EQ(app().projectFileName(), ":/demo/Gift Card.stubcraft");
    EXPECT_TRUE(recentFiles().isEmpty());
}

// Cancel closes the list and opens nothing; Return opens the current entry.
TEST_F(SampleProjectsPopup, CancelOpensNothing)
{
    ASSERT_NE(open(), nullptr);
    click(item(QStringLiteral("demoProjectsCancel")));
    ASSERT_TRUE(testsupport::waitUntil([this] { return popupsIdle(); }, 3000));
    EXPECT_FALSE(has("demoProjectsPopup"));
    EXPECT_FALSE(app().isProjectLoaded());
    EXPECT_TRUE(has("sampleProjectsButton"));

    // Return opens the current entry.
    ASSERT_NE(open(), nullptr);
    type(QString(), true);
    ASSERT_TRUE(testsupport::waitUntil([this] { return popupsIdle(); }, 3000));
    EXPECT_TRUE(app().isProjectLoaded());
    EXPECT_EQ(app().projectFileName(), app().demoProjects().value(0).toMap().value("project").toString());
}
