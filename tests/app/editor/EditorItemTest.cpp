/*
 * Checks how the editor item follows its model, page and selection, and what it then reports,
 * hit-tests and paints. A change to the model is not evaluated at once: the item gathers the
 * changes of one event loop turn, settle() lets that turn pass, and elementsChanged then tells how
 * many evaluations ran. The outcome is read from the snapshot, the selection or the pixels of a
 * painted image. Spies are cleared, or created, after the setup, so that their counts belong to
 * the step under test.
 */
#include "EditorTestSupport.h"

#include "UserInterface/Registration.h"
#include "app/editor/ElementAttributes.h"
#include "app/model/DocumentModel.h"
#include "app/model/StringTable.h"
#include "pdf/ColorUtility.h"
#include "toolbox/error/Error.h"

#include <QDir>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>

#include <functional>

namespace {

using editortest::EditorFixture;

// Empty on purpose: it gives the suite a name of its own, and the setup comes from EditorFixture.
class EditorItem : public EditorFixture
{
};

using toolbox::qt::model::DataStore;

// Gives the attribute another value of its type, as the panels would; fails for a type it does
// not know, so that a new kind of attribute gets a case here.
void changeAttribute(DataStore& model, const QString& name)
{
    const QVariant value = model.get_dataProperty(name);
    const int type = value.userType();
    // Gives -1 for an attribute that is no Qt property. Such an attribute is then changed by its
    // value type alone.
    const int index = model.metaObject()->indexOfProperty(name.toLatin1().constData());
    // Enumerations come first, before the test for integers: adding 1 could leave the declared
    // values, so the first declared value that differs from the current one is written.
    if (index >= 0 && model.metaObject()->property(index).isEnumType()) {
        const QMetaProperty property = model.metaObject()->property(index);
        const QMetaEnum values = property.enumerator();
        for (int i = 0; i < values.keyCount(); ++i)
            if (values.value(i) != property.read(&model).toInt()) {
                // A failed ASSERT leaves only this function, not the calling test, which then goes
                // on to count evaluations.
                ASSERT_TRUE(property.write(&model, values.value(i)));
                return;
            }
        FAIL() << "the enumeration has one value only";
    }
    const DataStore::sDataPropertyInfo& info = model.get_dataPropertyInfo(name);
    if (type == QMetaType::Bool) {
        model.set_dataProperty(name, !value.toBool());
    } else if (type == QMetaType::Int) {
        model.set_dataProperty(name, value.toInt() + 1);
    } else if (type == QMetaType::Double) {
        // Halfway to a bound, so that clamping keeps it a change.
        const double v = value.toDouble();
        // With a value of 50 and a maximum of 100 this gives 75. A value already at its maximum of
        // 100 moves towards the minimum, with 0 to 50. Without a usable bound it grows by 1.
        model.set_dataProperty(name, info.maxBound.isValid() && info.maxBound.toDouble() > v
                                         ? (v + info.maxBound.toDouble()) / 2
                                         : (info.minBound.isValid() ? (v + info.minBound.toDouble()) / 2 : v + 1));
    } else if (type == QMetaType::QString) {
        // Appending a letter gives another string even when the current one is empty.
        model.set_dataProperty(name, value.toString() + QStringLiteral("x"));
    } else if (type == qMetaTypeId<toolbox::paper::universal_t>()) {
        const auto length = value.value<toolbox::paper::universal_t>();
        // An empty length has nothing to add to, so it becomes 10 points. Any other grows by 1 in
        // its own unit, so that the number changes and the unit stays.
        const auto unit = length.isEmpty() ? toolbox::physical::units::points : length.unit();
        const long double number = length.isEmpty() ? 10 : length.valueIn(unit) + 1;
        model.set_dataProperty(name, QVariant::fromValue(toolbox::paper::universal_t(number, unit)));
    } else if (type == qMetaTypeId<pdf::ColorPtr>()) {
        // One fixed colour, so this is a change only for an attribute that does not hold exactly
        // this colour already.
        model.set_dataProperty(name, QVariant::fromValue(pdf::ColorUtility::fromRGB(0.2f, 0.4f, 0.6f)));
    } else {
        FAIL() << "no other value for an attribute of type " << QMetaType::typeName(type);
    }
}

// The page follows every attribute the element classes register, their submodels' included,
// with one evaluation each; only the position is watched apart (a drag repaints only).
TEST_F(EditorItem, EveryRegisteredAttributeButThePositionIsOneEvaluation)
{
    const std::vector<std::shared_ptr<app::model::GraphicsElement>> elements = {
        addText(200, 100, 100, 40),
        addBarcode(300, 300),
        addImage(100, 300, 50, 50, QStringLiteral("/no/such/folder")),
    };
    QStringList made;
    for (const auto& element : elements)
        made.append(QString::fromLatin1(element->metaObject()->className()));
    QStringList classes = app::editor::elementClasses().values();
    // Sorted on both sides because only the names matter, not their order. A class added to the
    // editor without an element here fails the comparison, so its attributes cannot be left out
    // unnoticed.
    made.sort();
    classes.sort();
    ASSERT_EQ(made, classes) << "the test makes one element of every class the editor makes";

    QSignalSpy evaluated(item, &app::editor::Item::elementsChanged);
    int attributes = 0;
    for (const auto& element : elements) {
        struct Attribute
        {
            // A plain pointer: the list above holds the elements, and each element holds its
            // submodels. It stays valid because the loop changes attributes inside a submodel and
            // never replaces the submodel itself.
            DataStore* model;
            QString name;
            // Used only in the trace, where it tells an inner attribute apart from one of the
            // element itself.
            QString path;
        };
        std::vector<Attribute> watched;
        for (const QString& name : element->dataPropertyNames()) {
            // Leaves out the whole position submodel, and with it the coordinates inside.
            if (name == QLatin1String("position"))
                continue;
            // Plain attributes are watched directly. A submodel is opened one level deep and its
            // own attributes are watched in its place.
            if (element->get_dataPropertyInfo(name).kind != DataStore::submodel) {
                watched.push_back({element.get(), name, name});
                continue;
            }
            const auto submodel = toolbox::qt::model::modelFromVariant(element->get_dataProperty(name));
            ASSERT_TRUE(submodel) << name.toStdString();
            for (const QString& inner : submodel->dataPropertyNames())
                watched.push_back({submodel.get(), inner, name + QLatin1Char('.') + inner});
        }
        for (const Attribute& attribute : watched) {
            SCOPED_TRACE(std::string(element->metaObject()->className()) + "." + attribute.path.toStdString());
            // Finishes whatever the previous attribute left pending before the spy is cleared, so
            // that the count of 1 belongs to this change.
            settle();
            evaluated.clear();
            changeAttribute(*attribute.model, attribute.name);
            settle();
            EXPECT_EQ(evaluated.count(), 1);
            ++attributes;
        }
    }
    // Not fewer than the editor once listed by hand.
    EXPECT_GE(attributes, 22);
}

TEST_F(EditorItem, RowsAndPagesAreClampedToTheModel)
{
    // With two data rows the valid indexes are 0 and 1, so 5 becomes 1, while anything below zero
    // becomes -1, meaning no row. An empty table has no valid row, so even 0 gives -1.
    const struct
    {
        int rows;  // data rows in the table
        int set;
        int expected;
    } cases[] = {
        {2, 5, 1}, {2, 1, 1}, {2, 0, 0}, {2, -5, -1}, {2, -1, -1}, {0, 3, -1}, {0, 0, -1}, {5, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, set " << c.set);
        // The first list is the header row and does not count as data, hence the separate loop for
        // the others.
        QList<QStringList> rows = {{"A"}};
        for (int r = 0; r < c.rows; ++r)
            rows.append({QString::number(r)});
        model->table()->setRows(rows);
        settle();
        item->setCurrentRow(c.set);
        EXPECT_EQ(item->currentRow(), c.expected);
        item->setCurrentRow(0);
    }
    // The fixture has two pages: 7 is cut to the last index, 1, and -5 becomes -1, meaning no
    // page.
    for (const auto& [set, expected] : {std::pair{7, 1}, std::pair{-5, -1}, std::pair{1, 1}, std::pair{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "page " << set);
        item->setCurrentPage(set);
        EXPECT_EQ(item->currentPage(), expected);
    }
}

TEST_F(EditorItem, WithoutAPageTemplateTheSnapshotIsEmptyAndPaintShowsTheBackground)
{
    addText(200, 100, 100, 40);
    ASSERT_EQ(item->snapshot().size(), 1);
    item->setBackground(QColor(10, 20, 30));
    // Collects the errors reported from here on. The check further down expects none, so working
    // without a page must be silent and not merely harmless.
    toolbox::error::ScopedEventCapture events;

    // A page index below zero: no template.
    item->setCurrentPage(-3);
    EXPECT_EQ(item->currentPage(), -1);
    EXPECT_TRUE(item->snapshot().isEmpty());
    QImage image = paintItem();
    EXPECT_EQ(image.pixelColor(300, 250), QColor(10, 20, 30));

    // The page list emptied while the item still shows a page (a closed project).
    item->setCurrentPage(0);
    ASSERT_EQ(item->snapshot().size(), 1);
    // construct() returns a more general pointer, so the new, empty list is cast to its own type
    // before the model gets it.
    const auto emptied = std::dynamic_pointer_cast<app::model::PagesList>(
        document->construct(QStringLiteral("app::model::PagesList")));
    model->setPageTemplates(emptied);
    settle();
    // Nobody set the page here: the item itself has to let go of index 0 when the list no longer
    // has such a page.
    EXPECT_EQ(item->currentPage(), -1);
    EXPECT_TRUE(item->snapshot().isEmpty());
    EXPECT_EQ(item->selectedElement(), nullptr);
    image = paintItem(QStringLiteral("item-no-page"));
    // The middle and two opposite corner pixels of the 600 by 500 image, so that a remaining page
    // or grid would be likely to show.
    for (const QPoint p : {QPoint(1, 1), QPoint(300, 250), QPoint(599, 499)})
        EXPECT_EQ(image.pixelColor(p), QColor(10, 20, 30));
    // Commands that normally need a page must do nothing here: there is nothing to fit, to add to
    // or to paste into.
    item->zoomToFit();
    item->zoomTo(QStringLiteral("in"));
    item->addElement(QPointF(100, 100), QStringLiteral("A"), QStringLiteral("text"));
    EXPECT_FALSE(item->pasteElement(nullptr));
    EXPECT_TRUE(events.events().empty());

    // A null model: nothing to show, nothing held.
    item->setModel(nullptr);
    EXPECT_TRUE(item->snapshot().isEmpty());
    EXPECT_EQ(paintItem().pixelColor(300, 250), QColor(10, 20, 30));
}

TEST_F(EditorItem, ReplacedPageAtTheSameIndexIsWatched)
{
    const auto first = addText(200, 100, 100, 40);
    // Undoing a page list replacement puts another template at index 0; its elements count.
    auto pages = model->pageTemplates();
    const auto other = std::dynamic_pointer_cast<app::model::PageTemplate>(pages->at(1));
    // Removes the first page, so the second one moves to index 0. The item's page number stays the
    // same while the template behind it changes, which a check of the number alone would miss.
    pages->erase(0, 1);
    settle();
    EXPECT_EQ(item->currentPage(), 0);
    // The page that moved up has no elements. The text of the removed page must not linger in the
    // snapshot.
    EXPECT_TRUE(item->snapshot().isEmpty());
    const auto text = addText(100, 100, 0, 0, QStringLiteral("A"), 0);
    EXPECT_EQ(item->snapshot().size(), 1);
    QSignalSpy evaluated(item, &app::editor::Item::elementsChanged);
    // One evaluation for this change proves that the elements of the new template are being
    // watched.
    text->setSize(30);
    settle();
    EXPECT_EQ(evaluated.count(), 1);
    (void)first;
    (void)other;
}

TEST_F(EditorItem, DeletingOrUndoingTheSelectedElementClearsTheSelectionOnce)
{
    const auto text = addText(200, 100, 100, 40);
    item->setSelectedElement(text.get());
    ASSERT_EQ(item->selectedElement(), text);
    QSignalSpy selection(item, &app::editor::Item::selectedElementChanged);
    item->deleteElement(text.get());
    settle();
    // The deletion and the later evaluation both find the element gone, yet the selection may
    // announce its loss only once.
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(item->selectedElement(), nullptr);
    EXPECT_EQ(page->count(), 0);

    // Added by a command and not by the fixture, because only a command leaves a step whose undo
    // removes the element. The command also selects what it adds.
    item->addElement(itemPoint(QPointF(100, 100)), QStringLiteral("A"), QStringLiteral("barcode"));
    settle();
    ASSERT_NE(item->selectedElement(), nullptr);
    // Drops the signal that came from selecting the new element, so that only the one from the
    // undo is counted.
    selection.clear();
    stack->undo();
    settle();
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(item->selectedElement(), nullptr);
    EXPECT_EQ(page->count(), 0);
}

TEST_F(EditorItem, SelectingAnElementOfAnotherPageClearsTheSelection)
{
    const auto here = addText(200, 100, 100, 40);
    const auto there = addText(200, 100, 100, 40, QStringLiteral("A"), 1);
    item->setSelectedElement(here.get());
    QSignalSpy selection(item, &app::editor::Item::selectedElementChanged);
    // Goes through the property system, the way QML sets it. An element of another page clears the
    // selection instead of leaving the old one in place.
    item->setProperty("selectedElement", QVariant::fromValue<app::model::GraphicsElement*>(there.get()));
    EXPECT_EQ(item->selectedElement(), nullptr);
    EXPECT_EQ(selection.count(), 1);
    item->setSelectedElement(nullptr);
    // Still 1: the selection was already empty, so setting null changes nothing and sends nothing.
    EXPECT_EQ(selection.count(), 1);
    item->selectByIndex(0);
    EXPECT_EQ(item->selectedElement(), here);
    // The page has one element, so 1 is just past its end. An index out of range is ignored and
    // keeps the selection, whereas a foreign element clears it.
    item->selectByIndex(1);
    item->selectByIndex(-1);
    EXPECT_EQ(item->selectedElement(), here);
}

TEST_F(EditorItem, TheLaterOfTwoOverlappingElementsWinsHitTestAndPaintOrder)
{
    showAtZoomOne();
    // Positions are centres: the lower element covers x 150 to 250 and y 70 to 130, the upper one
    // x 190 to 290 and y 90 to 150. The point (225, 93) is in both, (160, 75) only in the lower
    // one.
    const auto lower = addText(200, 100, 100, 60);
    const auto upper = addText(240, 120, 100, 60);
    for (const auto& element : {lower, upper}) {
        auto quiet = document->silencer();
        // Fills the whole reserved rectangle, so that a pixel away from the text still shows which
        // element is on top.
        element->setBackgroundMode(app::model::GraphicsElement::Whole);
    }
    lower->setBackgroundColor(pdf::ColorUtility::fromRGB(1, 0, 0));
    upper->setBackgroundColor(pdf::ColorUtility::fromRGB(0, 1, 0));
    settle();
    const QPointF overlap(225, 93);  // inside both reserved rectangles, away from both texts
    EXPECT_EQ(item->elementAt(overlap), upper);
    EXPECT_EQ(item->elementAt(QPointF(160, 75)), lower);
    EXPECT_EQ(item->elementAt(QPointF(100, 250)), nullptr);
    EXPECT_TRUE(item->hitTest(overlap));

    // The painted order must agree with the hit test, or a click would select an element other
    // than the one seen there.
    const QImage image = paintItem(QStringLiteral("item-overlap"));
    EXPECT_EQ(image.pixelColor(itemPoint(overlap).toPoint()), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(itemPoint(QPointF(160, 75)).toPoint()), QColor(255, 0, 0));

    item->selectByPoint(itemPoint(overlap));
    EXPECT_EQ(item->selectedElement(), upper);
    // A point of the page that no element covers, which clears the selection.
    item->selectByPoint(itemPoint(QPointF(390, 290)));
    EXPECT_EQ(item->selectedElement(), nullptr);
}

TEST_F(EditorItem, AClickInTheReservedRectangleOutsideTheOutlineSelects)
{
    const auto text = addText(200, 100, 200, 80);
    ASSERT_EQ(item->snapshot().size(), 1);
    const app::editor::ElementSnapshot& record = item->snapshot().front();
    // Near the reserved rectangle's corner, far from the short text in its centre.
    const QPointF corner = elementPlacementTransform(record).map(record.reserved.topLeft() + QPointF(3, 3));
    // Guards the test itself: if the outline reached this corner, the click would prove nothing
    // about the reserved rectangle.
    ASSERT_FALSE(elementOffsetTransform(record).map(record.outline).contains(corner));
    click(itemPoint(corner));
    EXPECT_EQ(item->selectedElement(), text);
    // A click without a drag moves nothing and so must leave no undo step.
    EXPECT_EQ(stack->count(), 0);
}

TEST_F(EditorItem, ZoomCommandsIgnoreCaseAndOthersGoToOneHundredPercent)
{
    // Fits first each time, so that "in" and "out" start from the same zoom and their results can
    // be compared.
    const auto zoomAfter = [this](const QString& what) {
        item->zoomToFit();
        item->zoomTo(what);
        return item->zoom();
    };
    const double fit = zoomAfter(QStringLiteral("fit"));
    EXPECT_EQ(zoomAfter(QStringLiteral("FIT")), fit);
    EXPECT_EQ(zoomAfter(QStringLiteral("IN")), zoomAfter(QStringLiteral("in")));
    // The product is rounded to float and widened again: a fit of about 1.00316 becomes about
    // 1.03325. An exact comparison needs the same rounding on this side.
    EXPECT_EQ(zoomAfter(QStringLiteral("in")), double(float(fit * 1.03f)));
    EXPECT_EQ(zoomAfter(QStringLiteral("Out")), double(float(fit / 1.03f)));
    ASSERT_NE(item->window(), nullptr);
    // A page unit is a point, 1/72 inch, so one hundred percent shows the page at its physical
    // size: a screen of 96 dots per inch gives 1.3333.
    const double hundred = double(float(item->window()->screen()->physicalDotsPerInch() / 72.0));
    EXPECT_EQ(zoomAfter(QStringLiteral("100")), hundred);
    EXPECT_EQ(zoomAfter(QStringLiteral("anything")), hundred);

    // Fit: the page with 10 mm around it and 60 mm below, centred.
    item->zoomToFit();
    // 10 mm are 28.3465 points and 60 mm are 170.079, so the page of 400 by 300 grows to 456.693
    // by 498.4255. In an item of 600 by 500 the height decides: 500 / 498.4255 is about 1.00316,
    // the width would allow 1.3138.
    const QRectF shown(-28.3465, -28.3465, 400 + 56.693, 300 + 198.4255);
    EXPECT_DOUBLE_EQ(item->zoom(), std::min(600 / shown.width(), 500 / shown.height()));
}

TEST_F(EditorItem, ProblemsOfTheSelectionAreJoinedByAnEmptyLine)
{
    // Column "Z" is missing, and the family is substituted: two problems.
    const auto text = addText(200, 100, 100, 40, QStringLiteral("Z"));
    {
        auto quiet = document->silencer();
        text->setFontFamily(QStringLiteral("No Such Family"));
    }
    settle();
    QSignalSpy problems(item, &app::editor::Item::selectedElementProblemsChanged);
    item->setSelectedElement(text.get());
    ASSERT_EQ(item->snapshot().front().problems.size(), 2);
    // The text comes from the problems recorded in the snapshot for the selected element, so
    // settle() has to run before the selection is made.
    EXPECT_EQ(item->selectedElementProblems(), item->snapshot().front().problems.join("\n\n"));
    EXPECT_TRUE(item->selectedElementProblems().contains("\n\n"));
    EXPECT_EQ(problems.count(), 1);
    item->setSelectedElement(nullptr);
    EXPECT_EQ(item->selectedElementProblems(), QString());
    // One signal for the selection and one for clearing it, although the element's own problems
    // never changed.
    EXPECT_EQ(problems.count(), 2);
}

TEST_F(EditorItem, AttributeChangesOfOneTurnAreOneEvaluationAsIsAMoveOutsideADrag)
{
    const auto text = addText(200, 100, 100, 40);
    QSignalSpy evaluated(item, &app::editor::Item::elementsChanged);
    // Three setters without a return to the event loop in between: nothing is evaluated yet, and
    // then all three are handled together.
    text->setSize(20);
    text->setAngle(15);
    text->setColumn(QStringLiteral("B"));
    EXPECT_EQ(evaluated.count(), 0);
    settle();
    EXPECT_EQ(evaluated.count(), 1);

    // Leading, symbol height, folder and fit show at once too, each one evaluation.
    const auto barcode = addBarcode(300, 300);
    const auto image = addImage(100, 300, 50, 50, QStringLiteral("/no/such/folder"));
    settle();
    // The changes build up in this order and are never taken back. The symbol height override is
    // flipped from its current value, so that it is a change whatever the default is.
    const struct
    {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"overrideLeading", [&] { text->setOverrideLeading(true); }},
        {"leading", [&] { text->setLeading(30); }},
        {"overrideSymbolHeight", [&] { barcode->setOverrideSymbolHeight(!barcode->overrideSymbolHeight()); }},
        {"symbolHeight", [&] { barcode->setSymbolHeight(toolbox::paper::universal_t(12, toolbox::physical::units::millimeters)); }},
        {"folder", [&] { image->setFolder(QDir::tempPath()); }},
        {"fit", [&] { image->setFit(app::model::ImageElement::FitStretch); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        evaluated.clear();
        c.change();
        settle();
        EXPECT_EQ(evaluated.count(), 1);
    }
    // From here on the count is for the artwork switch alone.
    evaluated.clear();

    // Switching the artwork repaints without evaluating.
    model->setShowBackgroundArtwork(false);
    settle();
    EXPECT_EQ(evaluated.count(), 0);

    // A move outside a drag (a panel, an undo) is one evaluation, and the frame shows the
    // element's new place; a drag only repaints (EditorTools).
    text->setAngle(0);
    text->setBackgroundMode(app::model::GraphicsElement::Whole);
    text->setBackgroundColor(pdf::ColorUtility::fromRGB(0, 0, 1));
    settle();
    evaluated.clear();
    // A rectangle of the item's own size gives zoom 1, so a distance on the page is the same
    // number of pixels.
    item->fitRect(QRectF(-20.5, -20.5, 600, 500));
    // 45 to the left of the centre is inside the half width of 50 but clear of the text. At x =
    // 200 the element covers 150 to 250 and so holds 155, not 255; at x = 300 it covers 250 to 350
    // and holds 255, not 155.
    const QPointF before = itemPoint(QPointF(200 - 45, 100));
    const QPointF after = itemPoint(QPointF(300 - 45, 100));
    QImage frame = widget->grabFramebuffer();
    EXPECT_EQ(frame.pixelColor(before.toPoint()), QColor(0, 0, 255));
    editortest::EditorFixture::setPosition(*text, 300, 100);
    settle();
    frame = widget->grabFramebuffer();
    // Counted after the frame was grabbed, so painting must not evaluate a second time.
    EXPECT_EQ(evaluated.count(), 1);
    EXPECT_EQ(frame.pixelColor(after.toPoint()), QColor(0, 0, 255));
    EXPECT_NE(frame.pixelColor(before.toPoint()), QColor(0, 0, 255));
}

TEST_F(EditorItem, FontsHoldInstalledFamiliesAndThoseOfTheDocumentSorted)
{
    const auto text = addText(200, 100);
    {
        auto quiet = document->silencer();
        // No such font is installed, so the list can have this name only from the document.
        text->setFontFamily(QStringLiteral("Zz Made Up Family"));
    }
    const QStringList fonts = item->fonts();
    EXPECT_TRUE(fonts.contains(QStringLiteral("Zz Made Up Family")));
    EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(fonts.count(QStringLiteral("DejaVu Sans")), 1);
    // Sorted by QString's own comparison, which puts capitals before small letters. A list sorted
    // without regard to case could differ from it.
    QStringList sorted = fonts;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(fonts, sorted);
    EXPECT_TRUE(item->fontStyles(QStringLiteral("DejaVu Sans")).contains(QStringLiteral("Book")));
}

TEST_F(EditorItem, QmlCreatesTheItemFromTheModule)
{
    // Has to run before the component is created, as the import of SCUI in the text below needs
    // the registered module.
    registerUserInterfaceClasses();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\nimport SCUI 1.0\nStubcraftEditorItem { width: 100; height: 80; "
                      "background: \"#102030\"; flipMouse: true; unitScale: 2 }",
                      QUrl());
    // Declared after the engine, so the created item is destroyed before it.
    std::unique_ptr<QObject> object(component.create());
    ASSERT_NE(object, nullptr) << component.errorString().toStdString();
    // Null unless the registered QML name really creates this C++ class.
    auto* created = qobject_cast<app::editor::Item*>(object.get());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->background(), QColor(0x10, 0x20, 0x30));
    EXPECT_TRUE(created->flipMouse());
    EXPECT_EQ(created->unitScale(), 2.0);
    // No model was set, so there is no page to show and the index is -1, while the row stays at
    // its starting value of 0.
    EXPECT_EQ(created->currentPage(), -1);
    EXPECT_EQ(created->currentRow(), 0);
}

} // namespace
