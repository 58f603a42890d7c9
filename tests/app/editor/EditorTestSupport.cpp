/*
 * Builds the world each editor test runs in: a two-page document made from a generated PDF, an
 * undo stack, and an editor item inside a visible QQuickWidget. SetUp creates these and TearDown
 * takes them apart in a fixed order. Tests then add elements to the model, send mouse events to
 * the widget, or paint the item straight into an image. The helpers that add elements or release
 * the mouse finish with settle(), so queued work has run before a test looks at the result.
 */
#include "EditorTestSupport.h"

#include "UserInterface/Registration.h"
#include "app/generation/DocumentServices.h"
#include "app/generation/PdfServices.h"
#include "app/model/DocumentModel.h"
#include "app/model/MetaTypes.h"
#include "app/model/StringTable.h"
#include "app/model/UniVector2.h"
#include "app/runtime/Settings.h"
#include "pdf/support/PdfBuilder.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>

namespace editortest {

using toolbox::paper::universal_t;
namespace units = toolbox::physical::units;

namespace {

// Cached documents must not wait for static destruction, which may come after the PDF
// library's own.
class ServicesEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { PdfServices::instance().shutdown(); }
};

} // namespace

// The static local makes the lambda run once per process, however many fixtures call this.
// Googletest takes ownership of the environment registered at the end, so it is not deleted here.
void startServices()
{
    static const bool started = [] {
        app::model::registerMetaTypes();
        installDocumentServices();
        PdfServices::instance().initLibrary();
        registerUserInterfaceClasses();
        const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
        for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
            QFontDatabase::addApplicationFont(dejavu + QLatin1String(file));
        ::testing::AddGlobalTestEnvironment(new ServicesEnvironment);
        return true;
    }();
    (void)started;
}

// Sizes are in PDF points, and the same content stream goes on every page. An empty string leaves
// the pages without contents.
QByteArray makePdf(const std::vector<std::pair<double, double>>& pages, const std::string& content)
{
    pdftest::PdfBuilder builder;
    for (const auto& [w, h] : pages) {
        auto page = builder.addPage("<< /MediaBox [0 0 " + std::to_string(w) + " " + std::to_string(h) + "] >>");
        if (!content.empty())
            builder.setContents(page, content);
    }
    return builder.bytes();
}

QString writeTemp(const QString& name, const QByteArray& bytes)
{
    return testsupport::writeTempFile(name, bytes);
}

void setMeasurement(const QString& unit)
{
    Settings::instance()->set(QStringLiteral("measurement"), unit);
}

void EditorFixture::SetUp()
{
    startServices();
    // Settings is a singleton that outlives the fixture, so the unit is set again for each test in
    // case an earlier one changed it.
    setMeasurement(QStringLiteral("inches"));
    stack = QSharedPointer<QUndoStack>::create();
    document = std::make_unique<app::model::SCDocument>(stack);
    model = document->documentModel();
    // PDF counts y from the bottom: the square at 50..150 on a page 300 high appears at 150..250
    // from the top in page points.
    model->createFromPdf(
        writeTemp(QStringLiteral("editor-page.pdf"), makePdf({{400, 300}, {400, 300}}, "0 0 1 rg 50 50 100 100 re f")));
    page = std::dynamic_pointer_cast<app::model::PageTemplate>(model->pageTemplates()->at(0));
    model->table()->setRows({{"A", "B"}, {"one", "x"}, {"two", "y"}});
    // Tests start with an empty undo history, free of anything the setup above pushed.
    stack->clear();

    widget = std::make_unique<QQuickWidget>();
    widget->resize(600, 500);
    widget->show();
    // The content item becomes the parent and owns the item; the fixture keeps only a raw pointer.
    item = new app::editor::Item(widget->quickWindow()->contentItem());
    item->setSize(QSizeF(600, 500));
    item->setReady(true);
    item->setModel(model.get());
    settle();
}

void EditorFixture::TearDown()
{
    // Destroys the item along with its window while the model it points to still exists. The stack
    // goes last, after the document built on it.
    widget.reset();
    item = nullptr;
    page.reset();
    model.reset();
    document.reset();
    stack.reset();
}

