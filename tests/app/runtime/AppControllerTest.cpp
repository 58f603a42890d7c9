#include "app/runtime/AppController.h"

#include "app/runtime/Settings.h"
#include "app/runtime/SystemInfo.h"
#include "barcodes/GeneratorsFactory.h"
#include "toolbox/qt/ui/OperationManager.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QStringList>
#include <QUndoStack>

// Stand-ins for the services of the libraries above the runtime, defined only in this test.
namespace {
QStringList* released = nullptr;
}

namespace app::model {
class SCDocument
{
public:
    explicit SCDocument(QSharedPointer<QUndoStack> stack)
        : stack(std::move(stack))
    {
    }
    ~SCDocument()
    {
        if (released)
            *released << "document";
    }
    QSharedPointer<QUndoStack> stack;
};
} // namespace app::model

class MainWindow : public QMainWindow
{
public:
    ~MainWindow() override
    {
        if (released)
            *released << "mainWindow";
    }
};

class Strategy
{
};

namespace {

class AppControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { released = &order; }

    void TearDown() override
    {
        AppController::instance().shutdown();
        AppController::setDocumentFactory(nullptr);
        AppController::setMainWindowFactory(nullptr);
        AppController::setStrategyFactory(nullptr);
        AppController::setPdfLibraryHooks(nullptr, nullptr);
        AppController::setUnitsHandler(nullptr);
        Settings::instance()->set("measurement", QStringLiteral("inches"));
        released = nullptr;
    }

    QStringList order;
};

template <typename Call>
std::string logicErrorOf(Call call)
{
    try {
        call();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "<no exception>";
}

} // namespace

TEST_F(AppControllerTest, FileExtensionLists)
{
    EXPECT_EQ(AppController::pdfFileExtensions(), QStringList({"pdf", "ai"}));
    EXPECT_EQ(AppController::jpegFileExtensions(), QStringList({"jpg", "jpeg"}));
}

TEST_F(AppControllerTest, ServicesWithoutAFactoryThrowAClearError)
{
    EXPECT_EQ(logicErrorOf([] { appDocument(); }),
              "AppController: no factory is installed for the document");
    EXPECT_EQ(logicErrorOf([] { appMainWindow(); }),
              "AppController: no factory is installed for the main window");
    EXPECT_EQ(logicErrorOf([] { appStrategy(); }),
              "AppController: no factory is installed for the rendering strategy");
    EXPECT_FALSE(AppController::hasMainWindowFactory());
}

TEST_F(AppControllerTest, DocumentSharesTheUndoStackAndIsRemadeAfterShutdown)
{
    int made = 0;
    AppController::setDocumentFactory([&made](QSharedPointer<QUndoStack> stack) {
        ++made;
        return std::make_shared<app::model::SCDocument>(stack);
    });
    const auto document = appDocument();
    EXPECT_EQ(document, appDocument());
    EXPECT_EQ(made, 1);
    EXPECT_EQ(document->stack, appUndoStack());
    EXPECT_NE(appUndoStack(), nullptr);

    AppController::instance().shutdown();
    EXPECT_TRUE(order.isEmpty()) << "a document still held elsewhere lives on";
    const auto fresh = appDocument();
    EXPECT_NE(fresh, document);
    EXPECT_EQ(made, 2);
}

TEST_F(AppControllerTest, AFailingFactoryLeavesTheServiceEmpty)
{
    bool fail = true;
    AppController::setStrategyFactory([&fail]() -> std::shared_ptr<Strategy> {
        if (fail)
            throw std::runtime_error("no strategy yet");
        return std::make_shared<Strategy>();
    });
    EXPECT_THROW(appStrategy(), std::runtime_error);
    fail = false;
    EXPECT_NE(appStrategy(), nullptr);
}

TEST_F(AppControllerTest, ShutdownReleasesInOrderAndStopsThePdfLibrary)
{
    AppController::setMainWindowFactory([] { return std::make_shared<MainWindow>(); });
    AppController::setDocumentFactory(
        [](QSharedPointer<QUndoStack> stack) { return std::make_shared<app::model::SCDocument>(stack); });
    AppController::setPdfLibraryHooks([this] { order << "startPdf"; }, [this] { order << "stopPdf"; });
    AppController& controller = AppController::instance();

    MainWindow* window = appMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, controller.mainWindow()) << "the same window twice";
    std::weak_ptr<toolbox::qt::ui::OperationManager> manager = controller.operationManager();
    EXPECT_EQ(manager.lock(), controller.operationManager());
    appDocument();
    controller.startPdfLibrary();

    controller.shutdown();
    EXPECT_EQ(order, QStringList({"startPdf", "mainWindow", "document", "stopPdf"}));
    EXPECT_TRUE(manager.expired());
}

TEST_F(AppControllerTest, BarcodeFactoryAndSystemInfoAreMadeOnce)
{
    AppController& controller = AppController::instance();
    const auto factory = controller.barcodeFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory, controller.barcodeFactory());
    sSystemInfo* info = appSystemInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info, controller.systemInfo());
    EXPECT_GT(info->threads, 0);
    EXPECT_GT(info->memory, 0);
}

TEST_F(AppControllerTest, UnitsFollowTheMeasurementSetting)
{
    using namespace toolbox::physical::units;
    QList<length> seen;
    AppController::instance();
    AppController::setUnitsHandler([&seen](length unit) { seen << unit; });
    EXPECT_EQ(seen, QList<length>({inches})) << "applied at once";

    Settings* settings = Settings::instance();
    settings->setMeasurement("mm");
    EXPECT_EQ(seen, QList<length>({inches, millimeters}));
    settings->setOutputFileSuffix("_other");
    settings->set("OutputFile/OutputFileSuffix", QVariant());
    EXPECT_EQ(seen.size(), 2) << "other keys leave the units alone";

    settings->set("measurement", QStringLiteral("feet"));
    EXPECT_EQ(seen.back(), inches) << "a bad stored unit falls back to the default";
}

TEST(SystemInfo, LargestScreenAfterScaling)
{
    using Screen = sSystemInfo::sScreen;
    const sSystemInfo none{QList<Screen>{}};
    EXPECT_EQ(none.screenWidth, -1);
    EXPECT_EQ(none.screenHeight, -1);
    EXPECT_EQ(none.dpiX, 0);
    EXPECT_EQ(none.dpiY, 0);

    const sSystemInfo retina{{Screen{2560, 1440, 1, 109, 110}, Screen{1440, 900, 2, 110, 111}}};
    EXPECT_EQ(retina.screenWidth, 2880);
    EXPECT_EQ(retina.screenHeight, 1800);
    EXPECT_DOUBLE_EQ(retina.dpiX, 220);
    EXPECT_DOUBLE_EQ(retina.dpiY, 222);

    const sSystemInfo equal{{Screen{1000, 500, 1, 90, 91}, Screen{500, 1000, 1, 70, 71}}};
    EXPECT_EQ(equal.screenWidth, 1000) << "the first of two equal screens stays";
    EXPECT_DOUBLE_EQ(equal.dpiX, 90);
}
