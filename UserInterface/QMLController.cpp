#include "UserInterface/QMLController.h"

#include "qml/demo/DemoProjects.h"

#include "UserInterface/DataProvider.h"
#include "UserInterface/GuardedCall.h"
#include "UserInterface/Folders.h"
#include "UserInterface/MainMenu.h"
#include "UserInterface/QmlUserInterface.h"
#include "UserInterface/QmlWidget.h"
#include "UserInterface/SCDataProvider.h"
#include "UserInterface/WindowRules.h"
#include "app/model/DocumentModel.h"
#include "app/model/PageTemplate.h"
#include "app/model/ProjectFile.h"
#include "app/model/SCDocument.h"
#include "app/runtime/AppController.h"
#include "app/runtime/LaunchOptions.h"
#include "app/runtime/RecentFiles.h"
#include "app/runtime/UpdateChecker.h"
#include "app/runtime/UpdateCheckerBridge.h"
#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/KeyPathListener.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/Silencer.h"
#include "toolbox/qt/mru/PathsToConvenientNames.h"
#include "toolbox/qt/ui/MessageBox.h"
#include "toolbox/qt/ui/OperationManager.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <exception>

namespace declarative {

namespace {

// What the exception in flight says; only inside a catch block.
QString currentCause()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error.");
    }
}

const QString projectSuffix = QStringLiteral("stubcraft");

template <typename Body>
void guardedVoid(const char* signature, Body&& body)
{
    guardedCall(signature, true, [&] {
        body();
        return true;
    });
}

QUndoStack* undoStack()
{
    return appUndoStack().data();
}

// A path or "file://" URL as an absolute path in native separators.
QString normalizedPath(const QString& path)
{
    QString result = path;
    if (result.startsWith(QLatin1String("file://")))
        result = QUrl(result).toLocalFile();
    if (!result.isEmpty())
        result = QDir::toNativeSeparators(QFileInfo(result).absoluteFilePath());
    return result;
}

// Closes an undo macro however the script ends.
class MacroGuard
{
public:
    explicit MacroGuard(QUndoStack* stack)
        : m_stack(stack)
    {
        m_stack->beginMacro(QString());
    }
    ~MacroGuard() { m_stack->endMacro(); }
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
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    try {
        ColorConverter::instance();
    } catch (const std::exception& e) {
        // The colour panels cannot convert without it; everything else still works.
        TOOLBOX_LOG_ERROR << "The colour converter is not available: " << e.what();
    }
    m_dataImport = std::make_unique<DataImportCommands>();
}

QMLController::~QMLController() = default;

QObject* QMLController::document() const
{
    return guardedCall("QObject *declarative::QMLController::document() const",
                   static_cast<QObject*>(nullptr), [] {
                       QObject* document = AppController::instance().document().get();
                       QQmlEngine::setObjectOwnership(document, QQmlEngine::CppOwnership);
                       return document;
                   });
}

ToolbarPresenter* QMLController::toolbar()
{
    if (!m_toolbarPresenter) {
        m_toolbarPresenter = new ToolbarPresenter(this);
        QQmlEngine::setObjectOwnership(m_toolbarPresenter, QQmlEngine::CppOwnership);
    }
    return m_toolbarPresenter;
}

