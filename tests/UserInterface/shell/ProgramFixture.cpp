#include "ProgramFixture.h"

#include "app/Services.h"
#include "UserInterface/MainMenu.h"
#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlWidget.h"
#include "app/generation/GenerationPipeline.h"
#include "app/generation/PdfServices.h"
#include "app/model/DocumentModel.h"
#include "app/model/MetaTypes.h"
#include "app/model/SCDocument.h"
#include "app/runtime/AppController.h"
#include "app/runtime/LaunchOptions.h"
#include "app/runtime/RecentFiles.h"
#include "app/runtime/Settings.h"
#include "app/runtime/StartupHooks.h"
#include "support/TestSupport.h"
#include "toolbox/qt/ui/LongOperation.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <QUndoStack>

namespace shelltest {

namespace {

QTemporaryDir& home()
{
    static QTemporaryDir folder;
    return folder;
}

class ProgramEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        AppController::instance().shutdown();
        declarative::QMLController::instance().releaseResources();
    }
};

} // namespace

void startProgram()
{
    static const bool started = [] {
        // Nothing of the user's own: settings, recent files and the Desktop are the test's.
        qputenv("HOME", home().path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home().path() + "/.config").toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home().path() + "/settings");
        QDir(home().path()).mkpath("Desktop");
        installServices();
        app::model::registerMetaTypes();
        startupHooks().registerMetaTypes();
        PdfServices::instance().initLibrary();
        LaunchOptions::instance().parse({QStringLiteral("stubcraft")});
        ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);
        return true;
    }();
    (void)started;
}

QString homeFolder()
{
    return home().path();
}

QString desktopFolder()
{
    return home().path() + QStringLiteral("/Desktop");
}

QByteArray makePdf(int pages)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("made.pdf");
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            painter.fillRect(QRectF(0, 0, 50 + 20 * i, 50), Qt::darkBlue);
        }
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

declarative::QMLController::GenerationRun runHeldUntilCancelled()
{
    using toolbox::qt::ui::LongOperation;
    return [](PdfServices& services, const QString& path, const std::shared_ptr<app::model::DocumentModel>& model,
              const std::shared_ptr<app::editor::ProblemList>& problems, LongOperation* operation) {
        // Runs on the worker, inside the pipeline's progress report.
        const auto hold = QObject::connect(
            operation, &LongOperation::progressChanged, operation,
            [operation] {
                QElapsedTimer held;
                held.start();
                while (!operation->canceled() && held.elapsed() < 60000)
                    QThread::msleep(2);
            },
            Qt::DirectConnection);
        const GenerationOutcome outcome = generatePdf(services, path, model, problems, operation);
        QObject::disconnect(hold);
        return outcome;
    };
}

std::vector<toolbox::error::event> eventsWithFlags(const std::vector<toolbox::error::event>& events,
                                                   int flags)
{
    std::vector<toolbox::error::event> out;
    for (const auto& e : events) {
        if (e.flags == flags)
            out.push_back(e);
    }
    return out;
}

void ProgramTest::SetUp()
{
    startProgram();
    ASSERT_TRUE(folder.isValid());
    auto& controller = app();
    controller.closeProject();
    controller.setProjectFileName(QString());
    appUndoStack()->clear();
    Settings::instance()->set(QStringLiteral("mru"), QStringList());
    m_script = std::make_unique<UiScript>();
    m_script->setExhaustedHandler([](const UiScript::sRequest& request) {
        ADD_FAILURE() << "no scripted answer for \"" << request.title.toStdString() << "\" "
                      << request.text.toStdString();
    });
}

void ProgramTest::TearDown()
{
    settle();
    EXPECT_EQ(m_script->pendingAnswers(), 0) << "answers left unused";
    // Whatever the test left open is dropped without a question.
    appUndoStack()->clear();
    app().closeProject();
    settle();
    m_script.reset();
}

QString ProgramTest::write(const QString& name, const QByteArray& bytes)
{
    return testsupport::writeFileIn(folder.path(), name, bytes);
}

QString ProgramTest::pdf(const QString& name, int pages)
{
    return write(name, makePdf(pages));
}

QString ProgramTest::path(const QString& name) const
{
    return folder.filePath(name);
}

QString ProgramTest::savedProject(const QString& name)
{
    const QString target = path(name);
    EXPECT_TRUE(app().loadFile(pdf(QStringLiteral("art-of-") + name + QStringLiteral(".pdf"))));
    EXPECT_TRUE(app().saveProject(target));
    app().closeProject();
    Settings::instance()->set(QStringLiteral("mru"), QStringList());
    return target;
}

void ProgramTest::edit()
{
    const auto model = AppController::instance().document()->documentModel();
    model->setShowBackgroundArtwork(!model->showBackgroundArtwork());
}

QVariantMap ProgramTest::projectMap() const
{
    return AppController::instance().document()->documentModel()->serialize();
}

