/*
 * Drives the editor page in a real window and checks what the user would see and what the document
 * then holds. A test usually fills the table with setTable(), queues the answer to the coming menu
 * or dialog on script(), and only then triggers the action through a QML expression, a synthetic
 * mouse or key event, or an invoked application signal. After settle() it reads the result back
 * from the model, the editor item, the undo count or the recorded requests. The document comes
 * from the fixture and has two pages, of which page 0 is the one first shown.
 */
#include "PageFixture.h"

#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlWidget.h"
#include "app/model/PageTemplate.h"
#include "app/runtime/Settings.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QUndoStack>

using pagetest::PageTest;

namespace {

class EditorPage : public PageTest
{
};

// Flattens one menu level so that a whole menu can be compared in a single list, with separators
// as "-". It does not go into submenus; their entries need a call of their own on the item's
// `items`.
QStringList names(const QList<UiScript::sMenuItem>& items)
{
    QStringList out;
    for (const auto& item : items)
        out << (item.type == QLatin1String("separator") ? QStringLiteral("-") : item.name);
    return out;
}

} // namespace

TEST_F(EditorPage, ADroppedColumnOffersThreeElementsAndAddsTheChosenOneAtTheDropPoint)
{
    setTable({{"Name", "Code"}, {"Ada", "1"}});
    const QPointF at(150, 120);
    // scenePoint() rounds to whole pixels, so the drop may land slightly beside `at`. The expected
    // position is therefore worked out from this rounded point further down and not from `at`.
    const QPoint scene = scenePoint(at);
    const int before = undoCount();
    // The answer is queued first because the menu is asked for while columnDropped() runs, and the
    // call reports its result straight away.
    script().chooseMenuItem(QStringLiteral("Add as Barcode Element"));
    EXPECT_TRUE(onPage(QStringLiteral("columnDropped(Qt.point(%1, %2), 'Code')").arg(scene.x()).arg(scene.y())).toBool());
    settle();

    EXPECT_EQ(names(lastMenu()), (QStringList{"Add as Text Element", "Add as Barcode Element", "Add as Image Element"}));
    const auto list = elements();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]->typeName(), QStringLiteral("app::model::BarcodeElement"));
    EXPECT_EQ(list[0]->column(), QStringLiteral("Code"));
    EXPECT_EQ(undoCount(), before + 1);
    // Goes the way back from the scene pixel: first into the editor's own coordinates, then
    // through the inverse transform, which takes out zoom and offset, into page coordinates in
    // points.
    const QPointF expected = editor()->inverseTransform().map(QPointF(editor()->mapFromScene(scene)));
    EXPECT_NEAR(double(list[0]->position()->x().toPoints()), expected.x(), 0.01);
    EXPECT_NEAR(double(list[0]->position()->y().toPoints()), expected.y(), 0.01);

    EXPECT_FALSE(onPage(QStringLiteral("columnDropped(Qt.point(10, 10), '')")).toBool()) << "no column";
}

TEST_F(EditorPage, AColumnDropReachesThePageThroughTheWindowsDropAreas)
{
    setTable({{"Name", "Code"}, {"Ada", "1"}});
    // Drag events as the platform sends them; true when the drop was taken.
    const auto drop = [this](const QByteArray& column, const QPoint& at) {
        QMimeData data;
        // The column name travels as plain bytes under this MIME type, so an empty array stands
        // for a drag that names no column.
        data.setData(QStringLiteral("stubcraft/column"), column);
        return dragAndDrop(data, at);
    };
    const QPoint at = scenePoint(QPointF(180, 140));
    // The refused drop comes before any menu answer is queued, and the empty element list shows
    // that it left nothing behind.
    EXPECT_FALSE(drop(QByteArray(), at)) << "no column";
    EXPECT_TRUE(elements().isEmpty());

    script().chooseMenuItem(QStringLiteral("Add as Text Element"));
    EXPECT_TRUE(drop("Name", at));
    settle();
    ASSERT_EQ(elements().size(), 1);
    EXPECT_EQ(elements()[0]->column(), QStringLiteral("Name"));
}

