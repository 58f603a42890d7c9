#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

// Answers the user interface's dialogs, popup menus and message boxes from a queue instead of
// the user, and records every request. For tests: while a script lives, no dialog, menu or
// message box is shown (it replaces any message box answer hook). Only the user's choice is
// replaced: the filters, the default suffix and the start folder are computed as for a real
// dialog, and a save answer without a suffix still gets the default one.
//
// When the queue is empty a request calls the exhausted handler (a test fails there) and is
// answered as cancelled: an empty path, no menu item, the escape button.
// One script at a time; GUI thread only.
class UiScript
{
public:
    enum class eKind { openFile, saveFile, openFolder, popupMenu, messageBox };

    // One entry of a popup menu as it was built.
    struct sMenuItem
    {
        QString name;
        QString type;  // "", "submenu" or "separator"
        bool checkable = false;
        bool checked = false;
        bool enabled = true;
        QString shortcut;
        QList<sMenuItem> items;  // of a submenu
    };

    struct sRequest
    {
        eKind kind = eKind::openFile;
        QString title;
        QString text;            // message boxes
        QString startFolder;     // dialogs: the folder the dialog would open in
        QString fileName;        // save: the suggested name
        QStringList filters;     // dialogs: "description (*.ext *.ext)"
        QString defaultSuffix;   // save
        QStringList buttons;     // message boxes
        QList<sMenuItem> menu;   // popup menus
    };

    UiScript();
    ~UiScript();
    UiScript(const UiScript&) = delete;
    UiScript& operator=(const UiScript&) = delete;

    // The script in force, or null.
    static UiScript* current();

    // Queue answers, consumed in order by the next requests of any kind.
    void choosePath(const QString& path);
    // A menu item by its names joined with "/" ("Sub/Item").
    void chooseMenuItem(const QString& namePath);
    // The index of a message box button.
    void chooseButton(int index);
    // Cancels a dialog or a menu, or presses the message box's escape button.
    void cancel();

    const QList<sRequest>& requests() const { return m_requests; }
    int pendingAnswers() const { return static_cast<int>(m_answers.size()); }

    // Called with a request that found no answer. Default: none.
    void setExhaustedHandler(std::function<void(const sRequest&)> handler);

    // Used by the user interface: records `request` and returns the answer's text (a path or a
    // menu path), or an empty text for a cancel or when out of answers.
    QString answerText(const sRequest& request);
    // Records `request` and returns a button index, or -1 (escape).
    int answerButton(const sRequest& request);

private:
    struct sAnswer
    {
        enum eAnswerKind { eText, eButton, eCancelled } kind = eCancelled;
        QString value;
        int button = -1;
    };

    bool take(const sRequest& request, sAnswer& answer);

    std::deque<sAnswer> m_answers;
    QList<sRequest> m_requests;
    std::function<void(const sRequest&)> m_exhausted;
    UiScript* m_previous = nullptr;
};
