/*
 * Checks the import popup and the data grid that shows the imported table. The import tests write
 * a CSV file or build a workbook, run the page's import with a scripted file dialog, and change
 * options in the popup, which rebuild its preview while the document's table stays as it was. Only
 * the import button or Return replaces the table, as a single undo step. The grid tests fill the
 * table directly and look at which columns are built and how keys and clicks move the current row
 * shared with the editor.
 */
#include "PageFixture.h"

#include "app/data/support/XlsxBuilder.h"
#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlWidget.h"
#include "app/model/StringTable.h"
#include "app/runtime/AppController.h"
#include "support/TestSupport.h"

#include <QQuickItem>
#include <QTest>
#include <QUndoStack>

using pagetest::PageTest;
using testsupport::XlsxBuilder;

namespace {

class ImportPopup : public PageTest
{
protected:
    // Imports `file` through the page with a scripted file dialog; the popup, or null.
    QObject* import(const QString& file)
    {
        // The path has to be queued before importData() runs, since the file dialog is asked for
        // inside that call.
        script().choosePath(file);
        onPage(QStringLiteral("importData()"));
        QObject* shown = object(QStringLiteral("importPopup"));
        settle();
        return shown;
    }

    // Reads the grid inside the popup, not the page's own grid, which keeps showing the document's
    // table until the import is confirmed.
    int previewColumns() { return onObject(QStringLiteral("importGrid"), QStringLiteral("columnCount")).toInt(); }
    bool importEnabled() { return item(QStringLiteral("importButton"))->isEnabled(); }
    // The message boxes asked for so far.
    QList<UiScript::sRequest> messages()
    {
        // File dialogs are recorded in the same list, so they are filtered out here. Callers
        // compare the size before and after an action to find new messages.
        QList<UiScript::sRequest> out;
        for (const auto& request : script().requests()) {
            if (request.kind == UiScript::eKind::messageBox)
                out << request;
        }
        return out;
    }
};

// The text is stored inside the cell itself, so the workbook needs no shared string table. Nothing
// is escaped, so values must not contain characters special to XML.
QString cell(const char* ref, const char* value)
{
    return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(QLatin1String(ref), QLatin1String(value));
}

// The index counts from 1 and has to agree with the references of the cells: row 2 holds A2, B2
// and so on.
QString row(int index, const QStringList& cells)
{
    return QStringLiteral("<row r=\"%1\">%2</row>").arg(index).arg(cells.join(QString()));
}

} // namespace

TEST_F(ImportPopup, DelimiterRebuildsThePreviewAndImportIsOneUndoStep)
{
    setTable({{"Old"}, {"x"}});
    QObject* shown = import(write(QStringLiteral("semi.csv"), "a;b\n1;2\n"));
    ASSERT_NE(shown, nullptr);
    // The preview starts with another delimiter than the semicolon, so "a;b" is read as one
    // column. Entry 1 of the delimiter list then splits it into two.
    EXPECT_EQ(previewColumns(), 1);
    EXPECT_TRUE(importEnabled());

    onObject(QStringLiteral("delimiter"), QStringLiteral("activated(1)"));
    EXPECT_EQ(previewColumns(), 2);
    EXPECT_TRUE(importEnabled());
    EXPECT_EQ(tableRows(), (QList<QStringList>{{"Old"}, {"x"}})) << "nothing imported yet";

    // Taken after the preview was rebuilt, so the difference of one belongs to the import alone.
    const int before = undoCount();
    click(item(QStringLiteral("importButton")));
    ASSERT_TRUE(gone(QStringLiteral("importPopup")));
    EXPECT_EQ(tableRows(), (QList<QStringList>{{"a", "b"}, {"1", "2"}}));
    EXPECT_EQ(undoCount(), before + 1);
    // A single undo has to bring back both the old header and the old rows.
    appUndoStack()->undo();
    settle();
    EXPECT_EQ(tableRows(), (QList<QStringList>{{"Old"}, {"x"}}));
}

TEST_F(ImportPopup, AHeaderOnlyFileShowsTheNoDataLabelWithImportOff)
{
    // A header gives the preview columns but no data rows, and without rows there is nothing to
    // import.
    ASSERT_NE(import(write(QStringLiteral("header.csv"), "a,b\n")), nullptr);
    EXPECT_TRUE(item(QStringLiteral("importNoData"))->isVisible());
    EXPECT_FALSE(importEnabled());
    click(item(QStringLiteral("importCancelButton")));
    ASSERT_TRUE(gone(QStringLiteral("importPopup")));
    EXPECT_EQ(model()->table()->count(), 0);
}

