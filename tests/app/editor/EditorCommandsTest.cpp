/*
 * Exercises the editor item's commands: adding, pasting, cloning, setting fonts and deleting
 * elements. Each test acts through item and then reads the outcome from the page, the selection
 * and the undo stack, which the fixture shares between them. A test that counts undo steps starts
 * from an empty stack, so the count belongs to its commands alone, and settle() runs the work the
 * item defers before the state is read. Refused commands get the same checks as accepted ones:
 * page, stack, selection and clipboard must stay as they were.
 */
#include "EditorTestSupport.h"

#include "app/model/DocumentModel.h"
#include "app/model/ExportOptions.h"
#include "app/model/StringTable.h"
#include "app/model/UniVector2.h"
#include "app/runtime/ElementClipboard.h"
#include "pdf/Color.h"
#include "pdf/ColorUtility.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>

namespace {

using editortest::EditorFixture;
using toolbox::paper::universal_t;
namespace units = toolbox::physical::units;

// Adds typed access to page entries, plain numbers for lengths and raw clipboard bytes to the
// fixture, so that the tests can compare exact values.
class EditorCommands : public EditorFixture
{
protected:
    // The cast yields null for an entry that is no GraphicsElement, and the callers dereference
    // the result directly, so check page->count() before using an index.
    std::shared_ptr<app::model::GraphicsElement> elementAt(int index) const
    {
        return std::dynamic_pointer_cast<app::model::GraphicsElement>(page->at(index));
    }

    // Converts to the asked unit before narrowing to double: a length of 10 mm asked in
    // centimetres gives 1. The floating-point expectations need plain doubles.
    static double number(const universal_t& value, units::length unit) { return double(value.number(unit)); }

    // Puts raw bytes under the element type on the clipboard.
    static void putClipboard(const QString& type, const QByteArray& bytes)
    {
        // The clipboard takes ownership of the mime data, so nothing here deletes it.
        auto* data = new QMimeData;
        data->setData(type, bytes);
        QGuiApplication::clipboard()->setMimeData(data);
    }
};

TEST_F(EditorCommands, AnUnknownTypeAddsNothing)
{
    // Type names are matched exactly: "Text" and "TEXT" differ only in case from the accepted
    // "text" and are still refused. No undo step may appear either, or the user would undo
    // something that never happened.
    for (const char* type : {"Text", "TEXT", "Barcode", "qr", ""}) {
        SCOPED_TRACE(type);
        item->addElement(QPointF(200, 200), QStringLiteral("A"), QString::fromLatin1(type));
        EXPECT_EQ(page->count(), 0);
        EXPECT_EQ(stack->count(), 0);
        EXPECT_EQ(item->selectedElement(), nullptr);
    }
}

TEST_F(EditorCommands, NewElementsGetTheirDefaultsAtTheMappedPoint)
{
    const struct
    {
        const char* type;
        const char* className;
    } cases[] = {
        {"text", "app::model::TextElement"},
        {"barcode", "app::model::BarcodeElement"},
        {"image", "app::model::ImageElement"},
    };
    // Moving and zooming first makes item and page coordinates differ, so an element stored at the
    // unmapped item point would fail the position checks below.
    item->moveBy(-13, 7);
    item->zoomAround(QPointF(100, 100), 1.5f);
    const QPointF at(312, 207);
    const QPointF pagePoint = item->inverseTransform().map(at);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // A new spy for each type, so that the count of 1 belongs to this addition and not to the
        // selection lost when the last one was undone.
        QSignalSpy selection(item, &app::editor::Item::selectedElementChanged);
        item->addElement(at, QStringLiteral("B"), QString::fromLatin1(c.type));
        // Holds for each type only because the end of the loop takes the added element off again.
        ASSERT_EQ(page->count(), 1);
        const auto element = elementAt(0);
        EXPECT_EQ(element->typeName(), QString::fromLatin1(c.className));
        EXPECT_EQ(item->selectedElement(), element);
        EXPECT_EQ(selection.count(), 1);
        EXPECT_EQ(element->column(), QStringLiteral("B"));
        // Positions are stored in points, the unit of the mapped page point, so the numbers can be
        // compared without a conversion.
        EXPECT_EQ(element->position()->x().unit(), units::points);
        EXPECT_DOUBLE_EQ(number(element->position()->x(), units::points), pagePoint.x());
        EXPECT_DOUBLE_EQ(number(element->position()->y(), units::points), pagePoint.y());
        ASSERT_TRUE(element->color());
        // Both sides are dereferenced to compare the colours and not the pointers. The default has
        // all four inks at full.
        EXPECT_EQ(*element->color(), *pdf::ColorUtility::fromCMYK(1, 1, 1, 1));
        if (const auto text = std::dynamic_pointer_cast<app::model::TextElement>(element)) {
            // An installed font: "Courier New" where the system has it, else its metric twin.
            EXPECT_EQ(text->fontFamily(), QFontDatabase().hasFamily(QStringLiteral("Courier New"))
                                              ? QStringLiteral("Courier New")
                                              : QStringLiteral("Liberation Mono"));
            EXPECT_EQ(text->fontStyle(), QStringLiteral("Regular"));
        }
        EXPECT_EQ(stack->count(), 1);
        EXPECT_EQ(stack->undoText(), QStringLiteral("Adding element"));
        // Undoing empties the page for the next type. The undone command still counts on the
        // stack, so clear() has to follow, or the next count would not be of one addition alone.
        stack->undo();
        settle();
        EXPECT_EQ(page->count(), 0);
        stack->clear();
    }
}

