#pragma once

#include <QMenu>
#include <QObject>

#include <functional>
#include <map>

class QAction;
class QMenuBar;

namespace toolbox::qt::ui {

class Menu;

// Builds menus on a menu bar whose items carry an enabled check, evaluated again whenever their
// menu is about to open. The bar is not owned.
class MenuManager : public QObject
{
    Q_OBJECT
public:
    MenuManager(QMenuBar* bar, QObject* parent);

    QMenuBar* menuBar() const { return m_menuBar; }
    // The bar's own enabled state, whatever its parents say.
    bool enabled() const;
    void setEnabled(bool enabled);

    // A new menu added to the bar; the bar owns it.
    Menu* addMenu(const QString& title);
    // Re-evaluates the checks of every menu of the bar and of their sub-menus.
    void updateMenu();

private:
    QMenuBar* m_menuBar;
};

class Menu : public QMenu
{
    Q_OBJECT
public:
    explicit Menu(QWidget* parent);

    Menu* addMenu(const QString& title);
    // An empty action makes an item that does nothing; an empty check leaves it enabled. A
    // check is evaluated once at once.
    QAction* addItem(const QString& title, std::function<void(bool)> action,
                     std::function<bool()> enabledCheck = {});
    Q_INVOKABLE void updateMenu(bool recursive);
    void clear();

public slots:
    void onAboutToShow();

private:
    std::map<QAction*, std::function<bool()>> m_enabledChecks;
};

} // namespace toolbox::qt::ui
