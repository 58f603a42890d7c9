/*
 * Gives QML one object to call, passing project commands on to ProjectCommands and handing out the
 * program's shared objects. Calls that may throw run inside guardedCall() or guardedVoid() with a
 * fallback value, so a script gets null, false or an empty value. Objects that C++ keeps are
 * marked CppOwnership before they are handed out, while listeners and providers made for a script
 * are given to the JavaScript engine. init() makes the update checker and opens the command-line
 * file; releaseResources() lets go of the checker, the toolbar presenter and the colour converter
 * ahead of destruction.
 */
#include "UserInterface/QMLController.h"

#include "qml/demo/DemoProjects.h"

#include "UserInterface/DataProvider.h"
#include "UserInterface/GuardedCall.h"
#include "UserInterface/Folders.h"
#include "UserInterface/ProjectCommands.h"
#include "UserInterface/SCDataProvider.h"
#include "UserInterface/WindowRules.h"
#include "app/model/SCDocument.h"
#include "app/runtime/AppController.h"
#include "app/runtime/LaunchOptions.h"
#include "app/runtime/RecentFiles.h"
#include "app/runtime/UpdateChecker.h"
#include "app/runtime/UpdateCheckerBridge.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/KeyPathListener.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/mru/PathsToConvenientNames.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QQmlEngine>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <exception>

namespace declarative {

namespace {

QUndoStack* undoStack()
{
    return appUndoStack().data();
}

// Closes an undo macro however the script ends.
class MacroGuard
{
public:
    // The empty text leaves the undo step unnamed. Until endMacro() runs, what is pushed on the
    // stack joins this one step.
    explicit MacroGuard(QUndoStack* stack)
        : m_stack(stack)
    {
        m_stack->beginMacro(QString());
    }
    ~MacroGuard() { m_stack->endMacro(); }
    // A copy would call endMacro() a second time for one beginMacro().
    MacroGuard(const MacroGuard&) = delete;
    MacroGuard& operator=(const MacroGuard&) = delete;

private:
    QUndoStack* m_stack;
};

} // namespace

QMLController& QMLController::instance()
{
    static QMLController controller;
    return controller;
}

QMLController::QMLController()
{
    // The controller is a static or belongs to its C++ creator, so the JavaScript engine must not
    // delete it.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    try {
        ColorConverter::instance();
    } catch (const std::exception& e) {
        // The colour panels cannot convert without it; everything else still works.
        TOOLBOX_LOG_ERROR << "The colour converter is not available: " << e.what();
    }
    m_dataImport = std::make_unique<DataImportCommands>();
    m_project = new ProjectCommands(this);
    // Passes the name's signal on as the controller's own, which is the NOTIFY signal of the
    // projectFileName property.
    connect(m_project, &ProjectCommands::projectFileNameChanged, this, &QMLController::projectFileNameChanged);
}

QMLController::~QMLController() = default;

QObject* QMLController::document() const
{
    // The typed null is both the answer after a failure and what fixes the result type, which the
    // lambda has to match.
    return guardedCall(Q_FUNC_INFO, static_cast<QObject*>(nullptr), [] {
        QObject* document = AppController::instance().document().get();
        QQmlEngine::setObjectOwnership(document, QQmlEngine::CppOwnership);
        return document;
    });
}

ToolbarPresenter* QMLController::toolbar()
{
    // Made on first read. releaseResources() deletes it, and a read after that makes a new one.
    if (!m_toolbarPresenter) {
        m_toolbarPresenter = new ToolbarPresenter(this);
        QQmlEngine::setObjectOwnership(m_toolbarPresenter, QQmlEngine::CppOwnership);
    }
    return m_toolbarPresenter;
}

MainWindow* QMLController::window() const
{
    return guardedCall(Q_FUNC_INFO, static_cast<MainWindow*>(nullptr), [] {
        // Without a window factory null is a regular answer, not a failure; quit() relies on it.
        if (!AppController::hasMainWindowFactory())
            return static_cast<MainWindow*>(nullptr);
        MainWindow* window = appMainWindow();
        QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
        return window;
    });
}

Settings* QMLController::settings() const
{
    Settings* settings = Settings::instance();
    QQmlEngine::setObjectOwnership(settings, QQmlEngine::CppOwnership);
    return settings;
}

UpdateCheckerPresenter* QMLController::updates()
{
    // Cleared before the null test, so a read made before init() already keeps a later update from
    // opening the popup.
    m_autoShowUpdate = false;
    if (!m_updateChecker)
        return nullptr;
    UpdateCheckerPresenter* presenter = m_updateChecker->presenter().get();
    QQmlEngine::setObjectOwnership(presenter, QQmlEngine::CppOwnership);
    return presenter;
}

