/*
 * Starts the program: services are installed first, then the application is created and one launch
 * mode picked from the options decides the exit status. Exceptions from creation or from the mode
 * end in a handler that destroys the application and raises an error event.
 */
#include "Services.h"

#include "app/runtime/AppController.h"
#include "app/runtime/Application.h"
#include "app/runtime/LaunchOptions.h"
#include "toolbox/error/Error.h"

#include <exception>

namespace {

int runLaunchMode(Application& application)
{
    LaunchOptions& options = LaunchOptions::instance();
    switch (options.mode()) {
    case LaunchOptions::unset:
        // Caught by the first handler in main, so an unset mode is reported as a fatal error
        // event.
        throw toolbox::error::exception("Unknown application mode", true);
    case LaunchOptions::crashReport:
        return options.showCrashReport();
    case LaunchOptions::commandLine:
        return options.runCommandLine();
    case LaunchOptions::gui:
        // The window is set up before exec() because that call blocks in the event loop until the
        // program quits.
        setupAndShowMainWindow(appMainWindow());
        return application.exec();
    default:
        return -1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    installServices();
    const char* const signature = "int main(int, char **)";
    std::shared_ptr<Application> application;
    try {
        application = createApplication(argc, argv);
        const int status = runLaunchMode(*application);
        // The status is already saved, so the application is destroyed here and not at the closing
        // brace of main.
        application.reset();
        return status;
    } catch (const toolbox::error::exception& e) {
        application.reset();
        toolbox::error::raiseErrorEvent(
            e.what(), e.what(),
            toolbox::error::errorLocation(signature, toolbox::error::currentThreadId()),
            toolbox::error::fatal);
    } catch (const std::exception& e) {
        application.reset();
        toolbox::error::raiseStdExceptionEvent(
            e, toolbox::error::errorLocation(signature, toolbox::error::currentThreadId()));
    } catch (...) {
        application.reset();
        toolbox::error::raiseErrorEvent(
            "Unknown fatal error", "An uncaught exception",
            toolbox::error::errorLocation(signature, toolbox::error::currentThreadId()),
            toolbox::error::show | toolbox::error::fatal);
    }
    // Reached when a handler's raising call returns.
    return -1;
}
