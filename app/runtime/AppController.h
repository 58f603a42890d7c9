#pragma once

#include "toolbox/paper/Units.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class MainWindow;
class QUndoStack;
class Strategy;
struct sSystemInfo;

namespace app::model {
class SCDocument;
}
namespace toolbox::qt::ui {
class OperationManager;
}
namespace BarcodesLib {
class GeneratorsFactory;
}

// The service locator: the one place where the application's long-lived services live. The undo
// stack is made with the locator; every other service on first use, held by a shared pointer
// until shutdown() (an accessor called after that makes a fresh one). A failure while making a
// service leaves it empty and passes the exception on.
//
// The document, the main window, the rendering strategy, the PDF library and the user
// interface's units live in libraries above this one. Each comes from a factory or hook that
// its library installs at start-up (the executable's installServices step); an accessor whose
// factory is not installed throws std::logic_error naming the missing service.
//
// Made on the GUI thread; the accessors take no lock.
class AppController : public QObject
{
    Q_OBJECT
public:
    using DocumentFactory =
        std::function<std::shared_ptr<app::model::SCDocument>(QSharedPointer<QUndoStack>)>;
    using MainWindowFactory = std::function<std::shared_ptr<MainWindow>()>;
    using StrategyFactory = std::function<std::shared_ptr<Strategy>()>;
    using UnitsHandler = std::function<void(toolbox::physical::units::length)>;

    static AppController& instance();
    ~AppController() override;

    // Factories and hooks, installed once at start-up (tests may replace them).
    static void setDocumentFactory(DocumentFactory factory);
    static void setMainWindowFactory(MainWindowFactory factory);
    static void setStrategyFactory(StrategyFactory factory);
    // `start` creates and initialises the PDF library (PdfServices::initLibrary); `stop` shuts it
    // down (PdfServices::shutdown).
    static void setPdfLibraryHooks(std::function<void()> start, std::function<void()> stop);
    // Receives the unit of the "measurement" setting at once and after each change
    // (DataProvidersManager::setCurrentUnits).
    static void setUnitsHandler(UnitsHandler handler);

    static bool hasMainWindowFactory();

    QSharedPointer<QUndoStack> undoStack() const;
    // The one open document, made with the locator's undo stack.
    std::shared_ptr<app::model::SCDocument> document();
    // The locator keeps the ownership.
    MainWindow* mainWindow();
    std::shared_ptr<toolbox::qt::ui::OperationManager> operationManager();
    std::shared_ptr<Strategy> strategy();
    // The locator keeps the ownership.
    sSystemInfo* systemInfo();
    std::shared_ptr<BarcodesLib::GeneratorsFactory> barcodeFactory();

    // The lower-case suffixes opened as PDF ("pdf", "ai") and as JPEG ("jpg", "jpeg").
    static const QStringList& pdfFileExtensions();
    static const QStringList& jpegFileExtensions();

    // Runs the installed PDF library start; without one, logs that none is installed.
    void startPdfLibrary();
    // Releases the main window, then the operation manager (which cancels and waits for
    // unfinished operations), then the document, then stops the PDF library.
    void shutdown();

public slots:
    // Applies a changed "measurement" to the units handler; other keys are ignored.
    void onSettingsChanged(const QString& paramName);

private:
    AppController();

    struct Hooks;
    static Hooks& hooks();

    QSharedPointer<QUndoStack> m_undoStack;
    std::shared_ptr<app::model::SCDocument> m_document;
    std::shared_ptr<MainWindow> m_mainWindow;
    std::shared_ptr<toolbox::qt::ui::OperationManager> m_operationManager;
    std::shared_ptr<Strategy> m_strategy;
    std::shared_ptr<sSystemInfo> m_systemInfo;
    std::shared_ptr<BarcodesLib::GeneratorsFactory> m_barcodeFactory;
};

QSharedPointer<QUndoStack> appUndoStack();
std::shared_ptr<app::model::SCDocument> appDocument();
MainWindow* appMainWindow();
std::shared_ptr<Strategy> appStrategy();
sSystemInfo* appSystemInfo();
