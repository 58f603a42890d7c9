/*
 * Remembers a window on construction and activates it again on destruction, provided it still
 * exists and is visible by then.
 */
#include "toolbox/qt/ui/ActivationKeeper.h"

#include <QApplication>

namespace toolbox::qt::ui {

ActivationKeeper::ActivationKeeper(QWidget* dialogParent)
    : m_window(QApplication::activeWindow())
{
    if (!m_window && dialogParent)
        m_window = dialogParent->window();
}

ActivationKeeper::~ActivationKeeper()
{
    if (m_window && m_window->isVisible())
        m_window->activateWindow();
}

} // namespace toolbox::qt::ui
