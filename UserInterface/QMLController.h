#pragma once

#include "UserInterface/AboutPresenter.h"
#include "UserInterface/DataImportCommands.h"
#include "UserInterface/GenerationCommands.h"
#include "UserInterface/MainWindow.h"
#include "UserInterface/ToolbarPresenter.h"
#include "app/model/DocumentModel.h"
#include "app/runtime/ErrorReporting.h"
#include "app/runtime/Settings.h"
#include "app/runtime/UpdateCheckerPresenter.h"
#include "pdf/Color.h"
#include "pdf/ColorConverter.h"

#include <QJSValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

class PdfServices;
class UpdateChecker;
class UpdateCheckerBridge;
enum class GenerationOutcome;

namespace toolbox::qt::model {
class DataStore;
}

namespace toolbox::qt::ui {
class LongOperation;
}

namespace app::model {
class DocumentModel;
class GraphicsElement;
class StringTable;
}

namespace app::editor {
class ProblemList;
}

namespace declarative {

class ProjectCommands;

// The one object through which the QML scene reaches the program: published as `app`. A facade:
// the project commands and the project's file name are ProjectCommands', data import and the
// counter DataImportCommands', preflight, colours and generation GenerationCommands'; it keeps
// the recent files for QML, undo grouping for scripts, providers and listeners over model
// properties, and the start-up work of the first show. The menu bar emits its signals; the QML
// shell handles them.
//
// Nothing thrown inside reaches QML: a failed project command is reported (flags show and
// exit-headless) and answers false; any other failure is reported (show) and answers null or
// false. GUI thread only.
class QMLController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* document READ document CONSTANT)
    Q_PROPERTY(ToolbarPresenter* toolbar READ toolbar CONSTANT)
    Q_PROPERTY(MainWindow* window READ window CONSTANT)
    Q_PROPERTY(Settings* settings READ settings CONSTANT)
    Q_PROPERTY(UpdateCheckerPresenter* updates READ updates CONSTANT)
    Q_PROPERTY(AboutPresenter* about READ about CONSTANT)
    Q_PROPERTY(QtErrorHandling* errorHandler READ errorHandler CONSTANT)
    Q_PROPERTY(QUrl systemFolderUrl READ systemFolderUrl CONSTANT)
    Q_PROPERTY(ColorConverter* colorConverter READ colorConverter CONSTANT)
    Q_PROPERTY(QStringList importerTypes READ importerTypes CONSTANT)
    Q_PROPERTY(QString projectFileName READ projectFileName NOTIFY projectFileNameChanged)

