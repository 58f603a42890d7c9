#include "GenerationUiFixture.h"

#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlWidget.h"
#include "app/model/ImageElement.h"
#include "app/model/SCDocument.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "app/runtime/AppController.h"
#include "pdf/Colors.h"
#include "support/TestSupport.h"

#include <QFontDatabase>
#include <QQmlContext>
#include <QQuickWindow>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QTest>

namespace generationui {

using toolbox::paper::universal_t;

std::shared_ptr<app::model::ImageElement> appendImage(int page, const QString& column, const QString& folder);

QVariantMap colorMap(const QString& type, const QVariantList& components, const QString& spot)
{
    return {{"type", type}, {"components", components}, {"spot", spot}};
}

pdf::ColorPtr color(const QString& type, const QVariantList& components, const QString& spot)
{
    return colors::colorFromVariantMap(colorMap(type, components, spot));
}

QVariantMap describe(const pdf::ColorPtr& color)
{
    if (!color)
        return {};
    QVariantMap map = colors::colorToVariantMap(color);
    map.remove("preview");
    QVariantList rounded;
    for (double value : map.value("components").value<QList<double>>())
        rounded << qRound(value * 1000) / 1000.0;
    map["components"] = rounded;
    map["spot"] = map.value("spot").toString();
    return map;
}

namespace {

std::shared_ptr<app::model::DocumentModel> openModel()
{
    return AppController::instance().document()->documentModel();
}

std::shared_ptr<app::model::PageTemplate> pageAt(int index)
{
    return std::dynamic_pointer_cast<app::model::PageTemplate>(openModel()->pageTemplates()->at(index));
}

void position(app::model::GraphicsElement& element, double x, double y)
{
    element.position()->setX(universal_t(x, toolbox::physical::units::points));
    element.position()->setY(universal_t(y, toolbox::physical::units::points));
}

std::shared_ptr<app::model::TextElement> appendText(int page, const QString& column, double x, double y)
{
    auto element = std::dynamic_pointer_cast<app::model::TextElement>(
        AppController::instance().document()->construct(QStringLiteral("app::model::TextElement")));
    element->setColumn(column);
    // An installed font, so that no substitution is listed among the problems.
    const QFontDatabase fonts;
    const QString family = fonts.families().value(0);
    element->setFontFamily(family);
    element->setFontStyle(fonts.styles(family).value(0));
    position(*element, x, y);
    pageAt(page)->append(element);
    return element;
}


QQuickItem* findIn(QQuickItem* from, const QString& objectName)
{
    if (from->objectName() == objectName)
        return from;
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = findIn(child, objectName))
            return found;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<app::model::DocumentModel> ProjectTest::model() const
{
    return openModel();
}

void ProjectTest::openProject(int pages)
{
    ASSERT_TRUE(app().loadFile(pdf(QStringLiteral("Artwork.pdf"), pages)));
}

std::shared_ptr<app::model::PageTemplate> ProjectTest::page(int index) const
{
    return pageAt(index);
}

void ProjectTest::setRows(const QList<QStringList>& rows)
{
    model()->table()->setRows(rows);
}

std::shared_ptr<app::model::TextElement> ProjectTest::addText(int page, const QString& column, double x, double y)
{
    return appendText(page, column, x, y);
}

std::shared_ptr<app::model::ImageElement> ProjectTest::addImage(int page, const QString& column, const QString& folder)
{
    return appendImage(page, column, folder);
}

std::shared_ptr<app::model::ImageElement> WindowProjectTest::addImage(int page, const QString& column,
                                                                      const QString& folder)
{
    return appendImage(page, column, folder);
}

std::shared_ptr<app::model::ImageElement> appendImage(int page, const QString& column, const QString& folder)
{
    auto element = std::dynamic_pointer_cast<app::model::ImageElement>(
        AppController::instance().document()->construct(QStringLiteral("app::model::ImageElement")));
    element->setColumn(column);
    element->setFolder(folder);
    position(*element, 60, 50);
    pageAt(page)->append(element);
    return element;
}

void WindowProjectTest::SetUp()
{
    WindowTest::SetUp();
    // Room for the tallest popup with all its buttons on screen.
    window()->resize(1200, 1000);
    settle();
}

void WindowProjectTest::TearDown()
{
    // Popups a test left open close without touching the next test.
    for (int i = 0; i < 4 && !popupsIdle(); ++i) {
        evaluate("popup.panel ? popup.panel.close() : undefined");
        waitForPopupsIdle(2000);
    }
    if (m_page) {
        delete m_page;
        m_page = nullptr;
    }
    WindowTest::TearDown();
}

QQuickItem* WindowProjectTest::item(const QString& objectName) const
{
    QQuickItem* found = findIn(window()->qmlWidget()->quickWindow()->contentItem(), objectName);
    if (!found && WindowTest::has(objectName))
        found = WindowTest::item(objectName);
    if (!found)
        ADD_FAILURE() << "no item named " << objectName.toStdString();
    return found;
}

bool WindowProjectTest::has(const QString& objectName) const
{
    return findIn(window()->qmlWidget()->quickWindow()->contentItem(), objectName) != nullptr
           || WindowTest::has(objectName);
}

void WindowProjectTest::screenshot(const QString& name)
{
    QTest::qWait(200);
    WindowTest::screenshot(name);
}

std::shared_ptr<app::model::DocumentModel> WindowProjectTest::model() const
{
    return openModel();
}

void WindowProjectTest::openProject(int pages)
{
    ASSERT_TRUE(app().loadFile(pdf(QStringLiteral("Artwork.pdf"), pages)));
    settle();
}

std::shared_ptr<app::model::PageTemplate> WindowProjectTest::page(int index) const
{
    return pageAt(index);
}

void WindowProjectTest::setRows(const QList<QStringList>& rows)
{
    model()->table()->setRows(rows);
}

std::shared_ptr<app::model::TextElement> WindowProjectTest::addText(int page, const QString& column, double x,
                                                                    double y)
{
    return appendText(page, column, x, y);
}

QObject* WindowProjectTest::mockPage()
{
    if (m_page)
        return m_page;
    const QString file = write("MockPage.qml", R"(
import QtQuick 2.14
import PellmarUI 2.1
import SCUI 1.0

// Answers what the popups ask of the editor page, as the page does, and counts the calls.
Item {
    id: page
    objectName: "mockPage"
    // Below the popup host, so that popups get the clicks.
    z: -1
    width: 400
    height: 300

    property string lastHighlight: ""
    property int highlightCount: 0
    property int postflightCount: 0
    property int optionsCount: 0
    property alias editor: editor

    function highlightElementAndRow(row, pageIndex, elementIndex) {
        lastHighlight = row + "," + pageIndex + "," + elementIndex
        highlightCount += 1
    }
    function postflight(problems) {
        postflightCount += 1
        popups().show("Stubcraft/Preflight/PreflightPopup.qml", {problems: problems, caller: page, postflight: true})
    }
    function runGeneration() {
        var pdf = Ui.saveFileDialog("Select Output PDF File", app.makeOutputPathOrName(), [["PDF Documents", "pdf"]])
        if (pdf === "")
            return
        if (app.document.model.pageTemplates.count > 1)
            popups().show("Stubcraft/GeneratePdfPopup.qml", {pdf: pdf, caller: page})
        else
            popups().show("Stubcraft/GenerationOptionsPopup.qml",
                          {pdf: pdf, model: app.document.model.exportOptions.clone(), caller: page})
    }
    function reallyRunGeneration(pdf, options) {
        optionsCount += 1
        app.document.model.exportOptions.update(options)
        popups().show("Stubcraft/GeneratePdfPopup.qml", {pdf: pdf, caller: page})
    }
    function cloneSelectedElement() {
        popups().show("Stubcraft/ClonePopup.qml", {caller: page, model: editor.createCloningModel()})
    }
    function doCloneElement(options) {
        editor.cloneElement(editor.selectedElement, options)
    }

    StubcraftEditorItem {
        id: editor
        anchors.fill: parent
        model: app.document.model
    }
}
)");
    const QVariant made = evaluate(QStringLiteral("Qt.createComponent(\"%1\").createObject(mainWindow)")
                                       .arg(QUrl::fromLocalFile(file).toString()));
    m_page = made.value<QObject*>();
    EXPECT_NE(m_page, nullptr);
    if (m_page) {
        QQmlEngine::setObjectOwnership(m_page, QQmlEngine::CppOwnership);
        window()->qmlWidget()->rootContext()->setContextProperty("mockPage", m_page);
    }
    return m_page;
}

void WindowProjectTest::showPopup(const QString& file, const QString& params)
{
    evaluate(QStringLiteral("popups().show(\"%1\", %2)").arg(file, params));
    settle();
}

bool WindowProjectTest::popupsIdle()
{
    return !evaluate("popupBusy").toBool();
}

bool WindowProjectTest::waitForPopupsIdle(int timeoutMs)
{
    return testsupport::waitUntil([this] { return popupsIdle(); }, timeoutMs);
}

void WindowProjectTest::typeInto(QQuickItem* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    QMetaObject::invokeMethod(field, "selectAll");
    QWidget* target = window()->qmlWidget();
    QTest::keyClicks(target, text);
    QTest::keyClick(target, Qt::Key_Return);
    settle();
}

QQuickItem* WindowProjectTest::entryOf(const QString& fieldName)
{
    QQuickItem* field = item(fieldName);
    if (!field)
        return nullptr;
    auto* entry = field->findChild<QQuickItem*>("input");
    EXPECT_NE(entry, nullptr) << fieldName.toStdString();
    return entry;
}

void WindowProjectTest::pressKey(Qt::Key key)
{
    QTest::keyClick(window()->qmlWidget(), key);
    settle();
}

void WindowProjectTest::doubleClick(QQuickItem* target)
{
    ASSERT_NE(target, nullptr);
    const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mouseDClick(window()->qmlWidget(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
}

} // namespace generationui
