#pragma once

#include <QObject>
#include <QSharedPointer>

class QMenuBar;

namespace toolbox::qt::ui {
class Menu;
class MenuManager;
} // namespace toolbox::qt::ui

// The main window's menu bar. Its items emit the signals of the QML controller (`app`), which
// the QML shell and the editor page handle, so the bar and the scene share one code path.
// `enabled` switches the whole bar (the QML shell turns it off while a popup is shown).
// GUI thread only.
class MainMenu : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit MainMenu(QMenuBar* bar);
    ~MainMenu() override;

    bool enabled() const;
    // Emits enabledChanged only for a new value.
    void setEnabled(bool enabled);
    // Re-evaluates the enabled check of every item.
    void updateMenu();

    QMenuBar* menuBar() const;
    // The "Open Recent" sub-menu, filled each time it opens.
    toolbox::qt::ui::Menu* recentFilesMenu() const { return m_recentFiles; }

public slots:
    // Fills the menu that sent aboutToShow from the recent-file list.
    void fillRecentFiles();
    // Opens the file of the recent-file action that sent triggered, after the save question.
    void openRecentFile();

signals:
    void enabledChanged();

private:
    void build();

    QSharedPointer<toolbox::qt::ui::MenuManager> m_menuManager;
    toolbox::qt::ui::Menu* m_recentFiles = nullptr;
};
