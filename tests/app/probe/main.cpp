// Runs the application's start-up with recording stand-ins for the services of the libraries
// above the runtime, then the scenario named by PROBE_SCENARIO, and prints what happened, one
// line per step, to stdout. StartupTest runs it.
#include "app/runtime/AppController.h"
#include "app/runtime/Application.h"
#include "app/runtime/LaunchOptions.h"
#include "app/runtime/Settings.h"
#include "app/runtime/StartupHooks.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/ui/MessageBox.h"

#include <QFileOpenEvent>
#include <QFontDatabase>
#include <QMainWindow>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>

class MainWindow : public QMainWindow
{
};

namespace {

void record(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void install()
{
    if (qEnvironmentVariableIsSet("PROBE_THREADS"))
        QThreadPool::globalInstance()->setMaxThreadCount(qEnvironmentVariableIntValue("PROBE_THREADS"));
    AppController::setMainWindowFactory([] {
        record("makeMainWindow");
        return std::make_shared<MainWindow>();
    });
    AppController::setPdfLibraryHooks([] { record("startPdf"); }, [] { record("stopPdf"); });
    sStartupHooks& hooks = startupHooks();
    hooks.registerMetaTypes = [] { record("registerMetaTypes"); };
    hooks.setupAndShowMainWindow = [](MainWindow* window) {
        record("setupAndShow");
        window->show();
    };
    hooks.openSystemFile = [](MainWindow* window, const QString& path) {
        record(QStringLiteral("open:%1:%2").arg(window ? "window" : "none", path));
    };
    hooks.releaseQmlResources = [] { record("releaseQml"); };
    toolbox::qt::ui::message_box::setAnswerHook([](const toolbox::qt::ui::message_box::sRequest& r) {
        record("dialog:" + r.text.section('\n', 0, 0));
        return 0;
    });
}

int runScenario(Application& app, const QByteArray& scenario)
{
    if (scenario == "startup") {
        record(QStringLiteral("mode:%1").arg(LaunchOptions::instance().mode()));
        record(QStringLiteral("threads:%1").arg(QThreadPool::globalInstance()->maxThreadCount()));
        record(QStringLiteral("OCR-B:%1").arg(QFontDatabase().families().contains("Barcode_OCRB")));
        record("scrollbars:" + Settings::instance()->get("AppleShowScrollBars").toString());
        record("version:" + QCoreApplication::applicationVersion());
        return 0;
    }
    if (scenario == "fileopen") {
        QCoreApplication::postEvent(&app, new QFileOpenEvent(QStringLiteral("/jobs/a.stubcraft")));
        QCoreApplication::postEvent(&app, new QFileOpenEvent(QString()));
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
        return app.exec();
    }
    if (scenario == "throw") {
        startupHooks().setupAndShowMainWindow(appMainWindow());
        QTimer::singleShot(0, &app, [] {
            throw toolbox::error::exception("recoverable", false);
        });
        QTimer::singleShot(20, &app, [] { record("still running"); });
        QTimer::singleShot(40, &app, [] { throw toolbox::error::exception("the end", true); });
        QTimer::singleShot(5000, &app, [] { QCoreApplication::exit(5); });
        return app.exec();
    }
    return 9;
}

} // namespace

int main(int argc, char** argv)
{
    install();
    const QByteArray scenario = qgetenv("PROBE_SCENARIO");
    auto app = createApplication(argc, argv);
    const int status = runScenario(*app, scenario);
    app.reset();
    record(QStringLiteral("status:%1").arg(status));
    return status == 0 ? 0 : 1;
}
