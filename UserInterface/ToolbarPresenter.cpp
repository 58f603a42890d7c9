/*
 * Forces the tab index into range before comparing it, so with tab 3 selected a request for 7
 * emits nothing.
 */
#include "UserInterface/ToolbarPresenter.h"

#include <algorithm>

ToolbarPresenter::ToolbarPresenter(QObject* parent)
    : QObject(parent)
{
}

void ToolbarPresenter::setCurrentTab(int tab)
{
    const int clamped = std::clamp(tab, 0, tabCount - 1);
    if (clamped == m_currentTab)
        return;
    m_currentTab = clamped;
    emit currentTabChanged();
}
