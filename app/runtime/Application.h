#pragma once

#include <QApplication>
#include <QString>

#include <memory>

// Exists so that its constructor runs before the QApplication is made and its destructor before
// the QApplication goes. Constructor: high-DPI attributes, the environment
// (QT_MAC_DISABLE_FOREGROUND_APPLICATION_TRANSFORM, QML_DISABLE_DISK_CACHE), the image codec
// library, the type registrations. Destructor: Qt's own message handler again, the service
// locator's shutdown, the QML controller's resources (graphical mode), the image codec library.
class GlobalInitializer
{
public:
    GlobalInitializer();
    ~GlobalInitializer();
    GlobalInitializer(const GlobalInitializer&) = delete;
    GlobalInitializer& operator=(const GlobalInitializer&) = delete;
};

// The application object: identity (version "1.2.2", organisation "Velloran", name "Stubcraft"),
// the file-open event and the exception barrier around event delivery.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(std::shared_ptr<GlobalInitializer> initializer, int& argc, char** argv);
    // Releases the initialiser (the shut-down) before the QApplication goes.
    ~Application() override;

    // Hands a file handed over by the desktop to the installed openSystemFile step.
    void openSystemFile(const QString& path);

protected:
    bool event(QEvent* event) override;

public:
    // An exception thrown while an event is delivered becomes an error event (flags 1 or 2 for
    // the program's exception by its fatal flag, 3 for any other) and the event counts as
    // handled.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::shared_ptr<GlobalInitializer> m_initializer;
};

// The global initialiser, the application and the start-up body; the application is the only
// owner of the initialiser. An exception from start-up deletes the application and passes on.
std::shared_ptr<Application> createApplication(int& argc, char** argv);

// The start-up body: launch options (the crash-report mode stops there), log file, error
// handlers, Qt message handler, thread pool, crash handler, then outside the command-line mode
// fonts, the macOS user defaults and the main window, and last the PDF library.
void applicationStartup(GlobalInitializer* initializer, Application* application);

// Adds ":/barcode_ocra.otf" and ":/barcode_ocrb.otf" to the application fonts; returns how many
// were added.
int registerApplicationFonts();

// The runtime's own types with the Qt type system (done by the global initialiser too).
void registerRuntimeMetaTypes();
