/*
 * Provides menus whose items carry their own enabled check. Menu stores the checks by action and
 * reruns them when it opens or when updateMenu() is called; MenuManager passes that call from the
 * bar down through all nested menus of this type.
 */
#include "UserInterface/MenuManager.h"

#include <QAction>
#include <QMenuBar>

namespace toolbox::qt::ui {

MenuManager::MenuManager(QMenuBar* bar, QObject* parent)
    : QObject(parent)
    , m_menuBar(bar)
{
}

bool MenuManager::enabled() const
{
    return m_menuBar && !m_menuBar->testAttribute(Qt::WA_Disabled);
}

void MenuManager::setEnabled(bool enabled)
{
    if (m_menuBar)
        m_menuBar->setEnabled(enabled);
}

Menu* MenuManager::addMenu(const QString& title)
{
    // The bar is the parent and so owns the menu; QMenuBar::addMenu() does not take ownership.
    auto* menu = new Menu(m_menuBar);
    menu->setTitle(title);
    m_menuBar->addMenu(menu);
    return menu;
}

void MenuManager::updateMenu()
{
    if (!m_menuBar)
        return;
    for (QAction* action : m_menuBar->actions()) {
        // The cast gives null for plain actions and ordinary QMenus, which are skipped.
        if (auto* menu = qobject_cast<Menu*>(action->menu()))
            menu->updateMenu(true);
    }
}

Menu::Menu(QWidget* parent)
    : QMenu(parent)
{
    connect(this, &QMenu::aboutToShow, this, &Menu::onAboutToShow);
}

Menu* Menu::addMenu(const QString& title)
{
    auto* menu = new Menu(this);
    menu->setTitle(title);
    QMenu::addMenu(menu);
    return menu;
}

QAction* Menu::addItem(const QString& title, std::function<void(bool)> action,
                       std::function<bool()> enabledCheck)
{
    auto* item = new QAction(title, this);
    addAction(item);
    // An empty action is not connected, since calling it on a click would throw.
    if (action)
        connect(item, &QAction::triggered, this, std::move(action));
    if (enabledCheck) {
        // Run the check before the next line moves it away.
        item->setEnabled(enabledCheck());
        m_enabledChecks[item] = std::move(enabledCheck);
    }
    return item;
}

void Menu::onAboutToShow()
{
    for (const auto& [action, check] : m_enabledChecks)
        action->setEnabled(check());
}

void Menu::updateMenu(bool recursive)
{
    onAboutToShow();
    if (!recursive)
        return;
    for (QAction* action : actions()) {
        if (auto* menu = qobject_cast<Menu*>(action->menu()))
            menu->updateMenu(true);
    }
}

void Menu::clear()
{
    // The keys are raw action pointers, so the checks must go before QMenu::clear() deletes the
    // actions.
    m_enabledChecks.clear();
    QMenu::clear();
}

} // namespace toolbox::qt::ui