TEST_F(EditorPage, RightClickOnEmptySpaceOffersPasteAndAnAddingSubmenuPerColumn)
{
    setTable({{"A", "B"}, {"1", "2"}});
    // Cancelling closes the menu without a choice, so the first right click only records what was
    // offered and adds nothing.
    script().cancel();
    rightClick(QPointF(40, 40));
    const auto menu = lastMenu();
    EXPECT_EQ(names(menu), (QStringList{"Paste", "-", "Add 'A'", "Add 'B'"}));
    ASSERT_EQ(menu.size(), 4);
    // Entries 0 and 1 are "Paste" and the separator, so the two columns sit at 2 and 3.
    for (int i : {2, 3}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu[i].type, QStringLiteral("submenu"));
        EXPECT_EQ(names(menu[i].items), (QStringList{"as Text Element", "as Barcode Element", "as Image Element"}));
    }

    // A slash in the path leads into a submenu: this picks "as Text Element" inside "Add 'B'".
    script().chooseMenuItem(QStringLiteral("Add 'B'/as Text Element"));
    rightClick(QPointF(60, 50));
    ASSERT_EQ(elements().size(), 1);
    EXPECT_EQ(elements()[0]->column(), QStringLiteral("B"));
    EXPECT_EQ(elements()[0]->typeName(), QStringLiteral("app::model::TextElement"));
}

TEST_F(EditorPage, SourceSubmenuChecksTheElementsColumnAndChangesIt)
{
    setTable({{"A", "B"}, {"first", "second"}});
    const QPointF at(200, 150);
    auto* element = addElement(QStringLiteral("text"), QStringLiteral("B"), at);
    ASSERT_NE(element, nullptr);
    // addElement() leaves the new element selected. Clearing the selection means that the right
    // click itself has to find the element under the pointer.
    editor()->setSelectedElement(nullptr);

    script().chooseMenuItem(QStringLiteral("Source/A"));
    rightClick(at);
    const auto menu = lastMenu();
    EXPECT_EQ(names(menu), (QStringList{"Source", "-", "Clone...", "-", "Bring Forward", "Send Backward", "-",
                                        "Cut", "Copy", "Paste", "-", "Delete"}));
    ASSERT_FALSE(menu.isEmpty());
    ASSERT_EQ(menu[0].items.size(), 2);
    // The recorded menu keeps the state it had when it was asked for: B, the old column, is still
    // checked, although the scripted choice has already switched the element to A by the time this
    // is read.
    EXPECT_TRUE(menu[0].items[0].checkable);
    EXPECT_FALSE(menu[0].items[0].checked);
    EXPECT_TRUE(menu[0].items[1].checked);
    EXPECT_EQ(element->column(), QStringLiteral("A"));
}

TEST_F(EditorPage, BackspaceDeletesTheSelectionAndNothingWithout)
{
    setTable({{"A"}, {"x"}});
    addElement(QStringLiteral("text"), QStringLiteral("A"));
    editor()->setSelectedElement(nullptr);
    // The key is sent to the window's widget and goes to whichever item has the focus, so the
    // editor must hold it before Backspace is pressed.
    editor()->forceActiveFocus();
    // Counted after the element was added, so an unchanged count means that Backspace pushed no
    // empty undo step either.
    const int before = undoCount();
    QTest::keyClick(window()->qmlWidget(), Qt::Key_Backspace);
    settle();
    EXPECT_EQ(elements().size(), 1);
    EXPECT_EQ(undoCount(), before);

    editor()->selectByIndex(0);
    QTest::keyClick(window()->qmlWidget(), Qt::Key_Backspace);
    settle();
    EXPECT_TRUE(elements().isEmpty());
}

TEST_F(EditorPage, CutDoesNothingForAnElementOfAnotherPage)
{
    setTable({{"A"}, {"x"}});
    addElement(QStringLiteral("text"), QStringLiteral("A"));
    // A marker text: if the cut copied the element but failed to delete it, the clipboard would
    // still give it away.
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    editor()->setCurrentPage(1);
    settle();
    onPage(QStringLiteral("cutSelectedElement()"));
    EXPECT_EQ(elements(0).size(), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));

    // The same call now has the element's own page in view and must work, which shows that the
    // first half was refused because of the page and not because cutting fails in general.
    editor()->setCurrentPage(0);
    settle();
    editor()->selectByIndex(0);
    onPage(QStringLiteral("cutSelectedElement()"));
    EXPECT_TRUE(elements(0).isEmpty());
    EXPECT_TRUE(editor()->canPasteElement());
}

TEST_F(EditorPage, ChooserListsADashFirstAndFollowsTheSelection)
{
    setTable({{"A", "B"}, {"1", "2"}});
    QObject* chooser = object(QStringLiteral("elementChooser"));
    settle();
    // The dash at index 0 stands for no selection, so element i is entry i + 1. With two elements
    // added and the last one selected, the current index is 2, and activating entry 1 selects
    // elements()[0].
    EXPECT_EQ(chooser->property("model").toStringList(), QStringList{QStringLiteral("\u2013")});
    EXPECT_EQ(chooser->property("currentIndex").toInt(), 0);

    addElement(QStringLiteral("text"), QStringLiteral("A"), QPointF(100, 100));
    addElement(QStringLiteral("barcode"), QStringLiteral("B"), QPointF(250, 150));
    settle();
    EXPECT_EQ(chooser->property("model").toStringList(),
              (QStringList{"\u2013", "Text for \"A\"", "Barcode for \"B\""}));
    EXPECT_EQ(chooser->property("currentIndex").toInt(), 2);

    // Emits the chooser's signal directly, as picking an entry would, without opening its list.
    onObject(QStringLiteral("elementChooser"), QStringLiteral("activated(1)"));
    EXPECT_EQ(editor()->selectedElementRaw(), elements()[0]);
    onObject(QStringLiteral("elementChooser"), QStringLiteral("activated(0)"));
    EXPECT_EQ(editor()->selectedElementRaw(), nullptr);
    EXPECT_EQ(chooser->property("currentIndex").toInt(), 0);
}

