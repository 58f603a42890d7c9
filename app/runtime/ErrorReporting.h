#pragma once

#include "toolbox/error/Error.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

// What happens to an error event once raised. Start-up registers three dispatcher handlers in
// this order: logDispatcherTrace, logEventText and forwardEventToQtErrorHandling.

// Level of an event's log lines: error for bits 2 or 4 in the command-line mode, else warning
// for bit 8, else error.
int logLevelOfEvent(const toolbox::error::event& event);

// "Error dispatcher got <fatal|non-fatal> event at location '<function>' message = <message>",
// to the file (and the console outside the command-line mode).
void logDispatcherTrace(const toolbox::error::event& event);

// The event's text with bit 1 (console only in the command-line mode). In the command-line mode
// an event with bit 2 or 4 then ends the process with status -1.
void logEventText(const toolbox::error::event& event);

// QtErrorHandling::instance().addEvent(event).
void forwardEventToQtErrorHandling(const toolbox::error::event& event);

// The Qt message handler: debug messages go nowhere; warnings, critical and fatal messages and
// information go to the file and the console.
void qtMessageToLog(QtMsgType type, const QMessageLogContext& context, const QString& text);

// Collects events from any thread and handles them on its own (the GUI) thread: shows the error
// dialog for shown non-warning events, the fatal dialog for fatal ones and then ends the event
// loop with -1, and keeps the reports list for QML. Dialogs open from the event loop in the order
// of their events; the loop ends only after the fatal dialog was closed, and no dialog is shown
// after it.
class QtErrorHandling : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> reports READ reports NOTIFY reportsChanged)
    Q_PROPERTY(int checkedReportsCount READ checkedReportsCount WRITE setCheckedReportsCount NOTIFY
                   checkedReportsCountChanged)
public:
    // The process-wide object; start-up makes it on the GUI thread.
    static QtErrorHandling& instance();

    // Tests make their own; the program uses instance().
    QtErrorHandling();
    ~QtErrorHandling() override;

    // From any thread.
    void addEvent(const toolbox::error::event& event);

    // Posts the error (not fatal) or fatal dialog unless the fatal dialog was already shown.
    // Needs a parent: the active window, else the first top-level main window; without one,
    // nothing is shown. The fatal dialog opens the log folder (the logger's) first.
    // `detail`, when given, is the box's informative text.
    void showReport(const std::string& text, bool fatal, const std::string& detail = {});

    // Tests: what ends the event loop after a fatal event (QCoreApplication::exit).
    void setExitFunction(std::function<void(int)> exit);

    QList<QObject*> reports() const;
    int checkedReportsCount() const;
    void setCheckedReportsCount(int count);

    Q_INVOKABLE void registerEventDescriptor(QString type, QString description);
    Q_INVOKABLE void clear();

signals:
    void error();
    void reportsChanged();
    void checkedReportsCountChanged();

public slots:
    void checkForReportedErrors();

private:
    // showReport, running `afterwards` once the posted dialog was closed; false when no dialog
    // was posted (then `afterwards` never runs).
    bool postReport(const std::string& text, const std::string& detail, bool fatal,
                    std::function<void()> afterwards);

    QMutex m_mutex;
    std::vector<toolbox::error::event> m_pending;
    bool m_fatalShown = false;
    QList<QObject*> m_reports;
    int m_checkedReportsCount = 0;
    std::function<void(int)> m_exit;
};
