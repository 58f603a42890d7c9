/*
 * Carries out the commands on the open project against the application's document and undo stack,
 * keeping the project's file name and m_needsName in step with them. Starting, opening and closing
 * first ask busyWith() and then replace the content, drop the undo history and refresh the window
 * through afterProjectChange(). Starting, opening and saving turn what they catch into one report
 * by reportProjectFailure(). ensureSaved() belongs before a command that discards the project,
 * since the commands themselves ask nothing about unsaved changes. Wherever both change,
 * m_needsName is set before the name, so a handler of projectFileNameChanged() reads a matching
 * pair.
 */
#include "UserInterface/ProjectCommands.h"

#include "UserInterface/Folders.h"
#include "UserInterface/MainMenu.h"
#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlUserInterface.h"
#include "UserInterface/QmlWidget.h"
#include "UserInterface/WindowRules.h"
#include "app/model/DocumentModel.h"
#include "app/model/PageTemplate.h"
#include "app/model/ProjectFile.h"
#include "app/model/SCDocument.h"
#include "app/runtime/AppController.h"
#include "app/runtime/RecentFiles.h"
#include "app/runtime/Settings.h"
#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/model/Silencer.h"
#include "toolbox/qt/ui/MessageBox.h"
#include "toolbox/qt/ui/OperationManager.h"

#include <QDir>
#include <QFileInfo>
#include <QUndoStack>
#include <QUrl>

#include <exception>

