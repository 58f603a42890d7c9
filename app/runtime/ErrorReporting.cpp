/*
 * Carries a raised event to the log and on to the dialogs. The log functions pick level and
 * targets from the event's flag bits and the run mode; addEvent then queues a copy under the mutex
 * and wakes checkForReportedErrors, which takes the whole queue on the object's own thread. Each
 * batch yields one dialog per shown error and at most one fatal dialog, both opened from zero
 * timers. Once a fatal event was handled, m_fatalShown makes postReport refuse further dialogs.
 */
#include "app/runtime/ErrorReporting.h"

#include "app/runtime/EventReport.h"
#include "app/runtime/FileUtils.h"
#include "app/runtime/LaunchOptions.h"
#include "app/runtime/Settings.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/ui/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QMutexLocker>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdlib>

using toolbox::logger;

namespace {

bool isCommandLine()
{
    return LaunchOptions::instance().mode() == LaunchOptions::commandLine;
}

bool has(const toolbox::error::event& event, int bit)
{
    return (event.flags & bit) != 0;
}

QWidget* reportParent()
{
    // With a dialog open, that dialog is the active window and so becomes the parent of the next
    // report.
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return qobject_cast<QWidget*>(firstMainWindow());
}

QString fatalText(const QString& description, const QString& logFolder)
{
    // An empty description leaves out the heading too, not just the text under it.
    const QString block =
        description.isEmpty() ? QString() : QStringLiteral("\nError description:\n%1\n").arg(description);
    // The three-argument arg() fills its places in one pass, so a "%1" or "%3" inside the event's
    // text stays as it is.
    return QStringLiteral("A fatal error has occurred, please report it to\n"
                          "%1 with attached log files.\n"
                          "We have opened system folder with logs for you.\n"
                          "%2\n%3\n"
                          "Sorry for the inconvenience.")
        .arg(Settings::instance()->SupportAddress(), block, logFolder);
}

} // namespace

int logLevelOfEvent(const toolbox::error::event& event)
{
    // Tested before the warning bit: an event with both warning and exitHeadless is logged as an
    // error in the command-line mode, where it ends the process, but as a warning elsewhere.
    if (isCommandLine() && (has(event, toolbox::error::fatal) || has(event, toolbox::error::exitHeadless)))
        return logger::error;
    return has(event, toolbox::error::warning) ? logger::warning : logger::error;
}

void logDispatcherTrace(const toolbox::error::event& event)
{
    const std::uint8_t targets = isCommandLine() ? logger::file : logger::both;
    logger::logstream(logger::instance(), logLevelOfEvent(event), targets)
        << "Error dispatcher got " << (has(event, toolbox::error::fatal) ? "fatal" : "non-fatal")
        << " event at location '" << event.location.function << "' message = " << event.message;
}

void logEventText(const toolbox::error::event& event)
{
    // The show bit governs only the printing; the exit below applies to unshown events as well.
    if (has(event, toolbox::error::show)) {
        const std::uint8_t targets = isCommandLine() ? logger::console : logger::both;
        logger::logstream(logger::instance(), logLevelOfEvent(event), targets) << event.text << "\n";
        if (!event.detail.empty())
            logger::logstream(logger::instance(), logLevelOfEvent(event), targets) << event.detail << "\n";
    }
    // Comes after the logging so that the text is out before the process ends. Handlers registered
    // after this one do not get such an event.
    if (isCommandLine() && (has(event, toolbox::error::fatal) || has(event, toolbox::error::exitHeadless)))
        std::exit(-1);
}

void forwardEventToQtErrorHandling(const toolbox::error::event& event)
{
    QtErrorHandling::instance().addEvent(event);
}

void qtMessageToLog(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    int level = logger::information;
    std::uint8_t targets = logger::both;
    switch (type) {
    case QtDebugMsg:
        level = logger::debug;
        targets = 0;
        break;
    case QtWarningMsg:
        level = logger::warning;
        break;
    case QtCriticalMsg:
    // Qt itself aborts the program once the handler returns from a fatal message, so logging is
    // all that is needed here.
    case QtFatalMsg:
        level = logger::error;
        break;
    case QtInfoMsg:
        level = logger::information;
        break;
    }
    logger::logstream(logger::instance(), level, targets) << text;
}

QtErrorHandling& QtErrorHandling::instance()
{
    // Built by the first call, and the object belongs to the thread that makes it; the
    // invokeMethod calls in addEvent deliver to that thread.
    static QtErrorHandling handling;
    return handling;
}

QtErrorHandling::QtErrorHandling()
    : m_exit(&QCoreApplication::exit)
{
}

void QtErrorHandling::setExitFunction(std::function<void(int)> exit)
{
    m_exit = std::move(exit);
}

QtErrorHandling::~QtErrorHandling() = default;