TEST_F(ImportPopup, ListsTheImportersIssues)
{
    // Three columns are set by the header. The first data row has one item and is padded, the
    // second has four and is cut, and the extra line break at the end makes one empty line. Row
    // numbers in the messages leave out the header.
    ASSERT_NE(import(write(QStringLiteral("short.csv"), "a,b,c\n1\n1,2,3,4\n\n")), nullptr);
    QQuickItem* issues = item(QStringLiteral("importIssues"));
    ASSERT_NE(issues, nullptr);
    EXPECT_TRUE(issues->isVisible());
    const QStringList listed = onObject(QStringLiteral("importPopup"), QStringLiteral("issues")).toStringList();
    EXPECT_GE(listed.size(), 1);
    const QStringList expected{
        QStringLiteral("1 empty line(s) removed from the end of the table."),
        QStringLiteral("Row 1 is 1 item(s) long, must be 3, extra empty cells has been added."),
        QStringLiteral("Row 2 is 4 item(s) long, must be 3, exceeding items have been removed.")};
    // The order counts as well: the removed empty lines are reported before the rows.
    EXPECT_EQ(listed, expected);
    QStringList shown;
    // The list property alone does not prove that the issues are drawn, so the visible children
    // are searched too. Children without a text property only add an empty string.
    for (QQuickItem* child : issues->childItems())
        if (child->isVisible())
            shown << child->property("text").toString();
    for (const QString& issue : expected)
        EXPECT_TRUE(shown.contains(issue)) << issue.toStdString() << " is not on the popup";
    screenshot(QStringLiteral("import-popup"));
}

TEST_F(ImportPopup, ExcelSkipFieldsRebuildThePreview)
{
    // The sheet has a title line above the real header. Unskipped, "title" is the header over two
    // rows; skipping one row makes "Name" the header over one row; skipping one column as well
    // leaves only "Code".
    const QString book = XlsxBuilder()
                             .sheet(QStringLiteral("S"), row(1, {cell("A1", "title"), cell("B1", "")}) +
                                                             row(2, {cell("A2", "Name"), cell("B2", "Code")}) +
                                                             row(3, {cell("A3", "Ada"), cell("B3", "7")}))
                             .save(folder.path(), QStringLiteral("book.xlsx"));
    ASSERT_NE(import(book), nullptr);
    EXPECT_EQ(onObject(QStringLiteral("importPopup"), QStringLiteral("table.columns.stringAt(0)")).toString(),
              QStringLiteral("title"));
    EXPECT_EQ(onObject(QStringLiteral("importPopup"), QStringLiteral("table.count")).toInt(), 2);

    // The named item is a wrapper around the editable field, which is its child called "input" and
    // the one that can take the keys.
    QQuickItem* rows = item(QStringLiteral("skipRows"))->findChild<QQuickItem*>(QStringLiteral("input"));
    typeInto(rows, QStringLiteral("1"));
    EXPECT_EQ(onObject(QStringLiteral("importPopup"), QStringLiteral("table.columns.stringAt(0)")).toString(),
              QStringLiteral("Name"));
    EXPECT_EQ(onObject(QStringLiteral("importPopup"), QStringLiteral("table.count")).toInt(), 1);

    QQuickItem* columns = item(QStringLiteral("skipColumns"))->findChild<QQuickItem*>(QStringLiteral("input"));
    typeInto(columns, QStringLiteral("1"));
    EXPECT_EQ(onObject(QStringLiteral("importPopup"), QStringLiteral("table.columns.stringAt(0)")).toString(),
              QStringLiteral("Code"));
    EXPECT_EQ(previewColumns(), 1);
}