namespace declarative {

namespace {

// What the exception in flight says; only inside a catch block.
QString currentCause()
{
    try {
        // Rethrowing is how the type of the exception is learned. With none in flight this
        // statement ends the program through std::terminate.
        throw;
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error.");
    }
}

QUndoStack* undoStack()
{
    return appUndoStack().data();
}

MainWindow* mainWindowOrNull()
{
    // The factory is asked about first, so a run without a window gets null here and
    // appMainWindow() is not called.
    return AppController::hasMainWindowFactory() ? appMainWindow() : nullptr;
}

// The dialogs of the window's QML host, or the fallback without a window.
QmlUserInterface* dialogs()
{
    MainWindow* main = mainWindowOrNull();
    return main && main->qmlWidget() ? main->qmlWidget()->qmlUserInterface() : QmlUserInterface::fallback();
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

} // namespace

ProjectCommands::ProjectCommands(QObject* parent)
    : QObject(parent)
{
}

QString ProjectCommands::projectSuffix()
{
    return QStringLiteral("stubcraft");
}

bool ProjectCommands::isProjectLoaded()
{
    const auto document = AppController::instance().document();
    const auto model = document ? document->documentModel() : nullptr;
    const auto pages = model ? model->pageTemplates() : nullptr;
    // A root without page templates counts as no project, so saveProject() and closeProject()
    // refuse it.
    return pages && pages->count() > 0;
}

bool ProjectCommands::busyWith(const char* what)
{
    const auto manager = AppController::instance().operationManager();
    const auto operations = manager->operations();
    // Any listed operation blocks the command; the log names just the first. The refusal is logged
    // without an error report, so callers return without going through reportProjectFailure().
    if (operations.isEmpty())
        return false;
    TOOLBOX_LOG_WARNING << what << " refused while \"" << operations.first().title
                        << "\" runs";
    return true;
}

bool ProjectCommands::reportProjectFailure(const char* signature, const QString& prefix,
                                           const QString& path, const QString& cause)
{
    // The prefix ends with an opening quote, which is closed here after the path.
    TOOLBOX_LOG_WARNING << (prefix + path + QLatin1Char('\'')).toStdString() << ": "
                        << cause.toStdString();
    const std::string text = (prefix + path + QLatin1Char('\'')).toStdString();
    toolbox::error::reportErrorEvent(
        text, text, toolbox::error::errorLocation(signature, toolbox::error::currentThreadId()),
        toolbox::error::show | toolbox::error::exitHeadless, cause.toStdString());
    try {
        // A path that failed leaves the recent files, after a failed save as well as a failed
        // load. A refusal by busyWith() does not come here and keeps its entry.
        removeFromMru(path, Settings::instance());
    } catch (...) {
        // The failure is reported already; a list that cannot be written is no second one.
    }
    // The constant answer lets a catch block report and return in one statement.
    return false;
}

// Brings the window's title and menu checks up to date, and does nothing without a window. The
// commands call it while the project's name is still empty; a new name follows through
// projectFileNameChanged().
void ProjectCommands::afterProjectChange()
{
    MainWindow* window = mainWindowOrNull();
    if (!window)
        return;
    window->updateTitle();
    if (window->menu())
        window->menu()->updateMenu();
}

// The failure signatures below name the controller's operations: the user and the logs know
// them by that name.

bool ProjectCommands::loadFile(QString path)
{
    // A PDF is not a project file but the start of one. The test ignores case, so "Ticket.PDF"
    // goes to newProject() too.
    if (path.toLower().endsWith(QLatin1String(".pdf")))
        return newProject(path);
    const char* const signature = "bool declarative::QMLController::loadFile(QString)";
    const QString failure = QStringLiteral("Stubcraft failed to load file '");
    // Kept apart from the main block because nothing has changed yet: a throw here is reported
    // without any name to restore.
    try {
        if (busyWith("Opening a file"))
            return false;
    } catch (...) {
        return reportProjectFailure(signature, failure, path, currentCause());
    }
    // Both values are kept for the case that reading fails. Emptying the name before the load also
    // means that reopening the same file changes the text, so projectFileNameChanged() is emitted
    // for it.
    const QString previousName = m_projectFile;
    const bool previousNeedsName = m_needsName;
    m_needsName = true;
    setProjectFileName(QString());
    bool read = false;
    QString cause;
    try {
        path = normalizedPath(path);
        app::model::loadProject(*AppController::instance().document(), path);
        // From here on the document holds the new content, so a later throw must not bring the old
        // name back: the next save would write this project over the previous one's file. The name
        // stays empty instead and m_needsName stays true.
        read = true;
        afterProjectChange();
        // The old commands belong to the content just replaced. Clearing also leaves the stack
        // clean, so ensureSaved() asks nothing until the next edit.
        undoStack()->clear();
        // A path starting with ':' lies in the program's resources and is no file the user could
        // find again, so it stays out of the recent files.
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

bool ProjectCommands::newProject(QString path)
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
            // What can go wrong with the PDF throws here, before the flag, the name, the root or
            // the undo history is touched.
            root->createFromPdf(path);
            m_needsName = true;
            setProjectFileName(QString());
            // The root is replaced and the history of the old one dropped within the silencer's
            // scope. It ends before afterProjectChange(), which refreshes the window.
            document->setRoot(root);
            undoStack()->clear();
        }
        afterProjectChange();
        if (!path.isEmpty())
            addToMru(path, Settings::instance());
        // The PDF's path serves as the name while m_needsName stays true. "/work/Ticket.pdf" thus
        // leads suggestedProjectPath() to "/work/Ticket.stubcraft".
        setProjectFileName(path);
        return true;
    } catch (...) {
        return reportProjectFailure(signature, failure, path, currentCause());
    }
}

bool ProjectCommands::saveProject(QString path)
{
    const char* const signature = "bool declarative::QMLController::saveProject(QString)";
    const QString failure = QStringLiteral("Stubcraft failed to save file '");
    // Without a project there is nothing to save: a file of an empty model would reopen as
    // the welcome page under the project's name.
    bool loaded = false;
    try {
        loaded = isProjectLoaded();
    } catch (...) {
        return reportProjectFailure(signature, failure, path, currentCause());
    }
    if (!loaded) {
        TOOLBOX_LOG_WARNING << "Saving '" << path.toStdString() << "' refused: no project is open";
        return false;
    }
    try {
        app::model::saveProject(*AppController::instance().document(), path);
    } catch (...) {
        return reportProjectFailure(signature, failure, path, currentCause());
    }
    // Reached only once the file is written, so a failed write leaves the name, the flag and the
    // unsaved state of the undo stack as they were.
    try {
        m_needsName = false;
        setProjectFileName(QDir::toNativeSeparators(path));
        // Marks this state as the saved one; undoing past it makes the project count as changed
        // again. ensureSaved() relies on this mark.
        undoStack()->setClean();
        addToMru(path, Settings::instance());
        return true;
    } catch (...) {
        return reportProjectFailure(signature, failure, path, currentCause());
    }
}

void ProjectCommands::closeProject()
{
    if (busyWith("Closing the project"))
        return;
    if (!isProjectLoaded()) {
        TOOLBOX_LOG_WARNING << "Closing refused: no project is open";
        return;
    }
    // Flag and name are reset only after both refusals, so a refused close leaves the project as
    // it was. Unsaved changes are not asked about here.
    m_needsName = true;
    setProjectFileName(QString());
    {
        auto document = AppController::instance().document();
        auto quiet = document->silencer();
        document->reset(true);
        undoStack()->clear();
    }
    afterProjectChange();
}

bool ProjectCommands::ensureSaved()
{
    // A project whose name was lost by a failed load still has changes worth asking for.
    if (m_projectFile.isEmpty() && !isProjectLoaded())
        return true;
    // Only the undo stack decides whether to ask: a project just made from a PDF has a clean stack
    // and passes without a question, although it has no project file yet.
    if (undoStack()->isClean())
        return true;
    const QString name = m_projectFile.isEmpty() ? QStringLiteral("Untitled")
                                                 : QFileInfo(m_projectFile).completeBaseName();
    const int answer = toolbox::qt::ui::message_box::savingConfirmation(QStringLiteral("Stubcraft"), name,
                                                                        mainWindowOrNull());
    if (answer == toolbox::qt::ui::message_box::cancel)
        return false;
    // Declining to save lets the caller go on, and the changes stay unsaved. Cancelling above
    // stops the caller instead.
    if (answer == toolbox::qt::ui::message_box::negative)
        return true;
    QString target = m_projectFile;
    if (projectNeedsNewName()) {
        target = askForProjectSavingName();
        // An empty path means the file dialog was cancelled, which counts as cancelling the whole
        // command.
        if (target.isEmpty())
            return false;
    }
    if (!saveProject(target))
        return false;
    // The stack is asked once more, so the caller proceeds only if the saved state is still the
    // current one.
    return undoStack()->isClean();
}

QString ProjectCommands::askForProjectSavingName()
{
    QString path = dialogs()->saveFileDialog(
        QStringLiteral("Save Stubcraft Project"), suggestedProjectPath(),
        QVariantList{QVariant(QStringList{QStringLiteral("Stubcraft Project"), projectSuffix()})});
    // Another suffix typed by the user must not overwrite the artwork or another file kind.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('.') + projectSuffix(), Qt::CaseInsensitive))
        path += QLatin1Char('.') + projectSuffix();
    return path;
}

QString ProjectCommands::askForProjectLoadingName(bool includingPdfs)
{
    const QString start = m_projectFile.isEmpty() ? desktopFolderPath() : suggestedProjectPath();
    const QVariant project(QStringList{QStringLiteral("Stubcraft Project"), projectSuffix()});
    // In each filter the first text is the label and the rest are suffixes. The combined filter
    // comes first.
    QVariantList filters;
    if (includingPdfs) {
        filters << QVariant(QStringList{QStringLiteral("All Supported Formats"), QStringLiteral("pdf"),
                                        projectSuffix()})
                << project << QVariant(QStringList{QStringLiteral("PDF Files"), QStringLiteral("pdf")});
    } else {
        filters << project;
    }
    return dialogs()->openFileDialog(includingPdfs ? QStringLiteral("Open Project or PDF File")
                                                   : QStringLiteral("Open Stubcraft Project"),
                                     start, filters);
}

bool ProjectCommands::projectNeedsNewName() const
{
    // The qualified name selects the free function; unqualified, the call would find this method.
    return declarative::projectNeedsNewName(m_projectFile, m_needsName);
}

QString ProjectCommands::suggestedProjectPath() const
{
    QString path = m_projectFile;
    // A resource cannot be written to, so the Desktop folder is offered:
    // ":/samples/Ticket.stubcraft" becomes "Ticket.stubcraft" there. The steps below leave such a
    // path unchanged.
    if (path.startsWith(QLatin1Char(':'))) {
        path = QDir::toNativeSeparators(
            QStringLiteral("%1/%2.stubcraft").arg(desktopFolderPath(), QFileInfo(path).completeBaseName()));
    }
    const QFileInfo info(path);
    // Only the last suffix is exchanged, so "Ticket.v2.pdf" gives "Ticket.v2.stubcraft". Passing
    // both texts to one arg() call keeps a "%2" inside a folder name from being replaced.
    return QDir::toNativeSeparators(
        QStringLiteral("%1/%2.stubcraft").arg(info.absolutePath(), info.completeBaseName()));
}

void ProjectCommands::setProjectFileName(const QString& name)
{
    // A null and an empty QString compare equal, so clearing a cleared name emits nothing.
    if (name == m_projectFile)
        return;
    m_projectFile = name;
    emit projectFileNameChanged();
}

} // namespace declarative
