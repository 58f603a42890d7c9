/*
 * Sets up the main window around a QML scene and keeps its title, geometry and closing in step
 * with the project. setupUi() must run before the scene or menu can be used; it creates the menu,
 * then the QML widget, and loads the scene last. The undo stack and the controller then drive
 * updateTitle(), while the first show event starts the controller. Geometry is read in setupUi()
 * and written back in the destructor.
 */
#include "UserInterface/MainWindow.h"

#include "UserInterface/MainMenu.h"
#include "UserInterface/QMLController.h"
#include "UserInterface/QmlWidget.h"
#include "app/runtime/AppController.h"
#include "app/runtime/Settings.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/ui/MessageBox.h"
#include "toolbox/qt/ui/OperationManager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorSpace>
#include <QFileInfo>
#include <QMenuBar>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUndoStack>
#include <QWindow>

// Registers the resources explicitly. When they are linked from a static library, the linker can
// drop the automatic registration, and the qrc: address of the scene would then not resolve.
static void initQmlResources()
{
    Q_INIT_RESOURCE(qml);
}

MainWindow::MainWindow()
    : QMainWindow(nullptr)
{
    setObjectName(QStringLiteral("mainWindow"));
}

MainWindow::~MainWindow()
{
    Settings::instance()->setMainWindowGeometry(saveGeometry());
    // Destroys the menu object while the menu bar, a child of this window, still exists.
    m_menu.reset();
}

void MainWindow::setupUi()
{
    // The widget pointer doubles as the "already built" flag.
    if (m_qmlWidget)
        return;
    initQmlResources();
    auto& controller = declarative::QMLController::instance();
    m_menu = std::make_shared<MainMenu>(menuBar());
    updateTitle();

    m_qmlWidget = new QmlWidget(this, this);
    m_qmlWidget->setObjectName(QStringLiteral("qmlWidget"));
    // Explicit C++ ownership keeps the QML engine's garbage collector from deleting the controller
    // singleton.
    QQmlEngine::setObjectOwnership(&controller, QQmlEngine::CppOwnership);
    // Warnings reported while the scene loads count as well.
    connect(m_qmlWidget->engine(), &QQmlEngine::warnings, this, &MainWindow::onEngineWarning);
    // Must come before setSource(), because bindings in the scene look up `app` while it loads.
    m_qmlWidget->rootContext()->setContextProperty(QStringLiteral("app"), &controller);
    m_qmlWidget->setSource(QUrl(QStringLiteral("qrc:/qml/MainWindow.qml")));
    setCentralWidget(m_qmlWidget);

    setMinimumSize(minimumWidth, minimumHeight);
    const QByteArray geometry = Settings::instance()->MainWindowGeometry();
    // Covers both the first run and stored data that Qt rejects. The bar's height is added so that
    // the scene gets the full minimum height: with a hint of 22 the window opens at 1000 by 622.
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        resize(minimumWidth, minimumHeight + menuBar()->sizeHint().height());

    connect(appUndoStack().data(), &QUndoStack::cleanChanged, this, &MainWindow::updateTitle);
    connect(&controller, &declarative::QMLController::projectFileNameChanged, this,
            &MainWindow::updateTitle);
}

// For "/work/Shop.v2.xml" the base name is "Shop.v2", as only the last suffix is cut, and the
// title becomes "Shop.v2[*] — Stubcraft".
void MainWindow::updateTitle()
{
    const auto& controller = declarative::QMLController::instance();
    const QString file = controller.projectFileName();
    // "[*]" is where the modified mark goes; one in the name itself is doubled to stay literal.
    // Built in one step, so a "%1" in the name is never filled in.
    const QString title =
        file.isEmpty()
            ? QStringLiteral("Stubcraft")
            : QStringLiteral("%1[*] %2 %3")
                  .arg(QFileInfo(file).completeBaseName().replace(QLatin1String("[*]"),
                                                                  QLatin1String("[*][*]")),
                       QString(QChar(0x2014)), QStringLiteral("Stubcraft"));
    setWindowTitle(title);
    // Without a project the title has no place for the mark.
    setWindowModified(!file.isEmpty() && !appUndoStack()->isClean());
    // A project that still needs a name is shown in the title but gets no file path.
    setWindowFilePath(!file.isEmpty() && !controller.projectNeedsName() ? file : QString());
}

void MainWindow::bringToFront()
{
    // Checked first so that a maximised window is not shrunk by showNormal().
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // Draws attention if the system refuses the activation; a duration of 0 keeps the alert until
    // the window becomes active.
    QApplication::alert(this, 0);
}

void MainWindow::onEngineWarning(const QList<QQmlError>& warnings)
{
    QString text = QStringLiteral("QMLEngine has reported following issues:");
    for (const QQmlError& warning : warnings)
        text += QStringLiteral("\n\t- ") + warning.toString();
    const std::string message = text.toStdString();
    toolbox::error::reportErrorEvent(
        message, message,
        toolbox::error::errorLocation("void MainWindow::onEngineWarning(const QList<QQmlError> &)",
                                      toolbox::error::currentThreadId()),
        toolbox::error::warning);
}

void MainWindow::showEvent(QShowEvent* event)
{
    if (!m_firstShowDone) {
        // Show events come again later, for example after minimising. The flag is set before
        // init(), so a show event that arrives during init() does not start it twice.
        m_firstShowDone = true;
        declarative::QMLController::instance().init();
    }
    QMainWindow::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // When several operations run, the message names just the first.
    const auto operations = AppController::instance().operationManager()->operations();
    if (!operations.isEmpty()) {
        toolbox::qt::ui::message_box::info(
            QStringLiteral("Stubcraft is Busy"),
            QStringLiteral("Stubcraft is busy with %1").arg(operations.first().title),
            QStringLiteral("Please wait for the task to complete or cancel it before quiting the "
                           "application"),
            this);
        event->ignore();
    }
    if (!declarative::QMLController::instance().ensureSaved())
        event->ignore();
}
