#pragma once

#include <QPointer>
#include <QWidget>

namespace toolbox::qt::ui {

// Held around a modal dialog: when it ends, the window that was active before (else the
// dialog's parent window) is activated again. Window managers do that themselves, but without
// one, or with one that focuses nothing, the closed dialog leaves no window with the keyboard
// and the scene takes no keys until it is clicked. GUI thread only.
class ActivationKeeper
{
public:
    explicit ActivationKeeper(QWidget* dialogParent);
    ~ActivationKeeper();
    ActivationKeeper(const ActivationKeeper&) = delete;
    ActivationKeeper& operator=(const ActivationKeeper&) = delete;

private:
    QPointer<QWidget> m_window;
};

} // namespace toolbox::qt::ui
