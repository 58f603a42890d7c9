#include "GenerationUiFixture.h"

#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlWidget.h"
#include "app/editor/Item.h"
#include "app/model/ImageElement.h"
#include "app/model/SCDocument.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "app/runtime/AppController.h"
#include "app/runtime/Settings.h"
#include "pdf/Colors.h"
#include "support/TestSupport.h"

#include <QFontDatabase>
#include <QProcess>
#include <QQmlContext>
#include <QQuickWindow>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace generationui {

using toolbox::paper::universal_t;

QVariantMap colorMap(const QString& type, const QVariantList& components, const QString& spot)
{
    return {{"type", type}, {"components", components}, {"spot", spot}};
}

pdf::ColorPtr color(const QString& type, const QVariantList& components, const QString& spot)
{
    return colors::colorFromVariantMap(colorMap(type, components, spot));
}

// A null colour gives an empty map, which differs from the map of a real colour because that one
// has at least components and a spot entry.
QVariantMap describe(const pdf::ColorPtr& color)
{
    if (!color)
        return {};
    QVariantMap map = colors::colorToVariantMap(color);
    // The preview entry is no part of what is compared, so it must not make two equal colours
    // differ.
    map.remove("preview");
    QVariantList rounded;
    // Rounding to three decimals hides conversion noise: 0.33333 becomes qRound(333.33) / 1000 =
    // 0.333, the same value a test can write down.
    for (double value : map.value("components").value<QList<double>>())
        rounded << qRound(value * 1000) / 1000.0;
    map["components"] = rounded;
    // Turns a missing or null spot into a plain string, so the result matches a colorMap() made
    // without a spot name.
    map["spot"] = map.value("spot").toString();
    return map;
}

int pdfPages(const QString& path)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path});
    // A qpdf that cannot be started, runs past 30 seconds or exits with anything but 0 ends here.
    // Warnings count as failure too, since qpdf then also exits with a nonzero code.
    if (!qpdf.waitForFinished(30000) || qpdf.exitCode() != 0)
        return -1;
    return QString::fromLatin1(qpdf.readAllStandardOutput()).trimmed().toInt();
}

namespace {

void position(app::model::GraphicsElement& element, double x, double y)
{
    element.position()->setX(universal_t(x, toolbox::physical::units::points));
    element.position()->setY(universal_t(y, toolbox::physical::units::points));
}

} // namespace

std::shared_ptr<app::model::DocumentModel> openModel()
{
    return AppController::instance().document()->documentModel();
}

std::shared_ptr<app::model::PageTemplate> pageAt(int index)
{
    // The cast gives null if the entry is of another kind, and callers use the result unchecked.
    return std::dynamic_pointer_cast<app::model::PageTemplate>(openModel()->pageTemplates()->at(index));
}

std::shared_ptr<app::model::TextElement> appendText(int page, const QString& column, double x, double y)
{
    // The document builds the element from its class name and hands back a general type, hence the
    // cast before the text properties can be set.
    auto element = std::dynamic_pointer_cast<app::model::TextElement>(
        AppController::instance().document()->construct(QStringLiteral("app::model::TextElement")));
    element->setColumn(column);
    // An installed font, so that no substitution is listed among the problems.
    const QFontDatabase fonts;
    const QString family = fonts.families().value(0);
    element->setFontFamily(family);
    element->setFontStyle(fonts.styles(family).value(0));
    position(*element, x, y);
    // Appending comes last, so the page receives an element that already has its column, font and
    // position.
    pageAt(page)->append(element);
    return element;
}

std::shared_ptr<app::model::ImageElement> appendImage(int page, const QString& column, const QString& folder)
{
    auto element = std::dynamic_pointer_cast<app::model::ImageElement>(
        AppController::instance().document()->construct(QStringLiteral("app::model::ImageElement")));
    element->setColumn(column);
    element->setFolder(folder);
    // Images all start at the same point, 60 by 50 pt, so a test that needs several apart has to
    // move them.
    position(*element, 60, 50);
    pageAt(page)->append(element);
    return element;
}

void setTableRows(const QList<QStringList>& rows)
{
    openModel()->table()->setRows(rows);
}

// The set ignores the order of elements, and elements at the same offset merge into one entry.
// With the first at (1.00, 2.00) cm and another at (3.50, 2.00) cm, the result is {(0, 0), (250,
// 0)}.
std::set<std::pair<long, long>> offsetsFromFirst(int page)
{
    using toolbox::physical::units::centimeters;
    const auto at = [page](int index) {
        const auto element = std::dynamic_pointer_cast<app::model::GraphicsElement>(pageAt(page)->at(index));
        return std::make_pair(double(element->position()->x().valueIn(centimeters)),
                              double(element->position()->y().valueIn(centimeters)));
    };
    std::set<std::pair<long, long>> offsets;
    // Read before the loop, so the page needs at least one element, and each entry must be a
    // graphics element because the cast is not checked.
    const auto origin = at(0);
    for (int i = 0; i < pageAt(page)->count(); ++i) {
        const auto placed = at(i);
        // Rounding to whole hundredths absorbs the small errors of converting between units, which
        // would make exact comparison of doubles fail.
        offsets.emplace(std::lround((placed.first - origin.first) * 100),
                        std::lround((placed.second - origin.second) * 100));
    }
    return offsets;
}