TEST_F(ImportPopup, ImportDataMatchesExtensionsInAnyCaseAndReportsWhatItCannotOpen)
{
    // The dialog offers every extension first, then one filter per importer's extension.
    script().cancel();
    onPage(QStringLiteral("importData()"));
    ASSERT_FALSE(script().requests().isEmpty());
    EXPECT_EQ(script().requests().last().title, QStringLiteral("Import Data"));
    EXPECT_EQ(script().requests().last().filters,
              (QStringList{"All Supported Formats (*.csv *.xlsx)", "CSV files (*.csv)", "Excel files (*.xlsx)"}));

    // The upper case extension must find the CSV importer just as the lower case one does, with no
    // message box on the way.
    ASSERT_NE(import(write(QStringLiteral("DATA.CSV"), "a\n1\n")), nullptr);
    closePopups();
    EXPECT_TRUE(messages().isEmpty());

    struct Case
    {
        const char* name;
        QString file;
        QString text;
    };
    const QString text = write(QStringLiteral("data.txt"), "a\n1\n");
    // The two cases fail at different points: the .txt file has valid content but no importer for
    // its extension, while the .xlsx has an importer but was never written to disk.
    const Case cases[] = {
        {"unknown extension", text,
         QStringLiteral("Unable to find importer for extension 'txt', path: %1").arg(text)},
        {"unreadable file", path(QStringLiteral("missing.xlsx")),
         QStringLiteral("Cannot parse the input file, make sure the data format is correct")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = messages().size();
        script().choosePath(c.file);
        // Two answers are queued for one call: the path for the file dialog and button 0 for the
        // message box that follows it.
        script().chooseButton(0);
        onPage(QStringLiteral("importData()"));
        ASSERT_EQ(messages().size(), before + 1);
        EXPECT_EQ(messages().last().title, QStringLiteral("Error Importing Data"));
        EXPECT_EQ(messages().last().text, c.text);
        EXPECT_FALSE(present(QStringLiteral("importPopup")));
    }
}

namespace {

// Adds nothing to the base; it only gives the grid tests a group name of their own.
class DataGrid : public PageTest
{
};

} // namespace

TEST_F(DataGrid, BuildsOnlyTheVisibleCellsOfAWideTable)
{
    QStringList header;
    QStringList values;
    for (int i = 0; i < 16384; ++i) {
        header << QStringLiteral("C%1").arg(i);
        values << QString::number(i);
    }
    setTable({header, values, values});
    QObject* grid = object(QStringLiteral("dataGrid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->property("columnCount").toInt(), 16384);
    const int shown = grid->property("shownColumns").toInt();
    EXPECT_GT(shown, 0);
    // The limit is far below the column count, so a grid that built a cell for each column would
    // fail here.
    EXPECT_LE(shown, 10);

    // Scrolled far to the right, the cells there are made.
    QObject* list = object(QStringLiteral("dataGridList"));
    // Columns are 150 wide, so an offset of 150 * 10000 = 1500000 puts column 10000 at the left
    // edge.
    list->setProperty("contentX", 150.0 * 10000);
    settle();
    EXPECT_EQ(grid->property("firstColumn").toInt(), 10000);
    EXPECT_EQ(onObject(QStringLiteral("dataGrid"), QStringLiteral("columnName(firstColumn)")).toString(),
              QStringLiteral("C10000"));
}

TEST_F(DataGrid, UpAndDownMoveTheCurrentRowThatTheEditorShows)
{
    setTable({{"A"}, {"1"}, {"2"}, {"3"}});
    QObject* list = object(QStringLiteral("dataGridList"));
    // The list must have the focus, or the arrow keys would go to another item. From row 0, two
    // steps down give row 2 and one step up gives row 1.
    qobject_cast<QQuickItem*>(list)->forceActiveFocus();
    QTest::keyClick(window()->qmlWidget(), Qt::Key_Down);
    QTest::keyClick(window()->qmlWidget(), Qt::Key_Down);
    settle();
    EXPECT_EQ(editor()->currentRow(), 2);
    QTest::keyClick(window()->qmlWidget(), Qt::Key_Up);
    settle();
    EXPECT_EQ(editor()->currentRow(), 1);
}

// A click on a row hands the keys to the grid: Down then steps from the clicked row.
TEST_F(DataGrid, AClickOnARowGivesTheGridTheKeys)
{
    setTable({{"A"}, {"1"}, {"2"}, {"3"}});
    QQuickItem* list = item(QStringLiteral("dataGridList"));
    ASSERT_NE(list, nullptr);
    // Something else holds the keys first: the page's own editor.
    page()->forceActiveFocus();
    ASSERT_FALSE(list->hasActiveFocus());
    // The second row (after the header of 24, rows of 24).
    const QPoint row = list->mapToScene(QPointF(40, 24 + 24 + 12)).toPoint();
    QTest::mouseClick(window()->qmlWidget(), Qt::LeftButton, Qt::NoModifier, row);
    ASSERT_TRUE(testsupport::waitUntil([this] { return editor()->currentRow() == 1; }, 2000))
        << "awaited: the clicked row current";
    // The focus may sit on the list itself or on an item inside it; in both cases the list gets
    // the keys.
    EXPECT_TRUE(list->hasActiveFocus() || (list->window() && list->window()->activeFocusItem()
                                           && list->isAncestorOf(list->window()->activeFocusItem())));
    QTest::keyClick(window()->qmlWidget(), Qt::Key_Down);
    EXPECT_TRUE(testsupport::waitUntil([this] { return editor()->currentRow() == 2; }, 2000))
        << "awaited: Down steps to the next row";
}

// The popup takes the keys as it opens: Return imports, Escape cancels.
TEST_F(ImportPopup, ReturnImportsAndEscapeCancels)
{
    const QString csv = write(QStringLiteral("keys.csv"), "Name\nZoe\nBob\n");
    // Escape runs first and must leave the undo count alone; Return then imports the same file and
    // adds one step.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Return");
        QObject* shown = import(csv);
        ASSERT_NE(shown, nullptr);
        const int before = undoCount();
        QTest::keyClick(window()->qmlWidget(), escape ? Qt::Key_Escape : Qt::Key_Return);
        EXPECT_TRUE(gone(QStringLiteral("importPopup")));
        EXPECT_EQ(undoCount(), escape ? before : before + 1);
    }
    // The header and two data rows, left by the Return pass.
    EXPECT_EQ(tableRows().size(), 3);
}