TEST_F(EditorCommands, PasteNextToTheSelectionOffsetsByOneCentimetreInTheSettingsUnit)
{
    // The setting decides the unit of the pasted position, whatever unit the original is stored
    // in. With millimetres set, an original at 2 cm is read as 20 mm and pasted at 20 + 10 = 30
    // mm; with inches set, 25.4 mm becomes 1 inch and lands at 1 + 1 / 2.54, about 1.3937.
    const struct
    {
        const char* setting;
        units::length stored;
        double x;
        units::length unit;
        // In points one centimetre is the rounded 28.34646, not 72 / 2.54 = 28.3464567. The two
        // differ by about 3e-6, far above the tolerance of 1e-9, so the constant must keep exactly
        // these digits.
        double expected;
    } cases[] = {
        {"centimeters", units::centimeters, 3, units::centimeters, 4},
        {"inches", units::inches, 1, units::inches, 1 + 1 / 2.54},
        {"millimeters", units::millimeters, 10, units::millimeters, 20},
        {"millimeters", units::centimeters, 2, units::millimeters, 30},
        {"points", units::points, 100, units::points, 100 + 28.34646},
        {"inches", units::millimeters, 25.4, units::inches, 1 + 1 / 2.54},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.setting << " from " << c.x);
        editortest::setMeasurement(QString::fromLatin1(c.setting));
        const auto text = addText(0, 0);
        // Replaces the position from addText, because here the unit of storage matters as much as
        // the number.
        setPosition(*text, c.x, c.x, c.stored);
        settle();
        ASSERT_TRUE(item->copyElement(text.get()));
        EXPECT_TRUE(item->canPasteElement());
        // The page grows with each case, since neither the original nor its copy is removed: 1
        // element before the first paste, 3 before the second. The original is the last element,
        // so its copy is found at this index.
        const int before = page->count();
        // Leaves only the paste on the stack, so that the count of 1 below proves it is a single
        // step.
        stack->clear();
        ASSERT_TRUE(item->pasteElement(text.get()));
        ASSERT_EQ(page->count(), before + 1);
        const auto pasted = elementAt(before);
        EXPECT_EQ(item->selectedElement(), pasted);
        EXPECT_EQ(pasted->position()->x().unit(), c.unit);
        EXPECT_NEAR(number(pasted->position()->x(), c.unit), c.expected, 1e-9);
        EXPECT_NEAR(number(pasted->position()->y(), c.unit), c.expected, 1e-9);
        EXPECT_EQ(stack->count(), 1);
        EXPECT_EQ(stack->undoText(), QStringLiteral("Pasting element"));
    }
}

