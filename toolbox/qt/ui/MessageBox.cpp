/*
 * Builds application-modal message boxes and maps the pressed button to an answer code. The public
 * functions differ only in their texts, style, buttons and roles; each fills an sRequest and
 * passes it to ask(), which returns a button index. yesNo() and savingConfirmation() translate
 * that index through a small table. One process-wide hook can take the place of the dialog, and
 * ask() consults it before it creates any widget.
 */
#include "toolbox/qt/ui/MessageBox.h"

#include "toolbox/qt/ui/ActivationKeeper.h"

#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace toolbox::qt::ui::message_box {

namespace {

// The function-local static is built on first use, so the hook can be set during static
// initialisation too. Returning a reference lets setAnswerHook() and ask() work on the same
// object.
AnswerHook& answerHook()
{
    static AnswerHook hook;
    return hook;
}

QMessageBox::Icon iconFor(eStyle style)
{
    switch (style) {
    case eStyle::critical:
        return QMessageBox::Critical;
    case eStyle::warning:
        return QMessageBox::Warning;
    case eStyle::informational:
        break;
    }
    return QMessageBox::Information;
}

// Shows the request and returns the index of the button that closed it; Escape and the close
// button report the request's escape button.
int ask(const sRequest& request, const QList<QMessageBox::ButtonRole>& roles, QWidget* parent)
{
    // An index outside the button list counts as Escape: with two buttons, -1 and 2 both give
    // request.escapeButton. Callers can therefore index their answer tables with the result.
    if (const AnswerHook& hook = answerHook()) {
        const int answer = hook(request);
        return answer >= 0 && answer < request.buttons.size() ? answer : request.escapeButton;
    }

    QMessageBox box(iconFor(request.style), request.title, request.text, QMessageBox::NoButton,
                    parent);
    // The texts quote names, paths and causes from outside: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(request.informativeText);
    // The informative label is reachable only by its internal object name. It exists only after a
    // non-empty informative text was set, so this has to follow that call and allow for null.
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // Kept in request order, because the platform style may arrange the buttons differently on
    // screen.
    std::vector<QAbstractButton*> buttons;
    for (int i = 0; i < request.buttons.size(); ++i)
        buttons.push_back(box.addButton(request.buttons[i], roles.value(i, QMessageBox::AcceptRole)));
    // Requires at least one button. The cast holds because addButton() with a text and a role
    // creates a QPushButton.
    box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    box.setEscapeButton(buttons[static_cast<std::size_t>(request.escapeButton)]);
    {
        const ActivationKeeper keeper(parent);
        box.exec();
    }

    // The pressed button is found by pointer, since exec() gives no index for custom buttons.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i])
            return static_cast<int>(i);
    }
    return request.escapeButton;
}

} // namespace

void setAnswerHook(AnswerHook hook)
{
    answerHook() = std::move(hook);
}

void alert(const QString& title, const QString& text, const QString& informativeText,
           QWidget* parent)
{
    ask({title, text, informativeText, eStyle::critical, {QStringLiteral("OK")}, 0},
        {QMessageBox::AcceptRole}, parent);
}

void info(const QString& title, const QString& text, const QString& informativeText,
          QWidget* parent)
{
    ask({title, text, informativeText, eStyle::informational, {QStringLiteral("OK")}, 0},
        {QMessageBox::AcceptRole}, parent);
}

int yesNo(const QString& title, const QString& text, const QString& informativeText,
          QWidget* parent)
{
    // Must follow the button order below: "No" is index 1 and gives negative (3).
    static const int answers[] = {affirmative, negative};
    const int pressed = ask({title, text, informativeText, eStyle::informational,
                             {QStringLiteral("Yes"), QStringLiteral("No")}, 1},
                            {QMessageBox::YesRole, QMessageBox::NoRole}, parent);
    return answers[pressed];
}

int savingConfirmation(const QString& title, const QString& documentName, QWidget* parent)
{
    // Indexed like the buttons below: Escape reports index 1 and gives cancel (1), while "Don't
    // Save" is index 2 and gives negative (3).
    static const int answers[] = {affirmative, cancel, negative};
    const sRequest request{
        title,
        QStringLiteral("Do you want to save the changes you made in the document \"%1\"?")
            .arg(documentName),
        QStringLiteral("Your changes will be lost if you don't save them."),
        eStyle::warning,
        {QStringLiteral("Save"), QStringLiteral("Cancel"), QStringLiteral("Don't Save")},
        1};
    const int pressed = ask(request,
                            {QMessageBox::AcceptRole, QMessageBox::RejectRole,
                             QMessageBox::DestructiveRole},
                            parent);
    return answers[pressed];
}

} // namespace toolbox::qt::ui::message_box
