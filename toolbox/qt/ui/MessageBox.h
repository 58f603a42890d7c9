#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Modal message boxes on the GUI thread. Each call blocks until the user answers while the
// event loop keeps running modally. The title becomes the window title; the parent only
// places the box (it is application-modal either way). Each button carries its role (accept,
// reject, destructive, yes, no), so the platform style arranges them as its users expect. Both
// texts are shown as plain text, never as markup.
namespace toolbox::qt::ui::message_box {

// Result codes shared by yesNo and savingConfirmation.
enum eAnswer : int {
    cancel = 1,       // Cancel, Escape or the close button of the saving question
    affirmative = 2,  // Yes, Save
    negative = 3,     // No (also Escape/close of yesNo), Don't Save
};

enum class eStyle { critical, informational, warning };

// What a box shows; handed to the answer hook instead of showing a dialog.
struct sRequest
{
    QString title;
    QString text;
    QString informativeText;
    eStyle style = eStyle::informational;
    QStringList buttons;   // in the order of their answers, the first is the default
    int escapeButton = 0;  // the button that Escape and the close button answer
};

// Returns the index in sRequest::buttons of the button pressed, or -1 for Escape/close.
using AnswerHook = std::function<int(const sRequest& request)>;

// Tests: while a hook is set, no dialog is shown and the hook answers. An empty hook restores
// the dialogs. Not thread-safe; set it before the code under test runs.
void setAnswerHook(AnswerHook hook);

// Error alert with an "OK" button.
void alert(const QString& title, const QString& text, const QString& informativeText,
           QWidget* parent = nullptr);
// Information box with an "OK" button.
void info(const QString& title, const QString& text, const QString& informativeText,
          QWidget* parent = nullptr);
// "Yes" gives affirmative (2); "No", Escape and closing give negative (3).
int yesNo(const QString& title, const QString& text, const QString& informativeText,
          QWidget* parent = nullptr);
// Asks whether to save `documentName` (the project file's name without extension).
// "Save" gives affirmative (2), "Don't Save" negative (3); "Cancel", Escape and closing give
// cancel (1), never "Don't Save".
int savingConfirmation(const QString& title, const QString& documentName,
                       QWidget* parent = nullptr);

} // namespace toolbox::qt::ui::message_box
