/*
 * Drives the program's main window through one long session, then reads the PDFs that session
 * wrote. Free functions make the input files and compare project maps; the fixture turns page
 * points into clicks and drops and reads popups and the model back. The steps build on each other:
 * elements are addressed by the order in which they were added, and the closing checks use files
 * and rectangles from earlier steps. An answer to a dialog has to be queued in the script before
 * the action that opens it.
 */
#include "OutputChecks.h"
#include "ProgramFixture.h"

#include "UserInterface/MainMenu.h"
#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlWidget.h"
#include "app/Services.h"
#include "app/editor/Item.h"
#include "app/generation/PageElementsSnapshot.h"
#include "app/model/DocumentModel.h"
#include "app/model/GraphicsElement.h"
#include "app/model/PageTemplate.h"
#include "app/model/SCDocument.h"
#include "app/model/StringTable.h"
#include "app/runtime/AppController.h"
#include "support/TestSupport.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFont>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QTest>
#include <QUndoStack>
#include <QUrl>
#include <QWindow>

using declarative::QMLController;
using shelltest::WindowTest;

namespace {

// The artwork's page, in points.
constexpr double pageWidth = 400;
constexpr double pageHeight = 250;
// Where the user puts the three elements, in page points: apart, so each one's ink is its own.
const QPointF namePoint(70, 40);
const QPointF codePoint(250, 50);
const QPointF photoPoint(90, 150);
// Two pixels per point, so the 400 x 250 point page is rendered as 800 x 500 pixels.
constexpr int inkDpi = 144;

// In row order: page n of the direct output must carry codes[n - 1]. The CSV text in the test
// spells the same values out, so both have to change together.
const QStringList codes{QStringLiteral("ABC-001"), QStringLiteral("ABC-002"), QStringLiteral("ABC-003")};

// Draws a one-page PDF in a temporary folder and returns its bytes. The folder goes away with the
// function, so the caller writes the bytes to a lasting place before the program opens them.
QByteArray artworkPdf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("artwork.pdf"));
    {
        // Writer and painter live in a scope of their own: their destructors, painter first,
        // finish the file, and it has to be complete before it is read back below.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QSizeF(pageWidth, pageHeight), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dots per inch one painter unit is one point, so the coordinates below are page
        // points.
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.setPen(QPen(QColor(40, 90, 160), 2));
        painter.drawRect(QRectF(4, 4, pageWidth - 8, pageHeight - 8));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(24);
        painter.setFont(font);
        // Live text of the artwork. The output check looks for this word on each page, while the
        // texts of the placed elements must not be found as text.
        painter.drawText(QRectF(220, 200, 170, 40), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("ARTWORK"));
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Where two model maps differ, as "key.key: a | b" lines. Values of the model's own types
// (colours, lengths) are compared as the project file writes them.
QStringList differences(const QVariant& a, const QVariant& b, const QString& at = QString())
{
    // Equal values add no line, so an empty list means that nothing differs.
    if (a == b)
        return {};
    // Ids from QMetaType::User up are registered types, which QVariant may be unable to compare by
    // value. Equal text then counts as equal, unless it is empty, since a type without a useful
    // text form would otherwise hide a real difference.
    if (a.userType() == b.userType() && a.userType() >= QMetaType::User && a.canConvert<QString>()
        && a.toString() == b.toString() && !a.toString().isEmpty())
        return {};
    if (a.type() == QVariant::Map && b.type() == QVariant::Map) {
        QStringList out;
        const QVariantMap ma = a.toMap();
        const QVariantMap mb = b.toMap();
        // The union of both key sets. A key that only one map has is compared with an invalid
        // QVariant and so gets reported too.
        QSet<QString> keys;
        for (auto it = ma.begin(); it != ma.end(); ++it)
            keys << it.key();
        for (auto it = mb.begin(); it != mb.end(); ++it)
            keys << it.key();
        // The path grows on the way down: a list under key "a" whose second entry differs gives a
        // line starting ".a[1]: ".
        for (const QString& key : keys)
            out << differences(ma.value(key), mb.value(key), at + QLatin1Char('.') + key);
        return out;
    }
    // Lists of different length are not paired entry by entry; they fall through to the last line
    // and give one line for the whole list.
    if (a.type() == QVariant::List && b.type() == QVariant::List && a.toList().size() == b.toList().size()) {
        QStringList out;
        for (int i = 0; i < a.toList().size(); ++i)
            out << differences(a.toList()[i], b.toList()[i], at + QStringLiteral("[%1]").arg(i));
        return out;
    }
    // Each side is cut to 80 characters to keep a failure message readable.
    return {at + QStringLiteral(": ") + a.toString().left(80) + QStringLiteral(" | ") + b.toString().left(80)};
}

// A 96 x 72 pixel picture with a darker block on a plain ground. Each colour gives different
// bytes, so the three photos can be told apart in the output by their digests.
QByteArray photoJpeg(const QColor& colour)
{
    QImage image(96, 72, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(QRect(16, 12, 40, 30), colour.darker(180));
    painter.end();
    // 72 dpi: one pixel per point on the page.
    image.setDotsPerMeterX(2835);
    // 72 / 0.0254 = 2834.6 dots per metre, rounded up; both directions need the same value to keep
    // the pixels square.
    image.setDotsPerMeterY(2835);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// The user's road through the program's window: a project from an artwork, data imported,
// elements placed by drag, menu and panel, preflight, generation directly and N-up, save and
// reopen, a failing output path and a drop during a run. Answers to dialogs come from a script.
class UserScenario : public WindowTest
{
protected:
    // The program is started and its window set up before the base class's SetUp. The fixed size
    // gives clicks, drops and screenshots the same window on each run.
    void SetUp() override
    {
        shelltest::startProgram();
        // As the executable starts its graphical run.
        setupAndShowMainWindow(appMainWindow());
        WindowTest::SetUp();
        window()->resize(1280, 860);
        settle();
    }

    // The generation hook is static and would outlive this test, so it is cleared first. A failed
    // ASSERT can leave popups open; they are closed one at a time, as another may be up after the
    // first, with four rounds at most so that a stuck popup cannot hang the teardown.
    void TearDown() override
    {
        QMLController::setGenerationRun({});
        for (int i = 0; i < 4 && !popupsIdle(); ++i) {
            // The panel can be gone by the time this runs, hence the test for it inside the
            // expression.
            evaluate(QStringLiteral("popup.panel ? popup.panel.close() : undefined"));
            waitForPopupsIdle();
        }
        WindowTest::TearDown();
    }

    void shot(const QString& name) { screenshot(QStringLiteral("scenario-") + name); }

    // The page's editor, without waiting for it.
    app::editor::Item* editor() const { return qobject_cast<app::editor::Item*>(findNow(QStringLiteral("editor"))); }
    ::testing::AssertionResult editorReady()
    {
        // The editor is looked up anew on each poll, because it may not exist yet when the wait
        // begins.
        return waitFor([this] { return editor() && editor()->ready(); }, "the page's editor ready");
    }
    // After a menu command that asks for a file: done once the answer is taken.
    ::testing::AssertionResult answered()
    {
        return waitFor([this] { return script().pendingAnswers() == 0; }, "the scripted answers taken");
    }
    // Fetched from the controller on each call: closing and reopening the project changes the
    // document, and a pointer kept across that would show the old one.
    std::shared_ptr<app::model::DocumentModel> model() const
    {
        return AppController::instance().document()->documentModel();
    }
    // The items of the first page template in the template's own order. The test relies on new
    // elements coming last: 0 is the name, 1 the code, 2 the photo. If the first entry is no
    // PageTemplate the list is empty, and an item of another type becomes a null entry.
    QList<app::model::GraphicsElement*> elements() const
    {
        QList<app::model::GraphicsElement*> out;
        auto templ = std::dynamic_pointer_cast<app::model::PageTemplate>(model()->pageTemplates()->at(0));
        for (QObject* item : templ ? templ->get_itemsRaw() : QList<QObject*>())
            out << qobject_cast<app::model::GraphicsElement*>(item);
        return out;
    }
    int undoCount() const { return appUndoStack()->count(); }

    // Evaluates QML code with the target as scope object, so a bare name such as currentIndex
    // means the target's property. A missing target or a script error is recorded as a failure but
    // does not end the test. The result is taken before settle(), which then lets the effects of
    // the code play out.
    QVariant onObject(QObject* target, const QString& code)
    {
        if (!target) {
            ADD_FAILURE() << "no object for " << code.toStdString();
            return {};
        }
        QQmlExpression expression(qmlContext(target), target, code);
        const QVariant result = expression.evaluate();
        if (expression.hasError())
            ADD_FAILURE() << expression.error().toString().toStdString();
        settle();
        return result;
    }

    // A page point as a point of the window's scene.
    QPoint scenePoint(const QPointF& pagePoint) const
    {
        // The view transform leads from page points to the editor's coordinates, mapToScene from
        // there to the window. The result holds for the present view only, so it is computed right
        // before its use. Rounding to whole pixels shifts the point slightly, which the placement
        // checks allow for with 1 point.
        return editor()->mapToScene(editor()->viewTransform().map(pagePoint)).toPoint();
    }

    // The problems a preflight popup shows, as "row/page/column/problem".
    QStringList shownProblems()
    {
        QStringList out;
        QObject* popup = findNow(QStringLiteral("preflightPopup"));
        // Without a popup or a model the result is empty, just as with no problems, so callers
        // assert first that the popup is there.
        auto* list = popup ? qobject_cast<QAbstractItemModel*>(popup->property("problems").value<QObject*>()) : nullptr;
        if (!list)
            return out;
        const auto roles = list->roleNames();
        // A reverse lookup from role name to role number, as the model's roles are known here by
        // name only; -1 stands for a name the model lacks.
        const auto role = [&](const char* name) { return roles.key(name, -1); };
        for (int i = 0; i < list->rowCount(); ++i) {
            const QModelIndex index = list->index(i, 0);
            // Row and page count from zero: a problem in the third row on the first page reads
            // "2/0/Photo/..." for the Photo column.
            out << QStringLiteral("%1/%2/%3/%4")
                       .arg(list->data(index, role("row")).toInt())
                       .arg(list->data(index, role("page")).toInt())
                       .arg(list->data(index, role("column")).toString())
                       .arg(list->data(index, role("problem")).toString());
        }
        return out;
    }

    // Plays a drag in the order Qt delivers it: enter, move, drop. The events go straight to the
    // widget and are handled before sendEvent returns, so a menu opened by the drop needs its
    // answer queued beforehand. The result is true only if both the move and the drop were
    // accepted; the events hold a mere pointer to the data.
    bool dropOnWindow(QMimeData& data, const QPoint& at)
    {
        QWidget* target = window()->qmlWidget();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        return move.isAccepted() && dropped.isAccepted();
    }

    // Generate PDF from the toolbar up to the options popup, answering the file dialog.
    void openGenerationOptions(const QString& output)
    {
        script().choosePath(output);
        click(item(QStringLiteral("toolbarGeneratePdf")));
        // An ASSERT leaves this helper only, not the test, which is why callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE. The same goes for generate().
        ASSERT_TRUE(has(QStringLiteral("generationOptionsPopup")));
    }

    // Runs the generation the options popup is ready for and waits for its end.
    void generate()
    {
        click(item(QStringLiteral("generateButton")));
        ASSERT_TRUE(waitForPopupsIdle(120000)) << "the run does not end";
        settle();
    }

    // Counts in the script's whole list of requests, not since the last step, so an expected 1
    // also says that no earlier recorded request had this title.
    int messagesTitled(const QString& title)
    {
        int count = 0;
        for (const auto& request : script().requests())
            count += request.kind == UiScript::eKind::messageBox && request.title == title ? 1 : 0;
        return count;
    }

    // A record of the editor's evaluation for row 0, in page points.
    QRectF pageRect(int record)
    {
        const auto& snapshot = editor()->snapshot();
        // A record past the end gives an empty rectangle instead of an invalid access; the test
        // asserts that the text's rectangle is not empty.
        if (record >= snapshot.size())
            return {};
        // The content rectangle is in the element's own coordinates; the transform places it on
        // the page, and mapRect gives its bounds along the page axes.
        return app::editor::elementOffsetTransform(snapshot[record]).mapRect(snapshot[record].content);
    }
};

} // namespace

// ASSERT guards what the following steps stand on, such as an element or a popup; EXPECT checks a
// result the session can go on without.
TEST_F(UserScenario, TheUsersRoadFromArtworkToPrintReadyPdf)
{
    // The user's files.
    const QString artwork = write(QStringLiteral("artwork.pdf"), artworkPdf());
    const QString photos = path(QStringLiteral("photos"));
    ASSERT_TRUE(QDir().mkpath(photos));
    // The exact bytes are kept, because the output has to contain these JPEG files unchanged.
    const QList<QByteArray> jpegs{photoJpeg(QColor(220, 60, 40)), photoJpeg(QColor(40, 160, 60)),
                                  photoJpeg(QColor(50, 70, 200))};
    const QStringList photoNames{QStringLiteral("zoe.jpg"), QStringLiteral("bob.jpg"), QStringLiteral("cy.jpg")};
    for (int i = 0; i < 3; ++i)
        testsupport::writeFileIn(photos, photoNames[i], jpegs[i]);
    // The name with the diaeresis takes two bytes for one letter in UTF-8 and so checks the
    // decoding of the import. The Photo column holds bare file names; their folder is chosen later
    // in the panel.
    const QString csv = write(QStringLiteral("data.csv"),
                              QStringLiteral("Name,Code,Photo\nZo\u00eb,ABC-001,zoe.jpg\nBob,ABC-002,bob.jpg\n"
                                             "Cy,ABC-003,cy.jpg\n").toUtf8());

    // Welcome.
    ASSERT_TRUE(has(QStringLiteral("welcomePage")));
    EXPECT_EQ(window()->windowHandle()->title(), QStringLiteral("Stubcraft"));
    shot(QStringLiteral("01-welcome"));

    // New project from the artwork.
    script().choosePath(artwork);
    // Emits the controller's signal directly, without a click in the menu, so the path must
    // already be queued.
    app().menuFileNewProject();
    ASSERT_TRUE(editorReady());
    settle();
    // No project file exists yet, so the title comes from the artwork's file name.
    EXPECT_EQ(window()->windowHandle()->title(), QStringLiteral("artwork \u2014 Stubcraft"));
    shot(QStringLiteral("02-new-project"));

    // Import: the menu bar is off while the popup is up.
    script().choosePath(csv);
    app().menuFileImportData();
    ASSERT_TRUE(has(QStringLiteral("importPopup")));
    EXPECT_FALSE(window()->menu()->enabled()) << "menu bar while a popup is shown";
    shot(QStringLiteral("03-import"));
    click(item(QStringLiteral("importButton")));
    ASSERT_TRUE(waitForPopupsIdle(30000));
    settle();
    EXPECT_TRUE(window()->menu()->enabled());
    // Four lines in the CSV give three rows: the first line names the columns.
    ASSERT_EQ(model()->table()->count(), 3);
    EXPECT_EQ(model()->table()->row(0)->strings(), (QStringList{QStringLiteral("Zo\u00eb"), codes[0], photoNames[0]}));
    ASSERT_TRUE(has(QStringLiteral("dataGrid")));
    shot(QStringLiteral("04-imported"));

    // Name as text, dropped from the grid.
    int before = undoCount();
    {
        QMimeData column;
        // The drag carries the column's name alone; the kind of element is decided in the menu
        // that the drop opens.
        column.setData(QStringLiteral("stubcraft/column"), "Name");
        script().chooseMenuItem(QStringLiteral("Add as Text Element"));
        EXPECT_TRUE(dropOnWindow(column, scenePoint(namePoint)));
        settle();
    }
    ASSERT_EQ(elements().size(), 1);
    EXPECT_EQ(elements()[0]->typeName(), QStringLiteral("app::model::TextElement"));
    EXPECT_EQ(elements()[0]->column(), QStringLiteral("Name"));
    // An addition has to be exactly one undo step, so that a single Undo takes it back.
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_NEAR(double(elements()[0]->position()->x().toPoints()), namePoint.x(), 1.0);
    EXPECT_NEAR(double(elements()[0]->position()->y().toPoints()), namePoint.y(), 1.0);
    shot(QStringLiteral("05-name-dropped"));

    // Code as barcode, from the context menu of empty page space.
    before = undoCount();
    script().chooseMenuItem(QStringLiteral("Add 'Code'/as Barcode Element"));
    QTest::mouseClick(window()->qmlWidget(), Qt::RightButton, Qt::NoModifier, scenePoint(codePoint));
    settle();
    ASSERT_EQ(elements().size(), 2);
    EXPECT_EQ(elements()[1]->typeName(), QStringLiteral("app::model::BarcodeElement"));
    EXPECT_EQ(elements()[1]->column(), QStringLiteral("Code"));
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_NEAR(double(elements()[1]->position()->x().toPoints()), codePoint.x(), 1.0);
    EXPECT_NEAR(double(elements()[1]->position()->y().toPoints()), codePoint.y(), 1.0);
    {
        // The editor shows the symbol's bars, not only its frame.
        editor()->setSelectedElement(nullptr);
        settle();
        const QImage frame = window()->qmlWidget()->grabFramebuffer();
        // The element's page rectangle in whole window pixels, drawn in by 2 on each side to leave
        // out a frame line along the edge. Scene points serve directly as pixels of the grabbed
        // frame, which assumes a device pixel ratio of 1.
        const QRect onScreen = QRectF(scenePoint(pageRect(1).topLeft()), scenePoint(pageRect(1).bottomRight()))
                                   .toAlignedRect()
                                   .adjusted(2, 2, -2, -2);
        int dark = 0;
        for (int y = onScreen.top(); y <= onScreen.bottom(); ++y) {
            for (int x = onScreen.left(); x <= onScreen.right(); ++x)
                dark += qGray(frame.pixel(x, y)) < 80 ? 1 : 0;
        }
        // More than a fifth of the area must be darker than grey level 80. For 100 x 50 pixels
        // that means over 1000 dark ones, while a one-pixel frame would bring about 300.
        EXPECT_GT(dark, onScreen.width() * onScreen.height() / 5) << "no bars drawn in the editor";
        editor()->setSelectedElement(elements()[1]);
        settle();
    }
    shot(QStringLiteral("06-code-added"));

    // Photo as image, its folder chosen through the panel.
    before = undoCount();
    script().chooseMenuItem(QStringLiteral("Add 'Photo'/as Image Element"));
    QTest::mouseClick(window()->qmlWidget(), Qt::RightButton, Qt::NoModifier, scenePoint(photoPoint));
    settle();
    ASSERT_EQ(elements().size(), 3);
    auto* image = elements()[2];
    EXPECT_EQ(image->typeName(), QStringLiteral("app::model::ImageElement"));
    EXPECT_EQ(image->column(), QStringLiteral("Photo"));
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_NEAR(double(image->position()->x().toPoints()), photoPoint.x(), 1.0);
    EXPECT_NEAR(double(image->position()->y().toPoints()), photoPoint.y(), 1.0);
    // The panel follows the selection, so the image has to be the selected element before its
    // folder button is looked for.
    ASSERT_EQ(editor()->selectedElementRaw(), image);
    ASSERT_TRUE(has(QStringLiteral("chooseFolder")));
    script().choosePath(photos);
    click(item(QStringLiteral("chooseFolder")));
    EXPECT_EQ(image->property("folder").toString(), photos);
    shot(QStringLiteral("07-photo-folder"));

    // Preflight: a new text has an installed font, so nothing is substituted.
    click(item(QStringLiteral("toolbarPreflight")));
    ASSERT_TRUE(has(QStringLiteral("preflightPopup")));
    // Only the font message is ruled out here; the exact number of problems is checked further
    // down, after a family has been chosen.
    for (const QString& problem : shownProblems())
        EXPECT_FALSE(problem.contains(QStringLiteral("is not found in the system"))) << problem.toStdString();
    shot(QStringLiteral("08-preflight-font"));
    click(item(QStringLiteral("closeButton")));
    ASSERT_TRUE(waitForPopupsIdle(30000));

    // A family chosen in the font selector.
    auto* text = elements()[0];
    editor()->setSelectedElement(text);
    ASSERT_TRUE(has(QStringLiteral("fontFamilyCombo")));
    QObject* families = object(QStringLiteral("fontFamilyCombo"));
    const int dejaVu = onObject(families, QStringLiteral("find('DejaVu Sans')")).toInt();
    // The combo box's find gives -1 for an unknown entry, so this font must be installed where the
    // test runs.
    ASSERT_GE(dejaVu, 0);
    // Setting currentIndex from code does not emit activated, which a combo box sends for a user's
    // choice, so the signal is emitted by hand.
    onObject(families, QStringLiteral("currentIndex = %1; activated(%1)").arg(dejaVu));
    EXPECT_EQ(text->property("fontFamily").toString(), QStringLiteral("DejaVu Sans"));

    // A missing photo is the one problem left, and "Show Problem" leads to it.
    const QString cyPhoto = QDir(photos).filePath(photoNames[2]);
    // Renamed rather than removed, because the file is put back before the generation, whose
    // output must contain all three photos.
    ASSERT_TRUE(QFile::rename(cyPhoto, cyPhoto + QStringLiteral(".away")));
    click(item(QStringLiteral("toolbarPreflight")));
    ASSERT_TRUE(has(QStringLiteral("preflightPopup")));
    const QStringList missing = shownProblems();
    ASSERT_EQ(missing.size(), 1) << missing.join('\n').toStdString();
    // Third row, first page, column Photo: the row of the file that was moved away.
    EXPECT_TRUE(missing[0].startsWith(QStringLiteral("2/0/Photo/"))) << missing[0].toStdString();
    shot(QStringLiteral("09-preflight-photo"));
    click(item(QStringLiteral("showProblemButton")));
    ASSERT_TRUE(waitForPopupsIdle(30000));
    settle();
    // Grid, editor row and selection must all move to the problem; the row was 0 before, so a 2
    // can only come from the button.
    EXPECT_EQ(onObject(item(QStringLiteral("dataGrid")), QStringLiteral("currentRow")).toInt(), 2);
    EXPECT_EQ(editor()->currentRow(), 2);
    EXPECT_EQ(editor()->selectedElementRaw(), image);
    shot(QStringLiteral("10-problem-shown"));
    ASSERT_TRUE(QFile::rename(cyPhoto + QStringLiteral(".away"), cyPhoto));
    onObject(item(QStringLiteral("dataGrid")), QStringLiteral("currentRow = 0"));
    // A file renamed on disk changes nothing in the model, so the editor has to be told to
    // evaluate its elements again.
    editor()->rebuildSnapshots();
    settle();
    // pageRect reads the snapshot of the current row, and the rectangles below are compared with
    // output page 1, which is row 0.
    ASSERT_EQ(editor()->currentRow(), 0);

    // The editor's content rectangles of row 0, for the ink check of the output.
    const QRectF textRect = pageRect(0);
    const QRectF codeRect = pageRect(1);
    const QRectF photoRect = pageRect(2);
    ASSERT_FALSE(textRect.isEmpty());
    // The ink check leaves out the areas of code and photo, so text reaching into them would go
    // unseen. Code and photo are not compared with each other, as both are left out anyway.
    EXPECT_FALSE(textRect.intersects(codeRect) || textRect.intersects(photoRect))
        << "the elements overlap; the ink check needs them apart";

    // Generate.
    const QString output = path(QStringLiteral("tickets.pdf"));
    ASSERT_NO_FATAL_FAILURE(openGenerationOptions(output));
    shot(QStringLiteral("11-generation-options"));
    ASSERT_NO_FATAL_FAILURE(generate());
    ASSERT_TRUE(QFile::exists(output));
    EXPECT_FALSE(present(QStringLiteral("preflightPopup"))) << "no problems after the run";
    shot(QStringLiteral("12-generated"));

    // 2 x 2 N-up.
    const QString imposed = path(QStringLiteral("tickets-2x2.pdf"));
    ASSERT_NO_FATAL_FAILURE(openGenerationOptions(imposed));
    click(item(QStringLiteral("multipleCopies")));
    QObject* options = object(QStringLiteral("generationOptionsPopup"));
    // Shows that the click reached the options model before the grid is set on that same model.
    EXPECT_TRUE(onObject(options, QStringLiteral("model.multipleCopies")).toBool());
    // Four places for three rows: everything fits on one sheet and one place stays free.
    onObject(options, QStringLiteral("model.columns = 2; model.rows = 2"));
    shot(QStringLiteral("13-nup-options"));
    ASSERT_NO_FATAL_FAILURE(generate());
    ASSERT_TRUE(QFile::exists(imposed));

    // Save, close and reopen: the same project, nothing to save.
    const QString project = path(QStringLiteral("tickets.stubcraft"));
    script().choosePath(project);
    app().menuFileSaveProjectAs();
    ASSERT_TRUE(answered());
    settle();
    ASSERT_EQ(app().projectFileName(), project);
    // Taken before the close, as the state that the reopened project has to match.
    const QVariantMap saved = projectMap();
    app().menuFileCloseProject();
    ASSERT_TRUE(has(QStringLiteral("welcomePage")));
    script().choosePath(project);
    app().menuFileOpenProject();
    ASSERT_TRUE(editorReady());
    settle();
    // Compared through differences() so that a failure names the keys that changed; the expected
    // result is an empty list.
    EXPECT_EQ(differences(projectMap(), saved), QStringList());
    // Loading must not count as a change, neither for the undo stack nor for the window's modified
    // mark.
    EXPECT_TRUE(appUndoStack()->isClean());
    EXPECT_FALSE(window()->isWindowModified());
    EXPECT_EQ(window()->windowHandle()->title(), QStringLiteral("tickets \u2014 Stubcraft"));
    shot(QStringLiteral("14-reopened"));

    // An output path under a file: one failure message, no file.
    const QString underFile = csv + QStringLiteral("/out.pdf");
    ASSERT_NO_FATAL_FAILURE(openGenerationOptions(underFile));
    // Queued once the file dialog has taken its own answer and before the run starts, so that the
    // failure message is what takes it.
    script().chooseButton(0);
    ASSERT_NO_FATAL_FAILURE(generate());
    EXPECT_EQ(messagesTitled(QStringLiteral("PDF generation failed")), 1);
    EXPECT_FALSE(QFile::exists(underFile));

    // A PDF dropped during a long run loads nothing.
    {
        // The column names go in as the first entry, with 3000 data rows after it. The photo names
        // repeat every three rows, so the existing files serve them all.
        QList<QStringList> rows{{QStringLiteral("Name"), QStringLiteral("Code"), QStringLiteral("Photo")}};
        for (int i = 0; i < 3000; ++i)
            rows << QStringList{QStringLiteral("Row %1").arg(i), QStringLiteral("N-%1").arg(i), photoNames[i % 3]};
        model()->table()->setRows(rows);
        settle();
        // Kept to show after the run that the drop did not replace the document.
        const auto document = AppController::instance().document();
        const QString longRun = path(QStringLiteral("long.pdf"));
        // Held at its first progress until cancelled, so that the drop always meets it.
        QMLController::setGenerationRun(shelltest::runHeldUntilCancelled());
        ASSERT_NO_FATAL_FAILURE(openGenerationOptions(longRun));
        click(item(QStringLiteral("generateButton")));
        ASSERT_TRUE(has(QStringLiteral("generatePdfPopup")));
        ASSERT_TRUE(evaluate(QStringLiteral("popupBusy")).toBool());
        // The expression yields 0 while the panel or its operation does not exist yet, so the wait
        // simply goes on.
        ASSERT_TRUE(waitFor(
            [this] { return evaluate("popup.panel && popup.panel.operation ? popup.panel.operation.progress : 0").toDouble() > 0; },
            "the long run's first progress", 60000));
        shot(QStringLiteral("15-long-run"));
        QMimeData dropped;
        dropped.setUrls({QUrl::fromLocalFile(artwork)});
        // False as soon as either the move or the drop is refused.
        EXPECT_FALSE(dropOnWindow(dropped, QPoint(600, 400))) << "a drop while the run is shown";
        // The run is held until cancelled; a cancelled run writes no file and says so.
        QObject* running = object(QStringLiteral("generatePdfPopup"));
        ASSERT_NE(running, nullptr);
        // Answers the message about the cancelled run; without it queued, that message would meet
        // an empty script.
        script().chooseButton(0);
        onObject(running, QStringLiteral("if (operation) operation.cancel()"));
        ASSERT_TRUE(waitForPopupsIdle(120000));
        settle();
        EXPECT_EQ(messagesTitled(QStringLiteral("PDF generation cancelled")), 1);
        EXPECT_FALSE(QFile::exists(longRun));
        EXPECT_EQ(AppController::instance().document(), document);
        EXPECT_EQ(app().projectFileName(), project);
        EXPECT_TRUE(has(QStringLiteral("editorPage")));
    }

    // The output as other readers see it.
    namespace oc = outputcheck;
    const oc::Info direct = oc::info(output);
    EXPECT_EQ(direct.pages, 3);
    EXPECT_NEAR(direct.pageSize.width(), pageWidth, 0.5);
    EXPECT_NEAR(direct.pageSize.height(), pageHeight, 0.5);
    EXPECT_EQ(oc::info(imposed).pages, 1) << "three copies on one 2 x 2 sheet";
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QString words = oc::pageText(output, page);
        EXPECT_TRUE(words.contains(QStringLiteral("ARTWORK"))) << words.toStdString();
        EXPECT_FALSE(words.contains(QStringLiteral("Zo\u00eb")) || words.contains(QStringLiteral("Bob")))
            << "texts are outlines, never live text";
        // Exactly one code per page, that of the page's own row: page 2 must read ABC-002 and
        // nothing else.
        EXPECT_EQ(oc::barcodes(oc::render(output, page, 200)), QStringList{codes[page - 1]});
    }
    QList<QByteArray> stored = oc::jpegStreams(output);
    const auto digest = [](const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); };
    QSet<QByteArray> storedDigests;
    // A set, since neither the order of the streams nor further pictures matter, only that each
    // photo's bytes are among them.
    for (const QByteArray& bytes : stored)
        storedDigests << digest(bytes);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(storedDigests.contains(digest(jpegs[i]))) << photoNames[i].toStdString() << " not stored unchanged";
    EXPECT_EQ(oc::structureProblems(output), QString());
    EXPECT_EQ(oc::structureProblems(imposed), QString());
    // In a PDF content stream k sets a CMYK fill colour, here with all four inks at full.
    EXPECT_TRUE(oc::contentStreams(output).contains("1 1 1 1 k")) << "the default black as CMYK";

    const QImage drawn = oc::render(output, 1, inkDpi);
    // The same page without the elements, at the same resolution, so that the artwork's own ink
    // drops out of the comparison.
    const QImage base = oc::render(artwork, 1, inkDpi);
    ASSERT_FALSE(drawn.isNull());
    // Outside the two excluded areas only the text can differ from the artwork. The 3 points
    // around each area also take in the soft edges of code and photo.
    const QRectF ink = oc::inkBounds(drawn, base, inkDpi,
                                     {codeRect.adjusted(-3, -3, 3, 3), photoRect.adjusted(-3, -3, 3, 3)});
    ASSERT_FALSE(ink.isEmpty()) << "no ink of the text";
    // 1.5 points are 3 pixels at 144 dpi, room for smoothed edges. Beyond that the ink has to stay
    // where the editor showed the text.
    const QRectF allowed = textRect.adjusted(-1.5, -1.5, 1.5, 1.5);
    EXPECT_TRUE(allowed.contains(ink)) << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                       << ink.height() << " outside " << textRect.x() << "," << textRect.y() << " "
                                       << textRect.width() << "x" << textRect.height();
}