void QtErrorHandling::addEvent(const toolbox::error::event& event)
{
    {
        // The lock must end before the call below: on the object's own thread that call runs
        // checkForReportedErrors directly, which locks the same non-recursive mutex and would
        // deadlock.
        QMutexLocker lock(&m_mutex);
        m_pending.push_back(event);
    }
    // From another thread the call is queued. If several events arrive before it runs, the first
    // call takes them all and the later ones find an empty queue.
    QMetaObject::invokeMethod(this, "checkForReportedErrors", Qt::AutoConnection);

    QString type = QStringLiteral("Error");
    if (has(event, toolbox::error::warning))
        type = QStringLiteral("Warning");
    // Checked last so that it wins: an event with both the warning and fatal bits is listed as
    // "Fatal Error".
    if (has(event, toolbox::error::fatal))
        type = QStringLiteral("Fatal Error");
    if (has(event, toolbox::error::show) || has(event, toolbox::error::fatal)) {
        // Queued even on the object's own thread, so the list grows only after the current work
        // has returned.
        QMetaObject::invokeMethod(this, "registerEventDescriptor", Qt::QueuedConnection,
                                  Q_ARG(QString, type),
                                  Q_ARG(QString, QString::fromStdString(event.text)));
    }
}

void QtErrorHandling::checkForReportedErrors()
{
    std::vector<toolbox::error::event> taken;
    {
        QMutexLocker lock(&m_mutex);
        // Swapping keeps the lock short and leaves m_pending empty; an event added while this
        // batch is handled goes into the next one.
        taken.swap(m_pending);
    }
    if (taken.empty())
        return;
    // Emitted once per batch, however many events it holds, and before the batch's dialogs are
    // posted.
    emit error();

    // Points into `taken`, which must not change while these pointers are in use.
    std::vector<const toolbox::error::event*> fatal;
    for (const toolbox::error::event& event : taken) {
        // Warnings get no dialog: with show = 1 and warning = 8, flags 1 give 1 and pass, while
        // flags 9 give 9 and do not. Shown errors are posted in this loop, so their dialogs
        // precede the fatal one.
        if (has(event, toolbox::error::fatal))
            fatal.push_back(&event);
        else if ((event.flags & (toolbox::error::show | toolbox::error::warning)) == toolbox::error::show)
            showReport(event.text, false, event.detail);
    }
    if (fatal.empty())
        return;
    std::string description;
    // The first fatal event with the show bit supplies the description; if none has it, the dialog
    // appears without a description block.
    for (const toolbox::error::event* event : fatal) {
        if (has(*event, toolbox::error::show)) {
            description = event->text;
            break;
        }
    }
    // QCoreApplication::exit ends every loop of the thread, the dialog's own one too, so the
    // exit is asked for only once the fatal dialog has returned. Without a dialog the exit is
    // queued behind this batch's work; a loop that has not started yet ends as soon as it runs.
    std::function<void()> exitAfterwards = [exit = m_exit] { exit(-1); };
    if (!postReport(description, {}, true, exitAfterwards) && QCoreApplication::instance())
        QTimer::singleShot(0, exitAfterwards);
    // Set only after postReport, which would otherwise refuse this very dialog. It is set even
    // when no parent window was found.
    m_fatalShown = true;
}

void QtErrorHandling::showReport(const std::string& text, bool fatal, const std::string& detail)
{
    postReport(text, detail, fatal, nullptr);
}

bool QtErrorHandling::postReport(const std::string& text, const std::string& detail, bool fatal,
                                 std::function<void()> afterwards)
{
    if (m_fatalShown)
        return false;
    QWidget* parent = reportParent();
    if (!parent)
        return false;
    QString dialogText = QString::fromStdString(text);
    QString logFolder;
    if (fatal) {
        logFolder = QFile::decodeName(logger::instance().log_folder().c_str());
        dialogText = fatalText(dialogText, logFolder);
    }
    // Opened from the event loop once the current work has returned; posted calls run in order.
    QPointer<QWidget> guardedParent(parent);
    const QString informative = QString::fromStdString(detail);
    // The lambda holds copies and does not use `this`. If the parent is destroyed before the timer
    // fires, the guarded pointer is null and the box gets no parent.
    QTimer::singleShot(0, [dialogText, informative, logFolder, guardedParent, afterwards] {
        // The folder is filled in only for a fatal report, so this test also keeps ordinary errors
        // from opening it.
        if (!logFolder.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(logFolder));
        toolbox::qt::ui::message_box::alert(QStringLiteral("Stubcraft"), dialogText, informative,
                                            guardedParent.data());
        if (afterwards)
            afterwards();
    });
    return true;
}

QList<QObject*> QtErrorHandling::reports() const
{
    return m_reports;
}

int QtErrorHandling::checkedReportsCount() const
{
    return m_checkedReportsCount;
}

void QtErrorHandling::setCheckedReportsCount(int count)
{
    // Stops a binding that writes the value back from signalling again.
    if (count == m_checkedReportsCount)
        return;
    m_checkedReportsCount = count;
    emit checkedReportsCountChanged();
}

void QtErrorHandling::registerEventDescriptor(QString type, QString description)
{
    // Owned by this object until clear() schedules its deletion.
    m_reports.append(new EventReport(type, description, this));
    emit reportsChanged();
}

void QtErrorHandling::clear()
{
    for (QObject* report : qAsConst(m_reports))
        report->deleteLater();
    m_reports.clear();
    // Written directly rather than through the setter, so both fields are already reset when the
    // first signal goes out.
    m_checkedReportsCount = 0;
    emit reportsChanged();
    emit checkedReportsCountChanged();
}
