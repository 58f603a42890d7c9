#pragma once

#include <QObject>
#include <QString>

namespace declarative {

// The open project's commands: start one from a PDF, open, save, close, the unsaved-changes
// question with its file dialogs, and the project's file name. Acts on the application document
// and undo stack of AppController; the controller forwards QML's calls here.
//
// newProject, loadFile and saveProject never throw: a failure is reported to the user (flags show
// and exit-headless) and answers false. The others throw what they meet. GUI thread only.
class ProjectCommands : public QObject
{
    Q_OBJECT

public:
    explicit ProjectCommands(QObject* parent = nullptr);

    // The suffix of project files, without the dot: "stubcraft".
    static QString projectSuffix();

    // The document has a project: a DocumentModel root with at least one page template.
    static bool isProjectLoaded();

    // While background work runs these change nothing and answer false.
    bool newProject(QString pathToPdf);
    bool loadFile(QString pathToProjectOrPdf);
    bool saveProject(QString pathToProject);
    void closeProject();
    // True when the caller may replace or end the open project (asking to save changes first).
    bool ensureSaved();
    // A chosen path always ending in ".stubcraft", or the empty text when cancelled.
    QString askForProjectSavingName();
    QString askForProjectLoadingName(bool includingPdfs);

    // Path of the open project file; after a new project the path of its PDF; empty when none.
    QString projectFileName() const { return m_projectFile; }
    void setProjectFileName(const QString& name);
    // The open project has no project file of its own yet.
    bool projectNeedsName() const { return m_needsName; }
    // Saving must ask for a new name (see projectNeedsNewName in WindowRules.h).
    bool projectNeedsNewName() const;
    // The path offered when the project is saved under a new name.
    QString suggestedProjectPath() const;

signals:
    // Only when the name's text changes.
    void projectFileNameChanged();

private:
    // Whether background work is listed (then the project must not change); logs `what`.
    static bool busyWith(const char* what);
    static void afterProjectChange();
    // Logs and reports "<prefix><path>'" with the cause as the box's informative text; false.
    static bool reportProjectFailure(const char* signature, const QString& prefix, const QString& path,
                                     const QString& cause);

    bool m_needsName = false;
    QString m_projectFile;
};

} // namespace declarative
