#include "ProgramFixture.h"

#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlWidget.h"
#include "app/runtime/AppController.h"
#include "app/runtime/Settings.h"
#include "app/runtime/StartupHooks.h"
#include "app/runtime/UpdateChecker.h"
#include "toolbox/qt/ui/OperationManager.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QUndoStack>
#include <QWindow>

using shelltest::WindowTest;
using toolbox::error::ScopedEventCapture;

namespace {

class MainWindowTest : public WindowTest
{
protected:
    QString title() const { return window()->windowHandle()->title(); }
};

} // namespace

TEST_F(MainWindowTest, TitleShowsTheProjectAndItsChanges)
{
    EXPECT_EQ(title(), QStringLiteral("Stubcraft"));
    const QString project = savedProject(QStringLiteral("Passes.stubcraft"));
    ASSERT_TRUE(app().loadFile(project));
    EXPECT_EQ(title(), QStringLiteral("Passes — Stubcraft"));
    EXPECT_EQ(window()->windowFilePath(), project);
    edit();
    EXPECT_EQ(title(), QStringLiteral("Passes* — Stubcraft"));
    appUndoStack()->undo();
    EXPECT_EQ(title(), QStringLiteral("Passes — Stubcraft"));

    ASSERT_TRUE(app().loadFile(pdf(QStringLiteral("Card.pdf"))));
    EXPECT_EQ(title(), QStringLiteral("Card — Stubcraft"));
    EXPECT_EQ(window()->windowFilePath(), QString()) << "a project from a PDF has no file yet";
    app().closeProject();
    EXPECT_EQ(title(), QStringLiteral("Stubcraft"));
}

