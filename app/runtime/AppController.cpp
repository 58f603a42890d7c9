/*
 * Owns the services that the whole application shares and makes them when first asked for, apart
 * from the undo stack, which exists from the start. Startup code installs factories through the
 * static setters; asking for a service whose factory is missing throws std::logic_error. The
 * controller also passes the measurement unit from the settings to an installed handler.
 * shutdown() drops the window, the operations and the document before the PDF library stops. The
 * free functions at the end are shortcuts to the single instance.
 */
#include "app/runtime/AppController.h"

#include "app/runtime/Settings.h"
#include "app/runtime/SystemInfo.h"
#include "barcodes/GeneratorsFactory.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/ui/OperationManager.h"

#include <QUndoStack>

#include <stdexcept>

// Kept outside the controller, so factories can be installed before it is constructed.
struct AppController::Hooks
{
    DocumentFactory document;
    MainWindowFactory mainWindow;
    StrategyFactory strategy;
    std::function<void()> startPdf;
    std::function<void()> stopPdf;
    UnitsHandler units;
};

namespace {

[[noreturn]] void throwMissing(const char* service)
{
    throw std::logic_error(std::string("AppController: no factory is installed for ") + service);
}

// The lazily made member: made on first use, kept until shutdown.
template <typename T, typename Make>
const std::shared_ptr<T>& ensure(std::shared_ptr<T>& member, Make make)
{
    // If `make` throws, the member stays empty and the next call tries again. No lock is taken, so
    // two threads must not ask for the same service at once.
    if (!member)
        member = make();
    return member;
}

} // namespace

AppController::Hooks& AppController::hooks()
{
    // Made on first use. The controller's constructor calls hooks(), so this object is complete
    // before the controller is and is destroyed after it.
    static Hooks theHooks;
    return theHooks;
}

AppController& AppController::instance()
{
    static AppController controller;
    return controller;
}

AppController::AppController()
    : m_undoStack(new QUndoStack)
{
    connect(Settings::instance(), &Settings::parameterChanged, this,
            &AppController::onSettingsChanged);
    // No change signal announces the unit already set, so it is applied by hand. Without a handler
    // this does nothing, and setUnitsHandler() catches up later.
    onSettingsChanged(QStringLiteral("measurement"));
}

AppController::~AppController()
{
    // Reverse of the members' order, as the spelled-out resets make plain.
    m_barcodeFactory.reset();
    m_systemInfo.reset();
    m_strategy.reset();
    m_operationManager.reset();
    m_mainWindow.reset();
    // The document was made with the undo stack, so it is released first. After shutdown() this
    // pointer is normally empty already, and the reset has no effect.
    m_document.reset();
    m_undoStack.reset();
}

void AppController::setDocumentFactory(DocumentFactory factory)
{
    hooks().document = std::move(factory);
}

void AppController::setMainWindowFactory(MainWindowFactory factory)
{
    hooks().mainWindow = std::move(factory);
}

void AppController::setStrategyFactory(StrategyFactory factory)
{
    hooks().strategy = std::move(factory);
}

// Either function may be empty: startPdfLibrary() then only logs, and shutdown() skips the stop.
void AppController::setPdfLibraryHooks(std::function<void()> start, std::function<void()> stop)
{
    hooks().startPdf = std::move(start);
    hooks().stopPdf = std::move(stop);
}

void AppController::setUnitsHandler(UnitsHandler handler)
{
    hooks().units = std::move(handler);
    // Applies the current unit at once. If this call also constructs the controller, its
    // constructor has just run the handler, so a handler must cope with being called twice with
    // the same unit.
    instance().onSettingsChanged(QStringLiteral("measurement"));
}

bool AppController::hasMainWindowFactory()
{
    return static_cast<bool>(hooks().mainWindow);
}

QSharedPointer<QUndoStack> AppController::undoStack() const
{
    return m_undoStack;
}

std::shared_ptr<app::model::SCDocument> AppController::document()
{
    return ensure(m_document, [this] {
        if (!hooks().document)
            throwMissing("the document");
        // Hands over the controller's own stack, so the document and appUndoStack() work on the
        // same history.
        return hooks().document(m_undoStack);
    });
}

MainWindow* AppController::mainWindow()
{
    // The caller gets a plain pointer that does not keep the window alive; it must not be used
    // after shutdown().
    return ensure(m_mainWindow, [] {
               if (!hooks().mainWindow)
                   throwMissing("the main window");
               return hooks().mainWindow();
           })
        .get();
}

std::shared_ptr<toolbox::qt::ui::OperationManager> AppController::operationManager()
{
    return ensure(m_operationManager,
                  [] { return std::make_shared<toolbox::qt::ui::OperationManager>(); });
}

std::shared_ptr<Strategy> AppController::strategy()
{
    return ensure(m_strategy, [] {
        if (!hooks().strategy)
            throwMissing("the rendering strategy");
        return hooks().strategy();
    });
}

sSystemInfo* AppController::systemInfo()
{
    // Not released by shutdown(), so this pointer stays valid until the controller itself is
    // destroyed.
    return ensure(m_systemInfo, [] { return std::make_shared<sSystemInfo>(); }).get();
}

std::shared_ptr<BarcodesLib::GeneratorsFactory> AppController::barcodeFactory()
{
    return ensure(m_barcodeFactory,
                  [] { return std::make_shared<BarcodesLib::GeneratorsFactory>(); });
}

const QStringList& AppController::pdfFileExtensions()
{
    static const QStringList extensions = {QStringLiteral("pdf"), QStringLiteral("ai")};
    return extensions;
}

const QStringList& AppController::jpegFileExtensions()
{
    static const QStringList extensions = {QStringLiteral("jpg"), QStringLiteral("jpeg")};
    return extensions;
}

void AppController::startPdfLibrary()
{
    // Unlike a missing factory, this is no error: the application runs on without the library.
    if (!hooks().startPdf) {
        TOOLBOX_LOG_INFO << "No PDF library start is installed in this build";
        return;
    }
    hooks().startPdf();
}

void AppController::shutdown()
{
    // These go before stopPdf so that their destructors run while the library is still up; a
    // document that someone else still holds lives on. Nothing marks the controller as closed, so
    // a later call to mainWindow() or document() would make a new one.
    m_mainWindow.reset();
    m_operationManager.reset();
    m_document.reset();
    if (hooks().stopPdf)
        hooks().stopPdf();
}

void AppController::onSettingsChanged(const QString& paramName)
{
    // Other settings are ignored here, and so is a unit change that comes before a handler is
    // installed.
    if (paramName != QLatin1String("measurement") || !hooks().units)
        return;
    hooks().units(Settings::instance()->measurementUnits());
}

QSharedPointer<QUndoStack> appUndoStack()
{
    return AppController::instance().undoStack();
}

// Makes the document if there is none yet, so it is no way to test whether one exists.
std::shared_ptr<app::model::SCDocument> appDocument()
{
    return AppController::instance().document();
}

MainWindow* appMainWindow()
{
    return AppController::instance().mainWindow();
}

std::shared_ptr<Strategy> appStrategy()
{
    return AppController::instance().strategy();
}

sSystemInfo* appSystemInfo()
{
    return AppController::instance().systemInfo();
}