TEST_F(EditorPage, LandscapeThumbnailIs128WideAndAClickShowsItsPage)
{
    QQuickItem* thumbnail = item(QStringLiteral("pageThumbnailImage1"));
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_DOUBLE_EQ(thumbnail->width(), 128.0);
    EXPECT_DOUBLE_EQ(thumbnail->height(), 64.0);
    // Thumbnail names count from 0, so this is the second page and the editor must move to page 1.
    click(item(QStringLiteral("pageThumbnail1")));
    EXPECT_EQ(editor()->currentPage(), 1);
}

TEST_F(EditorPage, ClosingTheDragHintStoresFalse)
{
    setTable({{"A"}, {"1"}});
    QQuickItem* hint = item(QStringLiteral("dragHint"));
    ASSERT_NE(hint, nullptr);
    // Visible at the start only because SetUp() stores true for this setting before the project is
    // loaded.
    EXPECT_TRUE(hint->isVisible());
    click(item(QStringLiteral("dragHintClose")));
    EXPECT_FALSE(hint->isVisible());
    // The fallback passed here is true, so false can only come from a value that was really
    // stored.
    EXPECT_FALSE(Settings::instance()->get(QStringLiteral("ShowDragHint"), true).toBool());

    // The next grid starts hidden.
    setTable({});
    // The empty table before this takes the grid down, so this one builds a new grid that has to
    // read the stored setting. The hint is looked up again because the old pointer may belong to
    // the destroyed grid.
    setTable({{"B"}, {"2"}});
    EXPECT_FALSE(item(QStringLiteral("dragHint"))->isVisible());
}

TEST_F(EditorPage, GenerateWithAnEmptyTableShowsNoDataLoadedAndNoDialog)
{
    // Answers the message box. Exactly one recorded request then proves that no file dialog was
    // asked for after it.
    script().chooseButton(0);
    onPage(QStringLiteral("generatePdf()"));
    const auto& requests = script().requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].kind, UiScript::eKind::messageBox);
    EXPECT_EQ(requests[0].title, QStringLiteral("No Data Loaded"));
    EXPECT_EQ(requests[0].text,
              QStringLiteral("You need to import data first so Stubcraft has something to generate the output file."));
}

TEST_F(EditorPage, HighlightElementAndRowSetsRowPageAndSelection)
{
    setTable({{"A"}, {"1"}, {"2"}, {"3"}});
    editor()->setCurrentPage(1);
    settle();
    addElement(QStringLiteral("text"), QStringLiteral("A"));
    addElement(QStringLiteral("text"), QStringLiteral("A"), QPointF(300, 200));
    editor()->setCurrentPage(0);
    settle();
    // Data rows count from 0 without the header, so row 2 is the one holding "3". The editor was
    // put back on page 0 first, so the page change is visible too.
    onPage(QStringLiteral("highlightElementAndRow(2, 1, 1)"));
    EXPECT_EQ(editor()->currentRow(), 2);
    EXPECT_EQ(editor()->currentPage(), 1);
    // value() gives null for a missing index, so a lost element fails the comparison and does not
    // read past the list.
    EXPECT_EQ(editor()->selectedElementRaw(), elements(1).value(1));
    EXPECT_EQ(onObject(QStringLiteral("dataGrid"), QStringLiteral("currentRow")).toInt(), 2);
}