AboutPresenter* QMLController::about()
{
    if (!m_aboutPresenter) {
        m_aboutPresenter = std::make_shared<AboutPresenter>();
        // The shared pointer deletes the presenter; the engine deleting it as well would free it
        // twice.
        QQmlEngine::setObjectOwnership(m_aboutPresenter.get(), QQmlEngine::CppOwnership);
    }
    return m_aboutPresenter.get();
}

QtErrorHandling* QMLController::errorHandler() const
{
    QtErrorHandling* handler = &QtErrorHandling::instance();
    QQmlEngine::setObjectOwnership(handler, QQmlEngine::CppOwnership);
    return handler;
}

QUrl QMLController::systemFolderUrl() const
{
    // The leading "::" selects the global function; without it the method would call itself.
    return ::systemFolderUrl();
}

ColorConverter* QMLController::colorConverter() const
{
    return guardedCall(Q_FUNC_INFO, static_cast<ColorConverter*>(nullptr), [] {
        ColorConverter* converter = ColorConverter::instance();
        QQmlEngine::setObjectOwnership(converter, QQmlEngine::CppOwnership);
        return converter;
    });
}

bool QMLController::isProjectLoaded() const
{
    return guardedCall(Q_FUNC_INFO, false, [] { return ProjectCommands::isProjectLoaded(); });
}

QObject* QMLController::createListenerQObj(QObject* source, const QString& keyPath)
{
    return guardedCall(Q_FUNC_INFO, static_cast<QObject*>(nullptr), [&]() -> QObject* {
        if (!source)
            return nullptr;
        // The engine owns the listener and may collect it once no script refers to it, so a script
        // has to keep the result for as long as it wants changes. The QPointer turns null if the
        // source is destroyed first.
        auto* listener = new toolbox::qt::KeyPathListener(QPointer<QObject>(source), keyPath);
        QQmlEngine::setObjectOwnership(listener, QQmlEngine::JavaScriptOwnership);
        return listener;
    });
}

QObject* QMLController::createProvider(toolbox::qt::model::DataStore* source,
                                       const QString& propertyName, const QVariantMap& params)
{
    return guardedCall(Q_FUNC_INFO, static_cast<QObject*>(nullptr), [&]() -> QObject* {
        if (!source || !source->hasDataProperty(propertyName))
            return nullptr;
        // The unique_ptr deletes the provider if setupTransformer() throws. Only a fully set up
        // one is released to the engine.
        std::unique_ptr<SCDataProvider> provider(
            new SCDataProvider(source, propertyName, params));
        provider->setupTransformer();
        QQmlEngine::setObjectOwnership(provider.get(), QQmlEngine::JavaScriptOwnership);
        return provider.release();
    });
}

QObject* QMLController::createProvider(toolbox::qt::model::DataStore* source,
                                       const QString& propertyName)
{
    return createProvider(source, propertyName, QVariantMap());
}

QObject* QMLController::createProviderQObj(QObject* source, const QString& propertyName)
{
    return guardedCall(Q_FUNC_INFO, static_cast<QObject*>(nullptr), [&]() -> QObject* {
        // What the constructor or setupTransformer() throws becomes null for the script, and a
        // half-made provider is deleted on the way.
        std::unique_ptr<toolbox::qt::ui::DataProviderQObj> provider(
            new toolbox::qt::ui::DataProviderQObj(source, propertyName));
        provider->setupTransformer();
        QQmlEngine::setObjectOwnership(provider.get(), QQmlEngine::JavaScriptOwnership);
        return provider.release();
    });
}

bool QMLController::newProject(QString path)
{
    // Needs no guard: ProjectCommands reports a failure of this command itself and answers false.
    // The same holds for loading and saving.
    return m_project->newProject(path);
}

bool QMLController::loadFile(QString path)
{
    return m_project->loadFile(path);
}

bool QMLController::saveProject(QString path)
{
    return m_project->saveProject(path);
}

void QMLController::closeProject()
{
    // Closing, unlike the three commands above, lets exceptions out, so it is guarded here, as are
    // the question and the dialogs below.
    guardedVoid(Q_FUNC_INFO, [this] { m_project->closeProject(); });
}

bool QMLController::ensureSaved()
{
    // The fallback is false, so a failure while asking keeps the caller from discarding the
    // project.
    return guardedCall(Q_FUNC_INFO, false, [this] { return m_project->ensureSaved(); });
}