TEST_F(MainWindowTest, TitleShowsTheNameAsWritten)
{
    const struct
    {
        const char* file;
        const char* clean;
        const char* modified;
    } cases[] = {
        {"Promo %1 100%.pdf", "Promo %1 100% — Stubcraft", "Promo %1 100%* — Stubcraft"},
        {"Offer %2 %3.pdf", "Offer %2 %3 — Stubcraft", "Offer %2 %3* — Stubcraft"},
        {"Draft [*].pdf", "Draft [*] — Stubcraft", "Draft [*]* — Stubcraft"},
        {"[*][*]x.pdf", "[*][*]x — Stubcraft", "[*][*]x* — Stubcraft"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(app().loadFile(pdf(QString::fromUtf8(c.file))));
        EXPECT_EQ(title(), QString::fromUtf8(c.clean));
        edit();
        EXPECT_EQ(title(), QString::fromUtf8(c.modified));
        appUndoStack()->undo();
    }
}

TEST_F(MainWindowTest, StartUpRunsOnceOverShowHideShow)
{
    UpdateChecker* checker = app().updateChecker();
    ASSERT_NE(checker, nullptr) << "the first show started the update check";
    window()->hide();
    window()->show();
    window()->showMinimized();
    window()->showNormal();
    settle();
    EXPECT_EQ(app().updateChecker(), checker);
}

TEST_F(MainWindowTest, ClosingWaitsForWorkAndAsksAboutChanges)
{
    ASSERT_TRUE(app().loadFile(pdf()));
    edit();
    std::unique_ptr<toolbox::qt::ui::LongOperation> operation(
        AppController::instance().operationManager()->prepareOperation(
            [](toolbox::qt::ui::LongOperation*) { return toolbox::qt::ui::LongOperation::ResultPtr(); },
            QStringLiteral("Exporting Pages..."), false));
    script().chooseButton(0);  // OK on the busy box
    script().chooseButton(2);  // Don't Save
    EXPECT_FALSE(window()->close());
    EXPECT_TRUE(window()->isVisible());
    ASSERT_EQ(script().requests().size(), 2);
    EXPECT_EQ(script().requests()[0].title, QStringLiteral("Stubcraft is Busy"));
    EXPECT_EQ(script().requests()[0].text, QStringLiteral("Stubcraft is busy with Exporting Pages..."));
    EXPECT_EQ(script().requests()[1].buttons, (QStringList{"Save", "Cancel", "Don't Save"}));
    operation.reset();

    script().chooseButton(1);  // Cancel
    EXPECT_FALSE(window()->close());
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(app().isProjectLoaded());
}

// Quitting is closing the window, with its questions; the event loop is never ended behind them.
TEST_F(MainWindowTest, QuitClosesTheWindowAfterItsQuestions)
{
    ASSERT_TRUE(app().loadFile(pdf()));
    edit();
    script().chooseButton(1);
    app().quit();
    EXPECT_TRUE(window()->isVisible()) << "the caller returns first";
    EXPECT_TRUE(waitFor([this] { return script().pendingAnswers() == 0; }, "the question asked"));
    settle();
    EXPECT_TRUE(window()->isVisible()) << "Cancel keeps it";
    EXPECT_TRUE(app().isProjectLoaded());

    appUndoStack()->setClean();
    app().quit();
    EXPECT_TRUE(waitFor([this] { return !window()->isVisible(); }, "the window closed"));
    window()->show();
}

// What the desktop hands over (a file-open event) goes through the same question.
TEST_F(MainWindowTest, AFileHandedOverLoadsAfterAsking)
{
    const QString project = savedProject();
    ASSERT_TRUE(app().loadFile(pdf()));
    edit();
    ASSERT_TRUE(startupHooks().openSystemFile);
    script().chooseButton(1);
    startupHooks().openSystemFile(window(), project);
    EXPECT_NE(app().projectFileName(), project) << "cancelled";
    script().chooseButton(2);
    startupHooks().openSystemFile(window(), project);
    EXPECT_EQ(app().projectFileName(), project);
    startupHooks().openSystemFile(window(), QString());
    EXPECT_EQ(app().projectFileName(), project) << "an empty path only raises the window";
}

TEST_F(MainWindowTest, AQmlWarningIsOneWarningEvent)
{
    ScopedEventCapture events;
    QQmlComponent component(window()->qmlWidget()->engine());
    component.setData("import QtQuick 2.9\nItem { width: noSuchName.width }", QUrl("qrc:/probe/Warn.qml"));
    std::unique_ptr<QObject> made(component.create());
    ASSERT_TRUE(made);
    settle();
    ASSERT_EQ(events.events().size(), 1u);
    const auto& event = events.events()[0];
    EXPECT_EQ(event.flags, toolbox::error::warning);
    EXPECT_EQ(event.text.rfind("QMLEngine has reported following issues:\n\t- ", 0), 0u);
    EXPECT_NE(event.text.find("noSuchName"), std::string::npos);
    EXPECT_EQ(event.location.function, "void MainWindow::onEngineWarning(const QList<QQmlError> &)");
    takeWarnings();
}

TEST_F(MainWindowTest, GeometryIsRestoredAndNeverSmallerThanTheMinimum)
{
    const struct
    {
        const char* name;
        QSize stored;
        QSize expected;
    } cases[] = {
        {"a larger window", {1300, 800}, {1300, 800}},
        {"a smaller one", {400, 300}, {1000, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QWidget shape;
            shape.resize(c.stored);
            Settings::instance()->setMainWindowGeometry(shape.saveGeometry());
        }
        auto made = std::make_unique<MainWindow>();
        made->setupUi();
        EXPECT_GE(made->width(), 1000);
        EXPECT_GE(made->height(), 600);
        EXPECT_EQ(made->size().expandedTo(c.expected), made->size());
        if (c.stored.width() >= 1000) {
            EXPECT_EQ(made->size(), c.expected);
        }
        made->resize(1234, 777);
        made.reset();
        auto again = std::make_unique<MainWindow>();
        again->setupUi();
        EXPECT_EQ(again->size(), QSize(1234, 777)) << "the geometry is stored when the window goes";
    }
    Settings::instance()->setMainWindowGeometry(QByteArray());
    auto fresh = std::make_unique<MainWindow>();
    fresh->setupUi();
    EXPECT_GE(fresh->width(), 1000);
    EXPECT_GE(fresh->height(), 600);
}