TEST_F(EditorPage, EachMenuSignalReachesItsFunction)
{
    setTable({{"A"}, {"1"}});
    struct Case
    {
        const char* signal;
        UiScript::eKind kind;
        const char* title;
    };
    const Case cases[] = {
        {"menuFileImportData", UiScript::eKind::openFile, "Import Data"},
        {"menuFileGeneratePDF", UiScript::eKind::saveFile, "Select Output PDF File"},
        {"menuFileReplacePDF", UiScript::eKind::openFile, "Select New PDF File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        const int before = script().requests().size();
        // Each dialog is cancelled, so no file is read or written and the next case starts from
        // the same state.
        script().cancel();
        QMetaObject::invokeMethod(&app(), c.signal);
        settle();
        // Invoking by name fails quietly when nothing answers, so the count is what shows that the
        // signal arrived. It also has to hold before last() may be used.
        ASSERT_EQ(script().requests().size(), before + 1);
        EXPECT_EQ(script().requests().last().kind, c.kind);
        EXPECT_EQ(script().requests().last().title, QString::fromLatin1(c.title));
    }

    QMetaObject::invokeMethod(&app(), "menuFileUseCounter");
    ASSERT_TRUE(has(QStringLiteral("counterPopup")));
    closePopups();

    // Editing: copy, paste, cut and delete act on the selection.
    addElement(QStringLiteral("text"), QStringLiteral("A"));
    QMetaObject::invokeMethod(&app(), "menuEditCopy");
    QMetaObject::invokeMethod(&app(), "menuEditPaste");
    settle();
    EXPECT_EQ(elements().size(), 2);
    QMetaObject::invokeMethod(&app(), "menuEditDelete");
    settle();
    EXPECT_EQ(elements().size(), 1);
    // Deleting removed one of the two elements, so the remaining one is selected explicitly before
    // the cut.
    editor()->selectByIndex(0);
    QMetaObject::invokeMethod(&app(), "menuEditCut");
    settle();
    EXPECT_TRUE(elements().isEmpty());

    // Zooming.
    const double fitted = editor()->zoom();
    QMetaObject::invokeMethod(&app(), "menuViewZoomIn");
    settle();
    EXPECT_GT(editor()->zoom(), fitted);
    QMetaObject::invokeMethod(&app(), "menuViewZoomOut");
    // One step in and two steps out end one step below the fitted zoom; a single step out would
    // only undo the step in.
    QMetaObject::invokeMethod(&app(), "menuViewZoomOut");
    settle();
    EXPECT_LT(editor()->zoom(), fitted);
    QMetaObject::invokeMethod(&app(), "menuViewZoomFit");
    settle();
    EXPECT_NEAR(editor()->zoom(), fitted, 1e-9);
    QMetaObject::invokeMethod(&app(), "menuViewZoom100");
    settle();
    EXPECT_NE(editor()->zoom(), fitted);
}

TEST_F(EditorPage, EmptyTableShowsTheLoadButtonsAndAFilledOneTheGrid)
{
    // The fixture loads a PDF but no table, so the empty state is what a test sees first.
    EXPECT_TRUE(has(QStringLiteral("emptyImportData")));
    EXPECT_TRUE(gone(QStringLiteral("dataGrid")));
    setTable({{"A"}, {"1"}});
    EXPECT_TRUE(gone(QStringLiteral("emptyImportData")));
    EXPECT_TRUE(has(QStringLiteral("dataGrid")));
    screenshot(QStringLiteral("editor-page"));
}

TEST_F(EditorPage, AnotherProjectIsShownFittedOnTheSamePage)
{
    QQuickItem* before = page();
    const double fitted = editor()->zoom();
    // Zooming in first makes the later check meaningful: without it, a page that never refits
    // would still have the fitted zoom.
    editor()->zoomTo(QStringLiteral("in"));
    editor()->zoomTo(QStringLiteral("in"));
    ASSERT_GT(editor()->zoom(), fitted);
    ASSERT_TRUE(app().loadFile(pdf(QStringLiteral("Other.pdf"), 1)));
    // The new page is fitted some time after loadFile() returns, so the zoom is polled and not
    // read once.
    ASSERT_TRUE(waitFor([&] { return std::abs(editor()->zoom() - fitted) < 1e-9; }, "the page fitted"));
    // The same page item stays in place and only its model changes, so pointers to the page
    // survive a project change, while pointers into the old model must not be kept.
    EXPECT_EQ(page(), before);
    EXPECT_EQ(editor()->model(), model());
    // Other.pdf has a single page, so the thumbnail with index 1 must disappear.
    EXPECT_TRUE(gone(QStringLiteral("pageThumbnail1")));
}

TEST_F(EditorPage, PreflightAndClonePopupsAreAskedForWithoutScriptErrors)
{
    setTable({{"A"}, {"1"}});
    addElement(QStringLiteral("text"), QStringLiteral("A"));
    // The calls are checks in themselves, because onPage() turns a script error into a test
    // failure.
    onPage(QStringLiteral("preflight()"));
    onPage(QStringLiteral("cloneSelectedElement()"));
    closePopups();
    EXPECT_FALSE(evaluate(QStringLiteral("popupBusy")).toBool());
    // Closing the clone popup without confirming it must not create copies.
    EXPECT_EQ(elements().size(), 1);
}