QStringList ProgramTest::recentFiles() const
{
    return mruPaths(Settings::instance());
}

void ProgramTest::settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void WindowTest::SetUp()
{
    ProgramTest::SetUp();
    MainWindow* main = window();
    main->setupUi();
    main->menu()->setEnabled(true);
    m_warningConnection = QObject::connect(
        main->qmlWidget()->engine(), &QQmlEngine::warnings, main->qmlWidget(),
        [this](const QList<QQmlError>& warnings) {
            for (const QQmlError& warning : warnings)
                m_warnings << warning.toString();
        });
    ASSERT_EQ(main->qmlWidget()->status(), QQuickWidget::Ready);
    main->show();
    QApplication::setActiveWindow(main);
    settle();
}

void WindowTest::TearDown()
{
    ProgramTest::TearDown();
    settle();
    QObject::disconnect(m_warningConnection);
    for (const QString& warning : m_warnings)
        ADD_FAILURE() << "QML warning: " << warning.toStdString();
}

MainWindow* WindowTest::window() const
{
    return appMainWindow();
}

QQuickItem* WindowTest::root() const
{
    return window()->qmlWidget()->rootObject();
}

QObject* findInScene(QQuickItem* from, const QString& objectName)
{
    if (from->objectName() == objectName)
        return from;
    if (QObject* child = from->findChild<QObject*>(objectName))
        return child;
    for (QQuickItem* child : from->childItems()) {
        if (QObject* found = findInScene(child, objectName))
            return found;
    }
    return nullptr;
}

QObject* WindowTest::object(const QString& objectName) const
{
    QObject* found = nullptr;
    const auto result = waitFor(
        [&] {
            found = findNow(objectName);
            return found != nullptr;
        },
        "an object named " + objectName.toStdString());
    if (!result)
        ADD_FAILURE() << result.message();
    return found;
}

QQuickItem* WindowTest::item(const QString& objectName) const
{
    QObject* found = object(objectName);
    auto* shown = qobject_cast<QQuickItem*>(found);
    if (found && !shown)
        ADD_FAILURE() << objectName.toStdString() << " is no item";
    return shown;
}

QObject* WindowTest::findNow(const QString& objectName) const
{
    return findInScene(window()->qmlWidget()->quickWindow()->contentItem(), objectName);
}

::testing::AssertionResult WindowTest::has(const QString& objectName, int timeoutMs) const
{
    return waitFor([&] { return present(objectName); }, "an object named " + objectName.toStdString(),
                   timeoutMs);
}

::testing::AssertionResult WindowTest::gone(const QString& objectName, int timeoutMs) const
{
    return waitFor([&] { return !present(objectName); }, "no object named " + objectName.toStdString(),
                   timeoutMs);
}

::testing::AssertionResult WindowTest::waitFor(const std::function<bool()>& done, const std::string& what,
                                               int timeoutMs) const
{
    return testsupport::waitFor(done, what, timeoutMs);
}

bool WindowTest::popupsIdle()
{
    return !evaluate(QStringLiteral("popupBusy")).toBool();
}

::testing::AssertionResult WindowTest::waitForPopupsIdle(int timeoutMs)
{
    return waitFor([this] { return popupsIdle(); }, "no popup shown or waiting", timeoutMs);
}

void WindowTest::click(QQuickItem* target)
{
    ASSERT_NE(target, nullptr);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window()->qmlWidget(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
}

bool WindowTest::dragAndDrop(const QMimeData& data, const QPoint& at)
{
    QWidget* target = window()->qmlWidget();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
    settle();
    return move.isAccepted() && dropped.isAccepted();
}

QVariant WindowTest::evaluate(const QString& script)
{
    QQmlExpression expression(qmlContext(root()), root(), script);
    const QVariant result = expression.evaluate();
    if (expression.hasError())
        ADD_FAILURE() << expression.error().toString().toStdString();
    return result;
}

void WindowTest::screenshot(const QString& name)
{
    // A popup is taken once it has faded in, the page once the last popup has faded out.
    EXPECT_TRUE(waitFor(
        [this] {
            return evaluate("popup.panel ? popup.panel.opened && popup.opacity === 1 : popup.opacity === 0").toBool();
        },
        "the popup host at rest"))
        << name.toStdString();
    settle();
    const QImage frame = window()->qmlWidget()->grabFramebuffer();
    QString target = qEnvironmentVariable("STUBCRAFT_SCREENSHOTS");
    if (target.isEmpty())
        target = QStringLiteral(STUBCRAFT_SCREENSHOT_DIR);
    QDir().mkpath(target);
    EXPECT_FALSE(frame.isNull());
    frame.save(QDir(target).filePath(name + QStringLiteral(".png")));
}

QStringList WindowTest::takeWarnings()
{
    settle();
    QStringList out;
    out.swap(m_warnings);
    return out;
}

} // namespace shelltest