TEST_F(EditorCommands, PasteWithoutASelectionKeepsThePositionAndAppends)
{
    const auto first = addText(120, 80, 100, 40);
    const auto second = addBarcode(300, 200);
    {
        // Changes made while the silencer lives leave no undo step. The count of 1 after the paste
        // depends on that, as this test never clears the stack.
        auto quiet = document->silencer();
        first->setAngle(30);
        first->setColumn(QStringLiteral("B"));
    }
    ASSERT_TRUE(item->copyElement(first.get()));
    // Null stands for no selection: there is no neighbour to step away from, so the copy keeps the
    // stored position without the centimetre of offset.
    ASSERT_TRUE(item->pasteElement(nullptr));
    ASSERT_EQ(page->count(), 3);
    // Index 2 is the end of the page, behind the barcode. A copy placed right after its original
    // would be at index 1.
    const auto pasted = std::dynamic_pointer_cast<app::model::TextElement>(elementAt(2));
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted, first);
    EXPECT_EQ(pasted->position()->x(), first->position()->x());
    EXPECT_EQ(pasted->position()->y(), first->position()->y());
    EXPECT_EQ(pasted->angle(), 30);
    EXPECT_EQ(pasted->column(), QStringLiteral("B"));
    EXPECT_EQ(pasted->fontFamily(), first->fontFamily());
    EXPECT_EQ(pasted->elementSize()->x(), first->elementSize()->x());
    // Its own position and size: the copy shares no model with the original.
    EXPECT_NE(pasted->position(), first->position());
    EXPECT_EQ(stack->count(), 1);
    stack->undo();
    settle();
    EXPECT_EQ(page->count(), 2);
    EXPECT_EQ(item->selectedElement(), nullptr);
    (void)second;
}

