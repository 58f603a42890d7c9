/*
 * Checks the message box functions both through a hook that answers in place of the dialog and
 * through the real QMessageBox. The hook receives the texts, buttons and style of a request and
 * returns the index of the pressed button, or -1 when the box was left without one; the functions
 * turn that into affirmative, negative or cancel. For the real dialog, whenBoxShown must be called
 * first, because the message box call blocks until the box is answered.
 */
#include "toolbox/qt/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace mb = toolbox::qt::ui::message_box;

namespace {

// Removes the hook even when an assertion fails.
struct HookGuard
{
    // The hook outlasts the call that sets it. Left in place, it would answer for later tests and
    // use captured locals that are gone.
    explicit HookGuard(mb::AnswerHook hook) { mb::setAnswerHook(std::move(hook)); }
    ~HookGuard() { mb::setAnswerHook(nullptr); }
};

// Acts on the real message box once it is shown (the event loop runs modally meanwhile).
void whenBoxShown(std::function<void(QMessageBox*)> act)
{
    // The box does not exist yet when this is called, so the timer looks again every 5 ms until a
    // modal message box is active.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before acting so that no later tick acts a second time. It is deleted later
            // because this code still runs inside the timer's own signal.
            timer->stop();
            timer->deleteLater();
            act(box);
        }
    });
    timer->start();
}

// Compares the whole button text and returns null when no button has it.
QAbstractButton* buttonNamed(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

TEST(MessageBox, SavingConfirmationAnswers)
{
    struct Case { int pressed; int expected; const char* name; };
    // The index follows the order of the buttons, Save, Cancel, Don't Save, and is not the answer
    // itself. Leaving the box without a button counts as cancel, so it can never discard changes.
    const Case cases[] = {
        {0, mb::affirmative, "Save"},
        {1, mb::cancel, "Cancel"},
        {2, mb::negative, "Don't Save"},
        {-1, mb::cancel, "Escape or close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mb::sRequest seen;
        HookGuard guard([&](const mb::sRequest& request) {
            seen = request;
            return c.pressed;
        });
        // The hook runs within this call, so the request is filled in when the call returns.
        EXPECT_EQ(mb::savingConfirmation("Stubcraft", "Report"), c.expected);
        EXPECT_EQ(seen.text, "Do you want to save the changes you made in the document \"Report\"?");
        EXPECT_EQ(seen.informativeText, "Your changes will be lost if you don't save them.");
        EXPECT_EQ(seen.buttons, QStringList({"Save", "Cancel", "Don't Save"}));
        EXPECT_EQ(seen.style, mb::eStyle::warning);
    }
}

TEST(MessageBox, YesNoAnswers)
{
    struct Case { int pressed; int expected; };
    // There is no third answer: leaving the box counts as No.
    const Case cases[] = {{0, mb::affirmative}, {1, mb::negative}, {-1, mb::negative}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        mb::sRequest seen;
        HookGuard guard([&](const mb::sRequest& request) {
            seen = request;
            return c.pressed;
        });
        EXPECT_EQ(mb::yesNo("t", "Replace the table?", "The rows will be lost."), c.expected);
        EXPECT_EQ(seen.buttons, QStringList({"Yes", "No"}));
        EXPECT_EQ(seen.text, "Replace the table?");
        EXPECT_EQ(seen.informativeText, "The rows will be lost.");
        EXPECT_EQ(seen.style, mb::eStyle::informational);
    }
}

TEST(MessageBox, AlertAndInfoShowOneOkButton)
{
    std::vector<mb::sRequest> seen;
    HookGuard guard([&](const mb::sRequest& request) {
        seen.push_back(request);
        return 0;
    });
    mb::alert("t", "Could not open the file.", "It is damaged.");
    mb::info("t", "An operation is running.", "Wait until it ends.");
    // Asserted before the elements are used by index.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].style, mb::eStyle::critical);
    EXPECT_EQ(seen[1].style, mb::eStyle::informational);
    for (const auto& request : seen)
        EXPECT_EQ(request.buttons, QStringList({"OK"}));
}

// The real dialog: Escape answers Cancel, never "Don't Save"; a click answers its button.
TEST(MessageBox, RealDialogMapsEscapeAndClicks)
{
    whenBoxShown([](QMessageBox* box) {
        // Sent straight to the box, so the test does not depend on which window has the keyboard
        // focus.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
    });
    EXPECT_EQ(mb::savingConfirmation("Stubcraft", "Report"), mb::cancel);

    // Closing the window must give the same answer as Escape.
    whenBoxShown([](QMessageBox* box) { box->close(); });
    EXPECT_EQ(mb::savingConfirmation("Stubcraft", "Report"), mb::cancel);

    whenBoxShown([](QMessageBox* box) {
        // The default button is the one Enter presses, so Enter saves.
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), buttonNamed(box, "Save"));
        EXPECT_EQ(box->informativeText(), "Your changes will be lost if you don't save them.");
        buttonNamed(box, "Don't Save")->click();
    });
    EXPECT_EQ(mb::savingConfirmation("Stubcraft", "Report"), mb::negative);

    whenBoxShown([](QMessageBox* box) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
    });
    // This box offers no Cancel button, yet Escape must still close it, with No as the answer.
    EXPECT_EQ(mb::yesNo("t", "Sure?", ""), mb::negative);

    whenBoxShown([](QMessageBox* box) { buttonNamed(box, "Yes")->click(); });
    EXPECT_EQ(mb::yesNo("t", "Sure?", ""), mb::affirmative);
}

TEST(MessageBox, TextsAreShownAsWrittenNeverAsMarkup)
{
    // QLabel guesses the text format by default. Taken as markup, the tags would vanish from the
    // shown text and "&amp;" would become "&".
    const QString text = QStringLiteral("Stubcraft failed to load file '<b>Bad.pdf'");
    const QString informative = QStringLiteral("<u>Summer</u> &amp; <i>cause</i>");
    QStringList shown;
    bool plain = false;
    whenBoxShown([&](QMessageBox* box) {
        // Set here and not at the declaration, so the final check fails if no box was ever looked
        // at.
        plain = true;
        for (QLabel* label : box->findChildren<QLabel*>()) {
            // Labels without text, such as one that holds an icon, say nothing about the format.
            if (label->text().isEmpty())
                continue;
            shown << label->text();
            plain = plain && label->textFormat() == Qt::PlainText;
        }
        // Some button has to be clicked or alert() would not return. The first one serves when the
        // box has no standard OK button.
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click()
                                     : box->buttons().first()->click();
    });
    mb::alert(QStringLiteral("Stubcraft"), text, informative);
    EXPECT_TRUE(shown.contains(text)) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains(informative)) << shown.join(" | ").toStdString();
    EXPECT_TRUE(plain) << "every label with text is plain text";
}