// The position is the element's centre: 250, 120 with size 120 x 60 covers 190..310 x 90..150.
// With w at zero or below no size is set and h is ignored.
std::shared_ptr<app::model::TextElement> EditorFixture::addText(double x, double y, double w, double h,
                                                                const QString& column, int pageIndex)
{
    auto element = std::dynamic_pointer_cast<app::model::TextElement>(
        document->construct(QStringLiteral("app::model::TextElement")));
    // Held until the function returns, so it also spans the append and settle() below.
    auto quiet = document->silencer();
    element->setColumn(column);
    element->setFontFamily(QStringLiteral("DejaVu Sans"));
    element->setFontStyle(QStringLiteral("Book"));
    element->setSize(12);
    setPosition(*element, x, y);
    if (w > 0) {
        element->setHasSize(true);
        element->elementSize()->setX(universal_t(w, units::points));
        element->elementSize()->setY(universal_t(h, units::points));
    }
    std::dynamic_pointer_cast<app::model::PageTemplate>(model->pageTemplates()->at(pageIndex))->append(element);
    settle();
    return element;
}

std::shared_ptr<app::model::BarcodeElement> EditorFixture::addBarcode(double x, double y, int pageIndex)
{
    auto element = std::dynamic_pointer_cast<app::model::BarcodeElement>(
        document->construct(QStringLiteral("app::model::BarcodeElement")));
    auto quiet = document->silencer();
    element->setColumn(QStringLiteral("A"));
    element->setSymbology(app::model::BarcodeElement::Code128);
    setPosition(*element, x, y);
    std::dynamic_pointer_cast<app::model::PageTemplate>(model->pageTemplates()->at(pageIndex))->append(element);
    settle();
    return element;
}

// Goes on the first page only. A folder without the image file gives an element that reports a
// problem.
std::shared_ptr<app::model::ImageElement> EditorFixture::addImage(double x, double y, double w, double h,
                                                                  const QString& folder)
{
    auto element = std::dynamic_pointer_cast<app::model::ImageElement>(
        document->construct(QStringLiteral("app::model::ImageElement")));
    auto quiet = document->silencer();
    element->setColumn(QStringLiteral("A"));
    element->setFolder(folder);
    setPosition(*element, x, y);
    element->setHasSize(true);
    element->elementSize()->setX(universal_t(w, units::points));
    element->elementSize()->setY(universal_t(h, units::points));
    page->append(element);
    settle();
    return element;
}

void EditorFixture::setPosition(app::model::GraphicsElement& element, double x, double y, units::length unit)
{
    element.position()->setX(universal_t(x, unit));
    element.position()->setY(universal_t(y, unit));
}

// Handling one event can post others, hence several rounds. Deferred deletes are sent explicitly
// because processEvents() does not deliver them when no event loop is running.
void EditorFixture::settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void EditorFixture::showAtZoomOne()
{
    // The rectangle is as large as the item, which gives zoom 1. The half point puts whole page
    // coordinates on pixel centres: page x 402 maps to 422.5, the middle of pixel 422.
    item->fitRect(QRectF(-20.5, -20.5, 600, 500));
    ASSERT_DOUBLE_EQ(item->zoom(), 1.0);
    ASSERT_EQ(item->offset(), QPointF(20.5, 20.5));
}

QPointF EditorFixture::itemPoint(const QPointF& pagePoint) const
{
    return item->viewTransform().map(pagePoint);
}

namespace {

void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons)
{
    // Qt names no causing button for a move; the held ones are in `buttons`, which describes the
    // state after the event and is therefore empty on release.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at.toPoint()), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

void EditorFixture::press(const QPointF& at)
{
    sendMouse(widget.get(), QEvent::MouseButtonPress, at, Qt::LeftButton);
}

void EditorFixture::moveTo(const QPointF& at)
{
    sendMouse(widget.get(), QEvent::MouseMove, at, Qt::LeftButton);
}

void EditorFixture::release(const QPointF& at)
{
    sendMouse(widget.get(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    settle();
}

void EditorFixture::click(const QPointF& at)
{
    press(at);
    release(at);
}

// The moves are evenly spaced and the last lands on `to`: from x 0 to 100 in 4 steps gives 25, 50,
// 75, 100. Events are queued up for settle() only at the release.
void EditorFixture::drag(const QPointF& from, const QPointF& to, int steps)
{
    press(from);
    for (int i = 1; i <= steps; ++i)
        moveTo(from + (to - from) * (double(i) / steps));
    release(to);
}

// Calls paint() directly, so the result doesn't depend on when the window renders. Without a name
// nothing is written to disk.
QImage EditorFixture::paintItem(const QString& name)
{
    QImage image(int(item->width()), int(item->height()), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels. The painter's own scope below ends painting before
    // the image is saved or returned.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        item->paint(&painter);
    }
    if (!name.isEmpty()) {
        QDir().mkpath(QStringLiteral(STUBCRAFT_SCREENSHOT_DIR));
        image.save(QStringLiteral(STUBCRAFT_SCREENSHOT_DIR "/%1.png").arg(name));
    }
    return image;
}

QString lengthText(const universal_t& value)
{
    return value.toString();
}

} // namespace editortest
