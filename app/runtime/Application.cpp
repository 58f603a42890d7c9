/*
 * Brings the program up and down around the Qt application object and turns exceptions from event
 * delivery into error events. createApplication makes the GlobalInitializer, then the Application
 * that holds it, then runs applicationStartup, which goes from launch options through logging to
 * the crash handler, the window and the PDF library. Optional steps are reached through
 * startupHooks; an empty one is passed over, so hooks have to be filled in before
 * createApplication. Teardown runs from ~Application through ~GlobalInitializer, while the
 * QApplication still exists.
 */
#include "app/runtime/Application.h"

#include "app/runtime/AppController.h"
#include "app/runtime/CrashHandler.h"
#include "app/runtime/ErrorReporting.h"
#include "app/runtime/EventReport.h"
#include "app/runtime/LaunchOptions.h"
#include "app/runtime/MessageDispatcher.h"
#include "app/runtime/Settings.h"
#include "app/runtime/StartupHooks.h"
#include "app/runtime/UpdateCheckerPresenter.h"
#include "toolbox/MetaTypes.h"
#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/ui/OperationMetaTypes.h"
#include "toolbox/platform/Folders.h"

#include <QFileOpenEvent>
#include <QFontDatabase>
#include <QThreadPool>

#include <FreeImage.h>

#include <exception>

sStartupHooks& startupHooks()
{
    // Made on the first call, so code that runs before createApplication can already fill it in.
    static sStartupHooks hooks;
    return hooks;
}

void registerRuntimeMetaTypes()
{
    toolbox::registerMetaTypes();
    toolbox::qt::ui::registerOperationMetaTypes();
    MessageDispatcher::registerMetaTypes();
    qRegisterMetaType<Settings*>("Settings*");
    qRegisterMetaType<QtErrorHandling*>("QtErrorHandling*");
    qRegisterMetaType<EventReport*>("EventReport*");
    qRegisterMetaType<UpdateCheckerPresenter*>("UpdateCheckerPresenter*");
}

GlobalInitializer::GlobalInitializer()
{
    // Qt reads the scaling attribute while it constructs the application object; set later, it has
    // no effect.
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    qputenv("QT_MAC_DISABLE_FOREGROUND_APPLICATION_TRANSFORM", "true");
    qputenv("QML_DISABLE_DISK_CACHE", "true");
    FreeImage_Initialise(TRUE);
    registerRuntimeMetaTypes();
    if (startupHooks().registerMetaTypes)
        startupHooks().registerMetaTypes();
}

GlobalInitializer::~GlobalInitializer()
{
    // Null restores Qt's default handler, so messages from the teardown below no longer go to
    // qtMessageToLog.
    qInstallMessageHandler(nullptr);
    try {
        AppController::instance().shutdown();
        if (LaunchOptions::instance().isGui() && startupHooks().releaseQmlResources)
            startupHooks().releaseQmlResources();
    } catch (...) {
        // A service that cannot be stopped leaves nothing safe to do.
        std::terminate();
    }
    // Comes last, so services can still use the codec library while they shut down.
    FreeImage_DeInitialise();
}

Application::Application(std::shared_ptr<GlobalInitializer> initializer, int& argc, char** argv)
    : QApplication(argc, argv)
    , m_initializer(std::move(initializer))
{
    // "%1.%2" yields "1.2" and the second part appends ".2".
    QCoreApplication::setApplicationVersion(
        QStringLiteral("%1.%2").arg(1).arg(2) + QStringLiteral(".%1").arg(2));
    QCoreApplication::setOrganizationDomain(QStringLiteral("velloran.example"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velloran"));
    QCoreApplication::setApplicationName(QStringLiteral("Stubcraft"));
}

Application::~Application()
{
    // createApplication has dropped its own reference, so this one is the last and the reset runs
    // ~GlobalInitializer here.
    m_initializer.reset();
}

void Application::openSystemFile(const QString& path)
{
    if (!startupHooks().openSystemFile) {
        TOOLBOX_LOG_WARNING << "A file was handed over, but this build has no main window to open it: "
                            << path;
        return;
    }
    // mainWindow() makes the window on first use, so a file that arrives early creates it. Without
    // a window factory it throws, and notify() turns that into an error event.
    startupHooks().openSystemFile(AppController::instance().mainWindow(), path);
}

bool Application::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        const QString path = static_cast<QFileOpenEvent*>(event)->file();
        openSystemFile(path);
        // Handled even when no step is installed and the file was only logged.
        return true;
    }
    return QApplication::event(event);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    const char* const signature = "virtual bool Application::notify(QObject *, QEvent *)";
    try {
        return QApplication::notify(receiver, event);
    } catch (const toolbox::error::exception& e) {
        toolbox::error::raiseErrorEvent(
            e.what(), e.what(),
            toolbox::error::errorLocation(signature, toolbox::error::currentThreadId()),
            e.fatal ? toolbox::error::fatal : toolbox::error::show);
    } catch (const std::exception& e) {
        toolbox::error::raiseStdExceptionEvent(
            e, toolbox::error::errorLocation(signature, toolbox::error::currentThreadId()));
    } catch (...) {
        toolbox::error::raiseErrorEvent(
            "Unknown fatal error", "An uncaught exception",
            toolbox::error::errorLocation(signature, toolbox::error::currentThreadId()),
            toolbox::error::show | toolbox::error::fatal);
    }
    return true;
}