QString QMLController::askForProjectSavingName()
{
    // After a failure the empty text reads like a cancelled dialog.
    return guardedCall(Q_FUNC_INFO, QString(), [this] { return m_project->askForProjectSavingName(); });
}

QString QMLController::askForProjectLoadingName(bool includingPdfs)
{
    return guardedCall(Q_FUNC_INFO, QString(),
                       [&] { return m_project->askForProjectLoadingName(includingPdfs); });
}

QString QMLController::projectFileName() const
{
    return m_project->projectFileName();
}

bool QMLController::projectNeedsName() const
{
    return m_project->projectNeedsName();
}

bool QMLController::projectNeedsNewName() const
{
    return m_project->projectNeedsNewName();
}

QString QMLController::suggestedProjectPath() const
{
    return m_project->suggestedProjectPath();
}

void QMLController::setProjectFileName(const QString& name)
{
    m_project->setProjectFileName(name);
}

bool QMLController::isOpenableWebAddress(const QString& url) const
{
    // The namespace is needed to reach the free function; the bare name would call this method
    // again.
    return declarative::isOpenableWebAddress(url);
}

void QMLController::revealPathInBrowser(const QString& path)
{
    guardedVoid(Q_FUNC_INFO, [&] {
        if (path.isEmpty())
            return;
        const QFileInfo info(path);
        // "/work/Ticket.pdf" opens "/work", and so does the existing folder "/work" itself. A path
        // that does not exist is no folder, so its parent is opened.
        const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        // The desktop opens the folder; no shell ever sees the path.
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
}

void QMLController::quit()
{
    // A zero timer fires once control is back in the event loop, so the window is not closed
    // beneath the script that called. With this object as context the call is dropped if the
    // controller is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (MainWindow* main = window())
            main->close();
    });
}

QVariantList QMLController::mru()
{
    return guardedCall(Q_FUNC_INFO, QVariantList(), [] {
        // The names are made from the whole list at once, and the name at an index belongs to the
        // path at that index.
        const toolbox::qt::mru::PathsToConvenientNames names(mruPaths(Settings::instance()));
        QVariantList list;
        for (int i = 0; i < names.paths().size(); ++i) {
            list << QVariantMap{{QStringLiteral("name"), names.names().at(i)},
                                {QStringLiteral("path"), names.paths().at(i)}};
        }
        return list;
    });
}

void QMLController::transaction(QJSValue func)
{
    guardedVoid(Q_FUNC_INFO, [&] {
        QJSValue result;
        {
            // The inner block ends the macro before the result is looked at. A script error
            // arrives as an error value, not as a C++ exception, and the edits made before it stay
            // in the undo step.
            MacroGuard macro(undoStack());
            result = func.call();
        }
        if (result.isError()) {
            TOOLBOX_LOG_WARNING << "A script run as one undo step failed: "
                                << result.toString().toStdString();
        }
    });
}

QVariantList QMLController::demoProjects()
{
    return guardedCall(Q_FUNC_INFO, QVariantList(),
                   [] { return app::demo::demoProjects(); });
}

void QMLController::replacePDF(const QString&)
{
}

void QMLController::init()
{
    m_updateChecker = std::make_shared<UpdateChecker>(std::make_shared<UpdateCheckerBridge>());
    // Connected before start(), so an update found at once is not missed.
    connect(m_updateChecker.get(), &UpdateChecker::updateFound, this, &QMLController::onUpdateFound);
    m_updateChecker->start();

    const QString file = LaunchOptions::instance().fileToOpen();
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    const QString suffix = info.suffix().toLower();
    // Anything else on the command line is ignored without a report. The suffix was lowercased, so
    // "Ticket.PDF" passes, and loadFile() starts a new project from it.
    if (info.exists() && (suffix == QLatin1String("pdf") || suffix == ProjectCommands::projectSuffix()))
        loadFile(file);
}

void QMLController::onUpdateFound()
{
    // The popup opens by itself at most once: the flag starts true and is never set again. It uses
    // the menu item's signal, so QML handles both in the same way.
    if (!m_autoShowUpdate)
        return;
    m_autoShowUpdate = false;
    emit menuHelpCheckForUpdates();
}

void QMLController::releaseResources()
{
    ColorConverter::destroyInstance();
    delete m_toolbarPresenter;
    // Reset so that toolbar() does not return the deleted presenter. After the checker is gone,
    // updates() answers null again.
    m_toolbarPresenter = nullptr;
    m_updateChecker.reset();
}

} // namespace declarative