// The previous unit is read in the initializer list, before the body overwrites it; the destructor
// depends on that order.
CentimetreUnits::CentimetreUnits()
    : m_previous(Settings::instance()->Measurement())
{
    Settings::instance()->set(QStringLiteral("measurement"), QStringLiteral("centimeters"));
}

CentimetreUnits::~CentimetreUnits()
{
    Settings::instance()->set(QStringLiteral("measurement"), m_previous);
}

void WindowProjectTest::SetUp()
{
    // The base creates the window, so it has to run before the resize.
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
        waitForPopupsIdle();
    }
    if (m_page) {
        delete m_page;
        m_page = nullptr;
    }
    WindowTest::TearDown();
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
    // The component is loaded from a local file and created as a child of the main window, which
    // places it in the same scene as the popups.
    const QVariant made = evaluate(QStringLiteral("Qt.createComponent(\"%1\").createObject(mainWindow)")
                                       .arg(QUrl::fromLocalFile(file).toString()));
    m_page = made.value<QObject*>();
    EXPECT_NE(m_page, nullptr);
    if (m_page) {
        // An object created from JavaScript may be garbage collected by the engine. Taking C++
        // ownership keeps m_page valid until the teardown deletes it.
        QQmlEngine::setObjectOwnership(m_page, QQmlEngine::CppOwnership);
        // The context property is what lets later scripts reach the object by the name mockPage.
        window()->qmlWidget()->rootContext()->setContextProperty("mockPage", m_page);
    }
    return m_page;
}

void WindowProjectTest::showPopup(const QString& file, const QString& params)
{
    // The file is put in quotes but the parameters are pasted as they are, so they have to be a
    // valid JavaScript expression such as {caller: mockPage}.
    evaluate(QStringLiteral("popups().show(\"%1\", %2)").arg(file, params));
    EXPECT_TRUE(waitForPopupOpen()) << file.toStdString();
}

::testing::AssertionResult WindowProjectTest::waitForPopupOpen()
{
    // With no popup there is no panel, and the condition then gives false rather than a script
    // error, so the wait simply goes on.
    return waitFor([this] { return evaluate("popup.panel ? popup.panel.opened : false").toBool(); },
                   "a popup open");
}

void WindowProjectTest::typeInto(QQuickItem* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    // The keys go to the widget and not to the field, so the field must have the focus first.
    field->forceActiveFocus();
    // Selecting the old text makes the first typed key replace it; otherwise the new text would be
    // added to it.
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
    // A missing field returns null above, while a field without an inner input also records a
    // failure here; callers get null in both cases.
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
    // The centre of the item in scene coordinates, which serve directly as positions in the widget
    // that shows the scene.
    const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mouseDClick(window()->qmlWidget(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
}

void EditorPageProjectTest::openOnPage(int pages)
{
    openProject(pages);
    ASSERT_TRUE(waitFor(
        [this] {
            auto* shown = qobject_cast<app::editor::Item*>(findNow(QStringLiteral("editor")));
            // Comparing the model pointer matters: an editor that is ready but still shows an
            // earlier project does not end the wait.
            return shown && shown->ready() && shown->model() == model().get();
        },
        "the page's editor showing the project"));
    settle();
}

app::editor::Item* EditorPageProjectTest::editor() const
{
    return qobject_cast<app::editor::Item*>(item(QStringLiteral("editor")));
}

void EditorPageProjectTest::select(int index)
{
    // The editor hears of elements the test added once the events are handled.
    settle();
    editor()->selectByIndex(index);
    settle();
}

void EditorPageProjectTest::reveal(QQuickItem* target)
{
    ASSERT_NE(target, nullptr);
    // The scroll view's content item is the flickable, and the flickable's own content item is
    // what moves inside it. Positions are measured against the latter, so they do not depend on
    // the current scroll.
    auto* flickable = item(QStringLiteral("panelScroll"))->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(flickable, nullptr);
    auto* content = flickable->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(content, nullptr);
    const double top = target->mapToItem(content, QPointF(0, 0)).y();
    // The lower bound of 0 covers content shorter than the view, where the difference is negative
    // and std::clamp would get its limits in the wrong order.
    const double most = std::max(0.0, content->height() - flickable->height());
    // Aims to put the target's top at mid-view, within the scroll range. With a view of 400 and
    // content of 1000 the range is 0 to 600: a top of 900 gives 700, held to 600, and a top of 100
    // gives -100, held to 0.
    flickable->setProperty("contentY", std::clamp(top - flickable->height() / 2, 0.0, most));
    settle();
}

void EditorPageProjectTest::rightClick(const QPointF& editorPoint)
{
    // The point is given in the editor's own coordinates and moved to the scene's, since the click
    // is sent to the whole widget.
    const QPoint at = editor()->mapToScene(editorPoint).toPoint();
    QTest::mouseClick(window()->qmlWidget(), Qt::RightButton, Qt::NoModifier, at);
    settle();
}

} // namespace generationui