std::shared_ptr<Application> createApplication(int& argc, char** argv)
{
    auto initializer = std::make_shared<GlobalInitializer>();
    std::unique_ptr<Application> application(new Application(initializer, argc, argv));
    // If start-up throws, the application is destroyed first; a reference kept here would delay
    // the services' shutdown until after the QApplication is gone.
    initializer.reset();
    applicationStartup(nullptr, application.get());
    return std::shared_ptr<Application>(application.release());
}

int registerApplicationFonts()
{
    // Resources linked in from a static library are not registered unless this is called.
    Q_INIT_RESOURCE(fonts);
    int added = 0;
    for (const char* path : {":/barcode_ocra.otf", ":/barcode_ocrb.otf"}) {
        // Qt returns -1 for a font it cannot load; start-up goes on without it.
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(path)) >= 0)
            ++added;
        else
            TOOLBOX_LOG_WARNING << "Could not add the font " << path;
    }
    return added;
}

void applicationStartup(GlobalInitializer*, Application*)
{
    LaunchOptions& options = LaunchOptions::instance();
    options.parse(QCoreApplication::arguments());
    // Returns before the log is opened, because opening it would empty the crashed run's log,
    // which the crash report copies.
    if (options.mode() == LaunchOptions::crashReport)
        return;

    toolbox::logger::instance().initialize("Stubcraft/stubcraft.txt", toolbox::logger::temporary);
    QtErrorHandling::instance();
    auto& dispatcher = toolbox::error::dispatcher::instance();
    dispatcher.addHandler(logDispatcherTrace);
    dispatcher.addHandler(logEventText);
    dispatcher.addHandler(forwardEventToQtErrorHandling);
    qInstallMessageHandler(qtMessageToLog);

    QThreadPool* pool = QThreadPool::globalInstance();
    // Sets a floor of 8 threads: a maximum of 4 becomes 8, while 16 stays 16.
    if (pool->maxThreadCount() <= 7)
        pool->setMaxThreadCount(8);

    // Creates or empties the log file.
    toolbox::logger::logstream(toolbox::logger::instance(), toolbox::logger::information,
                               toolbox::logger::both);
    std::string passedOver;
    toolbox::platform::temporaryFolder(&passedOver);
    if (!passedOver.empty())
        TOOLBOX_LOG_WARNING << "The temporary folder: " << passedOver;

    // Follows the log set-up so that a refused folder can be logged. The result is ignored:
    // start-up continues without crash reports.
    BreakpadLib::SetupHandler(QStringLiteral("Stubcraft"));

    if (options.mode() != LaunchOptions::commandLine) {
        registerApplicationFonts();
        // User defaults the macOS menu bar reads; harmless elsewhere and kept for the settings
        // file's sake.
        Settings* settings = Settings::instance();
        settings->set(QStringLiteral("NSDisabledDictationMenuItem"), true, QString());
        settings->set(QStringLiteral("NSDisabledCharacterPaletteMenuItem"), true, QString());
        settings->set(QStringLiteral("AppleShowScrollBars"), QStringLiteral("Always"), QString());
        // Asked first because appMainWindow() throws without a factory; the call itself creates
        // the window.
        if (AppController::hasMainWindowFactory())
            appMainWindow();
        else
            TOOLBOX_LOG_INFO << "The main window is not built into this program";
    }

    AppController::instance().startPdfLibrary();
}