TEST_F(EditorCommands, CraftedClipboardsPasteNothing)
{
    const auto text = addText(120, 80, 100, 40);
    ASSERT_TRUE(item->copyElement(text.get()));
    const QVariantMap good = text->serialize();
    // Takes the map by value, so the shared good map stays unchanged for the other cases. The
    // class name is added here because serialize() alone gives a map that counts as having none,
    // which the "no class" case uses.
    const auto withClass = [&](QVariantMap map, const QString& className) {
        map.insert(elementClassNameKey, className);
        return elementClipboardBytes(map);
    };
    // Each half is valid alone: the class name will say text element, the model_type inside says
    // barcode. Only comparing the two reveals the contradiction.
    QVariantMap mismatched = good;
    mismatched.insert(QStringLiteral("model_type"), QStringLiteral("app::model::BarcodeElement"));
    // A number where a class name belongs, so the value's type matters as well as its content.
    QVariantMap typeNotText = good;
    typeNotText.insert(QStringLiteral("model_type"), 7);
    // The outer map is in order and only the submodel names another class, so a check of the top
    // level would let this through.
    QVariantMap nestedForeign = good;
    // toMap() returns a copy, so the changed inner map has to be inserted again to take effect.
    QVariantMap position = good.value(QStringLiteral("position")).toMap();
    position.insert(QStringLiteral("model_type"), QStringLiteral("app::model::PageTemplate"));
    nestedForeign.insert(QStringLiteral("position"), position);
    QVariantMap nestedDocument = good;
    QVariantMap size = good.value(QStringLiteral("elementSize")).toMap();
    size.insert(QStringLiteral("model_type"), QStringLiteral("app::model::DocumentModel"));
    nestedDocument.insert(QStringLiteral("elementSize"), size);

    // The clipboard holds one content at a time, so each case fills it from a function that runs
    // when its turn comes. The lambdas capture the maps above by reference, which works because
    // the loop runs while those maps are still in scope.
    const struct
    {
        const char* name;
        std::function<void()> fill;
    } cases[] = {
        {"text only", [] { QGuiApplication::clipboard()->setText(QStringLiteral("hello")); }},
        {"garbage", [] { putClipboard(elementClipboardMimeType, QByteArray("\x01\x02garbage\xff\xff\xff", 12)); }},
        {"empty", [] { putClipboard(elementClipboardMimeType, QByteArray()); }},
        {"page template", [&] { putClipboard(elementClipboardMimeType, withClass(good, "app::model::PageTemplate")); }},
        {"document model", [&] { putClipboard(elementClipboardMimeType, withClass(good, "app::model::DocumentModel")); }},
        {"table", [&] { putClipboard(elementClipboardMimeType, withClass(good, "app::model::StringTable")); }},
        {"no class", [&] { putClipboard(elementClipboardMimeType, elementClipboardBytes(good)); }},
        {"mismatched model type",
         [&] { putClipboard(elementClipboardMimeType, withClass(mismatched, "app::model::TextElement")); }},
        {"model type not text",
         [&] { putClipboard(elementClipboardMimeType, withClass(typeNotText, "app::model::TextElement")); }},
        {"nested foreign model type",
         [&] { putClipboard(elementClipboardMimeType, withClass(nestedForeign, "app::model::TextElement")); }},
        {"nested document model",
         [&] { putClipboard(elementClipboardMimeType, withClass(nestedDocument, "app::model::TextElement")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.fill();
        // Selected anew in each round, so that the check below shows a refused paste leaves the
        // selection alone.
        item->setSelectedElement(text.get());
        // Both ways of pasting are tried, beside a selected element and without one, as they place
        // the copy differently.
        EXPECT_FALSE(item->pasteElement(text.get()));
        EXPECT_FALSE(item->pasteElement(nullptr));
        EXPECT_EQ(page->count(), 1);
        EXPECT_EQ(stack->count(), 0);
        EXPECT_EQ(item->selectedElement(), text);
        // Lets deferred work run first, so that a late change to the page would still show in the
        // snapshot.
        settle();
        EXPECT_EQ(item->snapshot().size(), 1);
    }
    // The program runs on: a good clipboard pastes afterwards.
    ASSERT_TRUE(item->copyElement(text.get()));
    EXPECT_TRUE(item->pasteElement(nullptr));
    EXPECT_EQ(page->count(), 2);
}

TEST_F(EditorCommands, CloneMakesTheGridOfCopiesInOrderAsOneUndoStep)
{
    editortest::setMeasurement(QStringLiteral("centimeters"));
    // The neighbours on both sides show where copies go: right behind the original at index 1,
    // which pushes the barcode from index 2 to index 7.
    const auto before = addText(50, 50);
    const auto el = addText(0, 0, 40, 20);
    const auto after = addBarcode(300, 250);
    setPosition(*el, 2, 3, units::centimeters);
    settle();
    stack->clear();
    app::model::CloningOptions* opts = item->createCloningModel();
    ASSERT_NE(opts, nullptr);
    // The caller owns the raw pointer in C++, and the unique_ptr also frees it when a later ASSERT
    // leaves the test early.
    std::unique_ptr<app::model::CloningOptions> owned(opts);
    opts->setColumns(3);
    opts->setRows(2);
    opts->setOffsetHorizontal(universal_t(5, units::centimeters));
    // Given in millimetres on purpose: 20 mm must come out as the 2 cm steps of the table below,
    // in the unit of the setting.
    opts->setOffsetVertical(universal_t(20, units::millimeters));
    item->cloneElement(el.get(), opts);
    // A grid of 3 by 2 has six cells, one of them taken by the original, so five copies join the
    // three elements.
    ASSERT_EQ(page->count(), 8);
    EXPECT_EQ(elementAt(0), before);
    EXPECT_EQ(elementAt(1), el);
    EXPECT_EQ(elementAt(7), after);
    // Copies run along a row before the next row starts, and the original's own cell (0, 0) is
    // left out. For i = 3 the offset is (5, 2), which puts the copy at (2 + 5, 3 + 2) = (7, 5) cm.
    const QPointF offsets[] = {{5, 0}, {10, 0}, {0, 2}, {5, 2}, {10, 2}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto copy = elementAt(2 + i);
        EXPECT_EQ(copy->typeName(), QStringLiteral("app::model::TextElement"));
        EXPECT_NE(copy, el);
        EXPECT_EQ(copy->position()->x().unit(), units::centimeters);
        EXPECT_NEAR(number(copy->position()->x(), units::centimeters), 2 + offsets[i].x(), 1e-6);
        EXPECT_NEAR(number(copy->position()->y(), units::centimeters), 3 + offsets[i].y(), 1e-6);
        EXPECT_EQ(copy->elementSize()->x(), el->elementSize()->x());
    }
    // Five new elements but one step, so a single undo brings the page from 8 back to 3.
    EXPECT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Cloning element"));
    stack->undo();
    settle();
    EXPECT_EQ(page->count(), 3);

    // One row and one column make no copies; foreign and null arguments nothing.
    opts->setColumns(1);
    opts->setRows(1);
    item->cloneElement(el.get(), opts);
    // With two columns the grid would hold one copy again, so in the calls below only the refused
    // argument can explain that nothing is added.
    opts->setColumns(2);
    item->cloneElement(nullptr, opts);
    item->cloneElement(el.get(), nullptr);
    // The last argument is the page index: this element is on the second page, while the item
    // shows the first.
    const auto elsewhere = addText(10, 10, 0, 0, QStringLiteral("A"), 1);
    item->cloneElement(elsewhere.get(), opts);
    // The page count shows that no call made a copy. The stack still holds 1 because an undone
    // command stays on it until it is cleared or replaced.
    EXPECT_EQ(page->count(), 3);
    EXPECT_EQ(stack->count(), 1);
}

TEST_F(EditorCommands, FontAndCopyIgnoreOtherElementsAndPages)
{
    const auto barcode = addBarcode(100, 100);
    const auto text = addText(200, 100);
    const auto elsewhere = addText(200, 100, 0, 0, QStringLiteral("A"), 1);
    // Three targets without effect: an element that is no text, a text on another page, and null.
    // None may leave a step on the stack.
    item->setFont(barcode.get(), QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"));
    item->setFont(elsewhere.get(), QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"));
    item->setFont(nullptr, QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"));
    EXPECT_EQ(elsewhere->fontStyle(), QStringLiteral("Book"));
    EXPECT_EQ(stack->count(), 0);

    // Known text on the clipboard makes a refused copy visible: the text must survive, and as it
    // is no element, canPasteElement() must be false.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    EXPECT_FALSE(item->copyElement(elsewhere.get()));
    EXPECT_FALSE(item->copyElement(nullptr));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_FALSE(item->canPasteElement());

    item->setFont(text.get(), QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"));
    EXPECT_EQ(text->fontStyle(), QStringLiteral("Bold"));
    EXPECT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Changing font"));
    // Undo restores the style that stood before the command, which also returns the text to
    // "Book".
    stack->undo();
    EXPECT_EQ(text->fontStyle(), QStringLiteral("Book"));

    // Deleting: null and foreign elements change nothing; one step without a group of its own.
    item->deleteElement(nullptr);
    item->deleteElement(elsewhere.get());
    // Still the barcode and the text of this page, as the element on the second page is not
    // counted here.
    EXPECT_EQ(page->count(), 2);
    item->deleteElement(barcode.get());
    EXPECT_EQ(page->count(), 1);
    EXPECT_EQ(elementAt(0), text);
}

TEST_F(EditorCommands, UndoTextNamesEachCommand)
{
    const auto text = addText(200, 100);
    stack->clear();
    // itemPoint turns the page point into item coordinates, which is what addElement expects.
    item->addElement(itemPoint(QPointF(100, 100)), QStringLiteral("A"), QStringLiteral("image"));
    EXPECT_EQ(stack->undoText(), QStringLiteral("Adding element"));
    ASSERT_TRUE(item->copyElement(text.get()));
    ASSERT_TRUE(item->pasteElement(text.get()));
    EXPECT_EQ(stack->undoText(), QStringLiteral("Pasting element"));
    // Cloned with untouched options, so the result depends on the defaults of
    // createCloningModel().
    std::unique_ptr<app::model::CloningOptions> opts(item->createCloningModel());
    item->cloneElement(text.get(), opts.get());
    EXPECT_EQ(stack->undoText(), QStringLiteral("Cloning element"));
    item->setFont(text.get(), QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"));
    EXPECT_EQ(stack->undoText(), QStringLiteral("Changing font"));
    // One step for each of the four commands, though the cloning alone added five elements.
    EXPECT_EQ(stack->count(), 4);
    // The cloning defaults: 3 columns, 2 rows.
    settle();
    // The text, the image, the pasted copy and five clones: 3 x 2 cells less the one of the
    // original.
    EXPECT_EQ(page->count(), 1 + 1 + 1 + 5);
}

TEST_F(EditorCommands, ACloningModelBelongsToQmlAndSurvivesCollection)
{
    const auto text = addText(200, 100);
    stack->clear();
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("editor"), item);
    QQmlComponent component(&engine);
    // make() collects garbage right after storing the model and then reads it, so a model freed
    // too early would fail there; use() does the same around its changes. drop() gives up the only
    // reference, and temporaries() leaves fifty models that were never stored for the collector.
    component.setData("import QtQuick 2.15\n"
                      "QtObject {\n"
                      "  property var options\n"
                      "  function make() { options = editor.createCloningModel(); gc(); return options.rows }\n"
                      "  function use(el) { gc(); options.columns = 2; options.rows = 1; gc();\n"
                      "                     editor.cloneElement(el, options); return options.columns }\n"
                      "  function drop() { options = null; for (var i = 0; i < 3; ++i) gc() }\n"
                      "  function temporaries() { for (var i = 0; i < 50; ++i) editor.createCloningModel(); gc() }\n"
                      "}\n",
                      QUrl());
    // Declared after the engine and the component, so it is destroyed before both of them.
    std::unique_ptr<QObject> scene(component.create());
    ASSERT_NE(scene, nullptr) << component.errorString().toStdString();
    QVariant result;
    ASSERT_TRUE(QMetaObject::invokeMethod(scene.get(), "make", Q_RETURN_ARG(QVariant, result)));
    // The default number of rows, read after a collection: the model is still alive.
    EXPECT_EQ(result.toInt(), 2);
    // A parameter of a QML function is passed as a QVariant, hence the element wrapped as a
    // QObject pointer.
    ASSERT_TRUE(QMetaObject::invokeMethod(scene.get(), "use", Q_RETURN_ARG(QVariant, result),
                                          Q_ARG(QVariant, QVariant::fromValue<QObject*>(text.get()))));
    EXPECT_EQ(result.toInt(), 2);
    // Two columns and one row give one copy beside the original, so the options set from QML did
    // reach the command.
    EXPECT_EQ(page->count(), 2);
    ASSERT_TRUE(QMetaObject::invokeMethod(scene.get(), "drop"));
    ASSERT_TRUE(QMetaObject::invokeMethod(scene.get(), "temporaries"));
    settle();
    engine.collectGarbage();
    settle();
    // The item was handed to QML as a context property and must still belong to C++. Otherwise the
    // engine could delete it while the fixture uses it.
    EXPECT_EQ(QQmlEngine::objectOwnership(item), QQmlEngine::CppOwnership);
}

} // namespace