MainWindow* QMLController::window() const
{
    return guardedCall("MainWindow *declarative::QMLController::window() const",
                   static_cast<MainWindow*>(nullptr), [] {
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
    return ::systemFolderUrl();
}

ColorConverter* QMLController::colorConverter() const
{
    return guardedCall("ColorConverter *declarative::QMLController::colorConverter() const",
                   static_cast<ColorConverter*>(nullptr), [] {
                       ColorConverter* converter = ColorConverter::instance();
                       QQmlEngine::setObjectOwnership(converter, QQmlEngine::CppOwnership);
                       return converter;
                   });
}

bool QMLController::isProjectLoaded() const
{
    return guardedCall("bool declarative::QMLController::isProjectLoaded() const", false, [] {
        const auto document = AppController::instance().document();
        const auto model = document ? document->documentModel() : nullptr;
        const auto pages = model ? model->pageTemplates() : nullptr;
        return pages && pages->count() > 0;
    });
}

QObject* QMLController::createListenerQObj(QObject* source, const QString& keyPath)
{
    return guardedCall("QObject *declarative::QMLController::createListenerQObj(QObject *, QString)",
                   static_cast<QObject*>(nullptr), [&]() -> QObject* {
                       if (!source)
                           return nullptr;
                       auto* listener = new toolbox::qt::KeyPathListener(QPointer<QObject>(source), keyPath);
                       QQmlEngine::setObjectOwnership(listener, QQmlEngine::JavaScriptOwnership);
                       return listener;
                   });
}

QObject* QMLController::createProvider(toolbox::qt::model::DataStore* source,
                                       const QString& propertyName, const QVariantMap& params)
{
    return guardedCall("QObject *declarative::QMLController::createProvider(toolbox::qt::model::DataStore "
                   "*, QString, QVariantMap)",
                   static_cast<QObject*>(nullptr), [&]() -> QObject* {
                       if (!source || !source->hasDataProperty(propertyName))
                           return nullptr;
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
    return guardedCall("QObject *declarative::QMLController::createProviderQObj(QObject *, QString)",
                   static_cast<QObject*>(nullptr), [&]() -> QObject* {
                       std::unique_ptr<toolbox::qt::ui::DataProviderQObj> provider(
                           new toolbox::qt::ui::DataProviderQObj(source, propertyName));
                       provider->setupTransformer();
                       QQmlEngine::setObjectOwnership(provider.get(), QQmlEngine::JavaScriptOwnership);
                       return provider.release();
                   });
}

bool QMLController::busyWith(const char* what) const
{
    const auto manager = AppController::instance().operationManager();
    const auto operations = manager->operations();
    if (operations.isEmpty())
        return false;
    TOOLBOX_LOG_WARNING << what << " refused while \"" << operations.first().title
                        << "\" runs";
    return true;
}

bool QMLController::reportProjectFailure(const char* signature, const QString& prefix,
                                         const QString& path, const QString& cause)
{
    TOOLBOX_LOG_WARNING << (prefix + path + QLatin1Char('\'')).toStdString() << ": "
                        << cause.toStdString();
    const std::string text = (prefix + path + QLatin1Char('\'')).toStdString();
    toolbox::error::reportErrorEvent(
        text, text, toolbox::error::errorLocation(signature, toolbox::error::currentThreadId()),
        toolbox::error::show | toolbox::error::exitHeadless, cause.toStdString());
    try {
        removeFromMru(path, Settings::instance());
    } catch (...) {
        // The failure is reported already; a list that cannot be written is no second one.
    }
    return false;
}

void QMLController::afterProjectChange()
{
    if (!AppController::hasMainWindowFactory())
        return;
    MainWindow* window = appMainWindow();
    window->updateTitle();
    if (window->menu())
        window->menu()->updateMenu();
}

bool QMLController::loadFile(QString path)
{
    if (path.toLower().endsWith(QLatin1String(".pdf")))
        return newProject(path);
    const char* const signature = "bool declarative::QMLController::loadFile(QString)";
    const QString failure = QStringLiteral("Stubcraft failed to load file '");
    try {
        if (busyWith("Opening a file"))
            return false;
    } catch (...) {
        return reportProjectFailure(signature, failure, path, currentCause());
    }
    const QString previousName = m_projectFile;
    const bool previousNeedsName = m_needsName;
    m_needsName = true;
    setProjectFileName(QString());
    bool read = false;
    QString cause;
    try {
        path = normalizedPath(path);
        app::model::loadProject(*AppController::instance().document(), path);
        read = true;
        afterProjectChange();
        undoStack()->clear();
        if (!path.isEmpty() && !path.startsWith(QLatin1Char(':')))
            addToMru(path, Settings::instance());
        m_needsName = false;
        setProjectFileName(path);
        return true;
    } catch (...) {
        cause = currentCause();
    }
    if (!read) {
        // Nothing was read: the open project keeps its name, so its changes are still asked for.
        m_needsName = previousNeedsName;
        setProjectFileName(previousName);
    }
    return reportProjectFailure(signature, failure, path, cause);
}

bool QMLController::newProject(QString path)
{
    const char* const signature = "bool declarative::QMLController::newProject(QString)";
    const QString failure = QStringLiteral("Stubcraft failed to load file '");
    try {
        if (busyWith("Starting a project"))
            return false;
        path = normalizedPath(path);
        auto document = AppController::instance().document();
        {
            auto quiet = document->silencer();
            // The project is built beside the open one, so a file that is no PDF changes nothing.
            const auto root = std::dynamic_pointer_cast<app::model::DocumentModel>(
                document->construct(QStringLiteral("app::model::DocumentModel")));
            if (!root)
                throw toolbox::error::exception("The project model cannot be made.");
            root->createFromPdf(path);
            m_needsName = true;
            setProjectFileName(QString());
            document->setRoot(root);
            undoStack()->clear();
        }
        afterProjectChange();
        if (!path.isEmpty())
            addToMru(path, Settings::instance());
        setProjectFileName(path);
        return true;
    } catch (...) {
        return reportProjectFailure(signature, failure, path, currentCause());
    }
}

bool QMLController::saveProject(QString path)
{
    const char* const signature = "bool declarative::QMLController::saveProject(QString)";
    const QString failure = QStringLiteral("Stubcraft failed to save file '");
    // Without a project there is nothing to save: a file of an empty model would reopen as
    // the welcome page under the project's name.
    if (!isProjectLoaded()) {
        TOOLBOX_LOG_WARNING << "Saving '" << path.toStdString() << "' refused: no project is open";
        return false;
    }
    try {
        app::model::saveProject(*AppController::instance().document(), path);
    } catch (...) {
        return reportProjectFailure(signature, failure, path, currentCause());
    }
    try {
        m_needsName = false;
        setProjectFileName(QDir::toNativeSeparators(path));
        undoStack()->setClean();
        addToMru(path, Settings::instance());
        return true;
    } catch (...) {
        return reportProjectFailure(signature, failure, path, currentCause());
    }
}

void QMLController::closeProject()
{
    guardedVoid("void declarative::QMLController::closeProject()", [this] {
        if (busyWith("Closing the project"))
            return;
        if (!isProjectLoaded()) {
            TOOLBOX_LOG_WARNING << "Closing refused: no project is open";
            return;
        }
        m_needsName = true;
        setProjectFileName(QString());
        {
            auto document = AppController::instance().document();
            auto quiet = document->silencer();
            document->reset(true);
            undoStack()->clear();
        }
        afterProjectChange();
    });
}

bool QMLController::ensureSaved()
{
    return guardedCall("bool declarative::QMLController::ensureSaved()", false, [this] {
        // A project whose name was lost by a failed load still has changes worth asking for.
        if (m_projectFile.isEmpty() && !isProjectLoaded())
            return true;
        if (undoStack()->isClean())
            return true;
        const QString name = m_projectFile.isEmpty() ? QStringLiteral("Untitled")
                                                     : QFileInfo(m_projectFile).completeBaseName();
        const int answer = toolbox::qt::ui::message_box::savingConfirmation(
            QStringLiteral("Stubcraft"), name, window());
        if (answer == toolbox::qt::ui::message_box::cancel)
            return false;
        if (answer == toolbox::qt::ui::message_box::negative)
            return true;
        QString target = m_projectFile;
        if (projectNeedsNewName()) {
            target = askForProjectSavingName();
            if (target.isEmpty())
                return false;
        }
        if (!saveProject(target))
            return false;
        return undoStack()->isClean();
    });
}

QString QMLController::askForProjectSavingName()
{
    return guardedCall("QString declarative::QMLController::askForProjectSavingName()", QString(), [this] {
        MainWindow* main = window();
        QmlUserInterface* ui = main && main->qmlWidget() ? main->qmlWidget()->qmlUserInterface()
                                                         : QmlUserInterface::fallback();
        QString path = ui->saveFileDialog(
            QStringLiteral("Save Stubcraft Project"), suggestedProjectPath(),
            QVariantList{QVariant(QStringList{QStringLiteral("Stubcraft Project"), projectSuffix})});
        // Another suffix typed by the user must not overwrite the artwork or another file kind.
        if (!path.isEmpty() && !path.endsWith(QLatin1Char('.') + projectSuffix, Qt::CaseInsensitive))
            path += QLatin1Char('.') + projectSuffix;
        return path;
    });
}

QString QMLController::askForProjectLoadingName(bool includingPdfs)
{
    return guardedCall("QString declarative::QMLController::askForProjectLoadingName(bool)", QString(), [&] {
        MainWindow* main = window();
        QmlUserInterface* ui = main && main->qmlWidget() ? main->qmlWidget()->qmlUserInterface()
                                                         : QmlUserInterface::fallback();
        const QString start = m_projectFile.isEmpty() ? desktopFolderPath() : suggestedProjectPath();
        const QVariant project(QStringList{QStringLiteral("Stubcraft Project"), projectSuffix});
        QVariantList filters;
        if (includingPdfs) {
            filters << QVariant(QStringList{QStringLiteral("All Supported Formats"),
                                            QStringLiteral("pdf"), projectSuffix})
                    << project
                    << QVariant(QStringList{QStringLiteral("PDF Files"), QStringLiteral("pdf")});
        } else {
            filters << project;
        }
        return ui->openFileDialog(includingPdfs ? QStringLiteral("Open Project or PDF File")
                                                : QStringLiteral("Open Stubcraft Project"),
                                  start, filters);
    });
}

QString QMLController::suggestedProjectPath() const
{
    QString path = m_projectFile;
    if (path.startsWith(QLatin1Char(':'))) {
        path = QDir::toNativeSeparators(QStringLiteral("%1/%2.stubcraft")
                                            .arg(desktopFolderPath(),
                                                 QFileInfo(path).completeBaseName()));
    }
    const QFileInfo info(path);
    return QDir::toNativeSeparators(
        QStringLiteral("%1/%2.stubcraft").arg(info.absolutePath(), info.completeBaseName()));
}

bool QMLController::projectNeedsNewName() const
{
    return declarative::projectNeedsNewName(m_projectFile, m_needsName);
}

bool QMLController::isOpenableWebAddress(const QString& url) const
{
    return declarative::isOpenableWebAddress(url);
}

void QMLController::setProjectFileName(const QString& name)
{
    if (name == m_projectFile)
        return;
    m_projectFile = name;
    emit projectFileNameChanged();
}

void QMLController::revealPathInBrowser(const QString& path)
{
    guardedVoid("void declarative::QMLController::revealPathInBrowser(QString)", [&] {
        if (path.isEmpty())
            return;
        const QFileInfo info(path);
        const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        // The desktop opens the folder; no shell ever sees the path.
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
}

void QMLController::quit()
{
    QTimer::singleShot(0, this, [this] {
        if (MainWindow* main = window())
            main->close();
    });
}

QVariantList QMLController::mru()
{
    return guardedCall("QVariantList declarative::QMLController::mru()", QVariantList(), [] {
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
    guardedVoid("void declarative::QMLController::transaction(QJSValue)", [&] {
        QJSValue result;
        {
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
    return guardedCall("QVariantList declarative::QMLController::demoProjects()", QVariantList(),
                   [] { return app::demo::demoProjects(); });
}

void QMLController::replacePDF(const QString&)
{
}

void QMLController::init()
{
    m_updateChecker = std::make_shared<UpdateChecker>(std::make_shared<UpdateCheckerBridge>());
    connect(m_updateChecker.get(), &UpdateChecker::updateFound, this, &QMLController::onUpdateFound);
    m_updateChecker->start();

    const QString file = LaunchOptions::instance().fileToOpen();
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    const QString suffix = info.suffix().toLower();
    if (info.exists() && (suffix == QLatin1String("pdf") || suffix == projectSuffix))
        loadFile(file);
}

void QMLController::onUpdateFound()
{
    if (!m_autoShowUpdate)
        return;
    m_autoShowUpdate = false;
    emit menuHelpCheckForUpdates();
}

void QMLController::releaseResources()
{
    ColorConverter::destroyInstance();
    delete m_toolbarPresenter;
    m_toolbarPresenter = nullptr;
    m_updateChecker.reset();
}

} // namespace declarative