public:
    // The program's controller, made on first use.
    static QMLController& instance();
    // The program uses instance(); tests may make their own.
    QMLController();
    ~QMLController() override;

    QObject* document() const;
    ToolbarPresenter* toolbar();
    MainWindow* window() const;
    Settings* settings() const;
    // Reading it stops an update found later from opening the update popup by itself. Null
    // before init().
    UpdateCheckerPresenter* updates();
    AboutPresenter* about();
    QtErrorHandling* errorHandler() const;
    QUrl systemFolderUrl() const;
    ColorConverter* colorConverter() const;
    QStringList importerTypes() const;
    QString projectFileName() const;

    // The document has a project: a DocumentModel root with at least one page template.
    Q_INVOKABLE bool isProjectLoaded() const;
    // A listener emitting changed() whenever a property on the dotted path changes; null for a
    // null source.
    Q_INVOKABLE QObject* createListenerQObj(QObject* source, const QString& keyPath);
    // A provider over a model attribute; null for a null source or an unknown attribute.
    Q_INVOKABLE QObject* createProvider(toolbox::qt::model::DataStore* source,
                                        const QString& propertyName, const QVariantMap& params);
    Q_INVOKABLE QObject* createProvider(toolbox::qt::model::DataStore* source,
                                        const QString& propertyName);
    // A provider over a notifying property of any object; null when it has no such property.
    Q_INVOKABLE QObject* createProviderQObj(QObject* source, const QString& propertyName);

    // Project commands: true on success, false after a reported failure. While background work
    // runs they change nothing and answer false.
    Q_INVOKABLE bool newProject(QString pathToPdf);
    Q_INVOKABLE bool loadFile(QString pathToProjectOrPdf);
    Q_INVOKABLE bool saveProject(QString pathToProject);
    Q_INVOKABLE void closeProject();
    // True when the caller may replace or end the open project (asking to save changes first).
    Q_INVOKABLE bool ensureSaved();
    // A chosen path always ending in ".stubcraft", or the empty text when cancelled.
    Q_INVOKABLE QString askForProjectSavingName();
    Q_INVOKABLE QString askForProjectLoadingName(bool includingPdfs);

    // Saving must ask for a new name: no file of its own, a sample, or the PDF it was made from.
    Q_INVOKABLE bool projectNeedsNewName() const;
    // Whether the window may hand `url` to the browser: https with a host, nothing else.
    Q_INVOKABLE bool isOpenableWebAddress(const QString& url) const;

    // Opens the folder of `path` (the folder itself when it is one) with the desktop.
    Q_INVOKABLE void revealPathInBrowser(const QString& path);
    // Closes the main window after the caller returned; its close handling may refuse.
    Q_INVOKABLE void quit();
    // The recent files, newest first: [{name, path}].
    Q_INVOKABLE QVariantList mru();
    // Runs `func` as one undo step.
    Q_INVOKABLE void transaction(QJSValue func);
    // The sample projects in the resources: [{project, preview}].
    Q_INVOKABLE QVariantList demoProjects();
    Q_INVOKABLE void replacePDF(const QString& pdf);

    // ---- Data import and counter (QMLControllerData.cpp, DataImportCommands) ----
    // A new importer of that id, owned by the JavaScript engine; null for an unknown id.
    Q_INVOKABLE QObject* createDataImporter(const QString& id);
    // One new importer per id, in the order of importerTypes.
    Q_INVOKABLE QList<QObject*> importers();
    // The import dialog's filters over those importers.
    Q_INVOKABLE QVariantList importFilters(const QList<QObject*>& importers);
    // Opens `file` with the importer of its extension: {"importer"}, else {"title", "text"}.
    Q_INVOKABLE QVariantMap openDataFile(const QList<QObject*>& importers, const QString& file);
    // Whether the counter popup may generate that range.
    Q_INVOKABLE bool canGenerateCounter(int from, int to, int step, bool pad0) const;
    // Replaces the model's table by one column "Counter" holding prefix + number + suffix for
    // from, from + step, ... up to `to`, numbers zero-padded to the digits of `to` with pad0.
    // One undo step. Refused (logged, table unchanged): a null model, step < 1, padding with
    // to < 1, more than maxCounterRows rows.
    Q_INVOKABLE void initModelWithCounter(app::model::DocumentModel* model, int from, int to,
                                          int step, bool pad0, const QString& prefix,
                                          const QString& suffix);
    // The largest counter the counter popup can ask for (0 to 100000, step 1).
    static constexpr qint64 maxCounterRows = DataImportCommands::maxCounterRows;
    // The table's column names; the second form adds `keep` when the table lacks it.
    Q_INVOKABLE QStringList columnNames(app::model::StringTable* table) const;
    Q_INVOKABLE QStringList columnNames(app::model::StringTable* table, const QString& keep) const;
    // ---- end of data import and counter ----

    // ---- Preflight, element colours and generation (QMLControllerGeneration.cpp, GenerationCommands) ----

    // The problems of every row on every page template, owned by QML; null without a project.
    Q_INVOKABLE app::editor::ProblemList* preflight();
    // {} when `color` (a colour map) is no spot colour or no other element's colour has its
    // name with another definition; else {"error": text, "existing": that colour's map}.
    Q_INVOKABLE QVariantMap checkIfSpotColorIsUnique(app::model::GraphicsElement* element,
                                                     const QVariantMap& color);
    // Writes the colour map into the element's colour (or background colour). A spot colour
    // also goes to every element whose colour has its name, all in one undo step "Set Color".
    Q_INVOKABLE void setElementColor(app::model::GraphicsElement* element, const QVariantMap& color,
                                     bool background);
    // The one undoable write of an element's colour or background colour.
    Q_INVOKABLE void applyElementColor(app::model::GraphicsElement* element, bool background,
                                       const pdf::ColorPtr& color);
    // The output file to offer: the last one generated, else the project's default output,
    // else the Desktop folder.
    Q_INVOKABLE QString makeOutputPathOrName();
    // An unstarted operation generating the open project's PDF at `pathOrName`, owned by QML;
    // its result offers problems().
    Q_INVOKABLE toolbox::qt::ui::LongOperation* generate(const QString& pathOrName);

    // How generate() runs the pipeline; tests replace it, an empty function restores generatePdf.
    using GenerationRun = GenerationCommands::Run;
    static void setGenerationRun(GenerationRun run);

    // ---- end of preflight, element colours and generation ----

    // Called on the main window's first show: the update check and the command-line file.
    void init();
    void onUpdateFound();
    void releaseResources();

    // The path offered when the project is saved under a new name.
    QString suggestedProjectPath() const;
    bool projectNeedsName() const;
    void setProjectFileName(const QString& name);

    // The checker made by init(); null before.
    UpdateChecker* updateChecker() const { return m_updateChecker.get(); }

signals:
    void projectFileNameChanged();

    void menuFileNewProject();
    void menuFileOpenProject();
    void menuFileSaveProject();
    void menuFileSaveProjectAs();
    void menuFileCloseProject();
    void menuFileSettings();
    void menuFileImportData();
    void menuFileUseCounter();
    void menuFileGeneratePDF();
    void menuEditCut();
    void menuEditCopy();
    void menuEditPaste();
    void menuEditDelete();
    void menuViewZoomIn();
    void menuViewZoomOut();
    void menuViewZoomFit();
    void menuViewZoom100();
    void menuHelpTutorials();
    void menuHelpVisitWebsite();
    void menuHelpCheckForUpdates();
    void menuHelpOpenSystemFolder();
    void menuHelpAbout();
    void menuFileReplacePDF();
    void menuEditSelectAll();
    void workInProgressChanged();
    void appQuitRequested();

private:
    std::unique_ptr<DataImportCommands> m_dataImport;
    ToolbarPresenter* m_toolbarPresenter = nullptr;
    std::shared_ptr<AboutPresenter> m_aboutPresenter;
    std::shared_ptr<UpdateChecker> m_updateChecker;
    bool m_autoShowUpdate = true;
    ProjectCommands* m_project = nullptr;
};

} // namespace declarative
