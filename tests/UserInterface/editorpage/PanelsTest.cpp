/*
 * Drives the element panels of the editor page through their controls and checks three things:
 * what lands in the selected element, what the controls show afterwards and how many undo steps
 * arise. Elements are added through the editor, which leaves the new one selected, so the panel
 * edits the element added last. Combos are driven by script in their own scope and text fields by
 * typing. Where a test changes an element directly or undoes a step, it calls settle() before it
 * reads the panel again.
 */
#include "PageFixture.h"

#include "app/model/TextElement.h"
#include "app/runtime/AppController.h"
#include "support/TestSupport.h"

#include <QQuickItem>
#include <QUndoStack>

using pagetest::PageTest;

namespace {

// The table has the columns A and B and one data row. Tests count on exactly these two columns,
// for instance where a combo's model is compared with the whole list.
class ElementPanels : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        setTable({{"A", "B"}, {"one", "two"}});
    }

    // The text field sits inside the named row as a child called "input". The result of item() is
    // dereferenced unchecked, so the row must be in the panel shown at that moment.
    QQuickItem* input(const QString& field)
    {
        return item(field)->findChild<QQuickItem*>(QStringLiteral("input"));
    }
    QString shown(const QString& field) { return input(field)->property("text").toString(); }
    // Setting currentIndex from code does not raise a combo's activated signal, which stands for a
    // user's choice, so the script does both. One arg() call fills both places of %1.
    void choose(const QString& comboRow, int index)
    {
        onObject(comboRow + QStringLiteral("Combo"), QStringLiteral("currentIndex = %1; activated(%1)").arg(index));
    }
    int comboIndex(const QString& comboRow)
    {
        return object(comboRow + QStringLiteral("Combo"))->property("currentIndex").toInt();
    }
};

} // namespace

TEST_F(ElementPanels, AlignmentWritesAndShowsTheAnchorBits)
{
    auto* element = addElement(QStringLiteral("text"), QStringLiteral("A"));
    ASSERT_NE(element, nullptr);
    choose(QStringLiteral("horizontalAlignment"), 2);
    choose(QStringLiteral("verticalAlignment"), 2);
    // The bits add up per axis: 2 for right and 8 for bottom make 10, as 1 for left and 4 for top
    // make 5 below.
    EXPECT_EQ(element->anchor(), 10) << "Right and Bottom";

    struct Case
    {
        int anchor;
        int horizontal;
        int vertical;
    };
    // An axis with neither of its bits shows index 1, the middle. With both bits set the first one
    // wins: 3 is 1 + 2, so horizontal shows 0 and vertical, without a bit, shows 1; 12 is 4 + 8,
    // so vertical shows 0 and horizontal 1.
    for (const Case& c : {Case{0, 1, 1}, Case{5, 0, 0}, Case{10, 2, 2}, Case{3, 0, 1}, Case{12, 1, 0}}) {
        SCOPED_TRACE(c.anchor);
        element->setAnchor(c.anchor);
        settle();
        EXPECT_EQ(comboIndex(QStringLiteral("horizontalAlignment")), c.horizontal);
        EXPECT_EQ(comboIndex(QStringLiteral("verticalAlignment")), c.vertical);
    }

    // Choosing the index already shown writes nothing.
    const int before = undoCount();
    // The loop ended on anchor 12, whose horizontal index is 1, so this choice repeats what the
    // combo shows.
    choose(QStringLiteral("horizontalAlignment"), 1);
    EXPECT_EQ(undoCount(), before);
    EXPECT_EQ(element->anchor(), 12);
}

TEST_F(ElementPanels, AColumnTheTableLacksIsListedLast)
{
    auto* element = addElement(QStringLiteral("barcode"), QStringLiteral("Gone"));
    ASSERT_NE(element, nullptr);
    QObject* combo = object(QStringLiteral("columnCombo"));
    // The element's own column is appended to the two of the table, so that the combo has an entry
    // to show for it, at index 2.
    EXPECT_EQ(combo->property("model").toStringList(), (QStringList{"A", "B", "Gone"}));
    EXPECT_EQ(combo->property("currentIndex").toInt(), 2);

    // Only the signal is sent and currentIndex is left alone. The index 1 read below therefore
    // comes from the panel following the element, not from the script. Once no element value needs
    // it, "Gone" leaves the list.
    onObject(QStringLiteral("columnCombo"), QStringLiteral("activated(1)"));
    EXPECT_EQ(element->column(), QStringLiteral("B"));
    EXPECT_EQ(combo->property("model").toStringList(), (QStringList{"A", "B"}));
    EXPECT_EQ(combo->property("currentIndex").toInt(), 1);
}

TEST_F(ElementPanels, ScaleShowsPercentAndKeepsToItsRange)
{
    auto* element = addElement(QStringLiteral("text"), QStringLiteral("A"));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(shown(QStringLiteral("scale")), QStringLiteral("100.00"));
    struct Case
    {
        const char* typed;
        double stored;
    };
    // The typed percentage is divided by 100 and kept within 0.1 to 10: 5 gives 0.05 and is raised
    // to 0.1, 2000 gives 20 and is lowered to 10, and 250 is stored as 2.5.
    for (const Case& c : {Case{"5", 0.1}, Case{"2000", 10.0}, Case{"250", 2.5}}) {
        SCOPED_TRACE(c.typed);
        typeInto(input(QStringLiteral("scale")), QString::fromLatin1(c.typed));
        EXPECT_NEAR(element->scale(), c.stored, 1e-9);
    }
}

TEST_F(ElementPanels, AnEditIsOneUndoStepThatUndoShowsAndOpeningAPanelAddsNone)
{
    addElement(QStringLiteral("text"), QStringLiteral("A"));
    auto* element = addElement(QStringLiteral("image"), QStringLiteral("B"), QPointF(300, 200));
    ASSERT_NE(element, nullptr);
    // Read after both elements are added, since adding through the editor may push steps of its
    // own.
    const int before = undoCount();
    // Going to the text and back to the image makes the panel load the values of each in turn. A
    // control that wrote its value back while being filled would show up as an extra undo step.
    editor()->selectByIndex(0);
    settle();
    editor()->selectByIndex(1);
    settle();
    EXPECT_EQ(undoCount(), before) << "showing the panels changes nothing";
    // The panel's content depends on the element's type: the image brings the fit row and takes
    // away the font selector of the text.
    EXPECT_TRUE(has(QStringLiteral("fitMode")));
    EXPECT_TRUE(gone(QStringLiteral("fontSelector")));

    typeInto(input(QStringLiteral("rotation")), QStringLiteral("45"));
    EXPECT_DOUBLE_EQ(element->angle(), 45.0);
    EXPECT_EQ(undoCount(), before + 1);
    appUndoStack()->undo();
    settle();
    EXPECT_DOUBLE_EQ(element->angle(), 0.0);
    // The field has to follow the element back after an undo, not keep the typed 45.
    EXPECT_EQ(shown(QStringLiteral("rotation")), QStringLiteral("0.00"));

    // A length through its provider.
    typeInto(input(QStringLiteral("positionX")), QStringLiteral("12"));
    // Pushing a step drops the undone rotation from the stack, so the total is one above the start
    // and not two.
    EXPECT_EQ(undoCount(), before + 1);
}

TEST_F(ElementPanels, ImageFolderButtonsStoreTheChosenFolderOrEmptyIt)
{
    auto* element = addElement(QStringLiteral("image"), QStringLiteral("A"));
    ASSERT_NE(element, nullptr);
    const QString chosen = folder.path();
    // The answer is laid down before the click, because the dialog is asked for while the click is
    // handled.
    script().choosePath(chosen);
    click(item(QStringLiteral("chooseFolder")));
    EXPECT_EQ(element->property("folder").toString(), chosen);
    EXPECT_EQ(item(QStringLiteral("folder"))->property("text").toString(), chosen);
    EXPECT_EQ(script().requests().last().kind, UiScript::eKind::openFolder);
    EXPECT_EQ(script().requests().last().title, QStringLiteral("Select base folder"));

    script().cancel();
    click(item(QStringLiteral("chooseFolder")));
    EXPECT_EQ(element->property("folder").toString(), chosen) << "a cancelled dialog keeps the folder";

    click(item(QStringLiteral("clearFolder")));
    EXPECT_EQ(element->property("folder").toString(), QString());
}

TEST_F(ElementPanels, ProblemsShowForTheSelectedElementAndProjectSettingsWithoutSelection)
{
    // Nothing is selected yet, so the panel shows the project's settings; selecting an element
    // replaces them.
    EXPECT_TRUE(has(QStringLiteral("showBackgroundArtwork")));
    auto* element = addElement(QStringLiteral("text"), QStringLiteral("A"));
    ASSERT_NE(element, nullptr);
    settle();
    EXPECT_TRUE(gone(QStringLiteral("showBackgroundArtwork")));
    EXPECT_EQ(editor()->selectedElementProblems(), QString()) << "a new text has an installed font";
    EXPECT_TRUE(gone(QStringLiteral("problemsText")));
    // A family the system lacks: the substitution is a problem until a font is chosen.
    editor()->setFont(element, QStringLiteral("Zz Made Up Family"), QStringLiteral("Regular"));
    // The problem list is polled for up to two seconds instead of being read straight after the
    // font is set.
    ASSERT_TRUE(testsupport::waitUntil([this] { return !editor()->selectedElementProblems().isEmpty(); }, 2000));
    EXPECT_EQ(item(QStringLiteral("problemsText"))->property("text").toString(), editor()->selectedElementProblems());

    // This needs DejaVu Sans with a style named Book on the system, since a missing family would
    // itself be a problem.
    editor()->setFont(element, QStringLiteral("DejaVu Sans"), QStringLiteral("Book"));
    ASSERT_TRUE(waitFor([this] { return editor()->selectedElementProblems().isEmpty(); }, "no problem of the element"));
    settle();
    EXPECT_TRUE(gone(QStringLiteral("problemsText"))) << "a chosen font ends the problem";
}

namespace {

class FontSelector : public ElementPanels
{
protected:
    // Sets the font directly on the element, past the editor, so the selector has to pick it up by
    // following the element. Returns null if no text element came back, which callers check before
    // using it.
    app::model::TextElement* textWithFont(const QString& family, const QString& style, const QPointF& at)
    {
        auto* text = qobject_cast<app::model::TextElement*>(addElement(QStringLiteral("text"), QStringLiteral("A"), at));
        if (!text)
            return nullptr;
        text->setFontFamily(family);
        text->setFontStyle(style);
        settle();
        return text;
    }
    QString family() { return object(QStringLiteral("fontFamilyCombo"))->property("currentText").toString(); }
    QString style() { return object(QStringLiteral("fontStyleCombo"))->property("currentText").toString(); }
    QStringList families() { return object(QStringLiteral("fontFamilyCombo"))->property("model").toStringList(); }
};

} // namespace

TEST_F(FontSelector, AFamilyLackingTheStyleTakesItsUprightStyleInOneStep)
{
    // The new family keeps the old style if it has it, like Bold in the last row. Otherwise it
    // takes its plain upright style, Book or Regular by family, and not simply the first style it
    // lists.
    const struct
    {
        const char* family;
        const char* style;
        const char* chosen;
        const char* expected;
    } cases[] = {
        // The family's first styles are "Oblique" and "Condensed".
        {"Courier New", "Regular", "DejaVu Sans", "Book"},
        // Its first style is "Bold Italic".
        {"DejaVu Sans", "ExtraLight", "Liberation Mono", "Regular"},
        {"Liberation Mono", "Italic", "DejaVu Sans Mono", "Book"},
        {"DejaVu Sans", "Bold", "Liberation Mono", "Bold"},
    };
    // Each text is placed 40 lower than the one before, at 80, 120, 160 and 200, so they do not
    // share a position.
    double y = 80;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " -> " + c.chosen);
        auto* text = textWithFont(QString::fromLatin1(c.family), QString::fromLatin1(c.style), QPointF(200, y));
        y += 40;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(family(), QString::fromLatin1(c.family));
        const int before = undoCount();
        const int index = families().indexOf(QString::fromLatin1(c.chosen));
        // indexOf gives -1 for a family that is not listed, which would otherwise go on into the
        // script as an index.
        ASSERT_GE(index, 0);
        onObject(QStringLiteral("fontFamilyCombo"), QStringLiteral("currentIndex = %1; activated(%1)").arg(index));
        EXPECT_EQ(text->fontFamily(), QString::fromLatin1(c.chosen));
        EXPECT_EQ(text->fontStyle(), QString::fromLatin1(c.expected));
        // Family and style change together, so one undo has to bring back both.
        EXPECT_EQ(undoCount(), before + 1);
        EXPECT_EQ(appUndoStack()->text(appUndoStack()->count() - 1), QStringLiteral("Changing font"));
        EXPECT_EQ(style(), QString::fromLatin1(c.expected));
    }

    // A style is set on its own.
    auto* text = textWithFont(QStringLiteral("Liberation Mono"), QStringLiteral("Regular"), QPointF(300, 250));
    ASSERT_NE(text, nullptr);
    // The position in the editor's style list is used as the combo's index, so both must list the
    // styles in the same order.
    const int bold = editor()->fontStyles(QStringLiteral("Liberation Mono")).indexOf(QStringLiteral("Bold"));
    ASSERT_GE(bold, 0);
    const int before = undoCount();
    onObject(QStringLiteral("fontStyleCombo"), QStringLiteral("currentIndex = %1; activated(%1)").arg(bold));
    EXPECT_EQ(text->fontStyle(), QStringLiteral("Bold"));
    EXPECT_EQ(undoCount(), before + 1);
}

TEST_F(FontSelector, AMissingFamilyShowsAsTheElementsOwnAfterAnotherElement)
{
    textWithFont(QStringLiteral("DejaVu Sans"), QStringLiteral("Book"), QPointF(120, 100));
    auto* courier = textWithFont(QStringLiteral("Courier New"), QStringLiteral("Regular"), QPointF(300, 200));
    ASSERT_NE(courier, nullptr);
    editor()->selectByIndex(0);
    settle();
    EXPECT_EQ(family(), QStringLiteral("DejaVu Sans"));
    editor()->selectByIndex(1);
    settle();
    EXPECT_EQ(family(), QStringLiteral("Courier New"));
    // The extra last entry exists just for a family the system lacks. Where Courier New is
    // installed it stands among the others, and its place is not checked.
    if (!editor()->fonts().contains(QStringLiteral("Courier New"))) {
        EXPECT_EQ(families().last(), QStringLiteral("Courier New")) << "listed as the element's own";
    }
}

TEST_F(ElementPanels, ChoiceRowsWriteTheirAttributes)
{
    struct Case
    {
        const char* type;
        const char* row;
        const char* attribute;
        int index;
    };
    // The row's name and the attribute's name can differ: the row "fitMode" writes the attribute
    // "fit".
    const Case cases[] = {
        {"text", "backgroundMode", "backgroundMode", 2},
        {"text", "lineMode", "lineMode", 1},
        {"barcode", "symbology", "symbology", 4},
        {"image", "fitMode", "fit", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        auto* element = addElement(QString::fromLatin1(c.type), QStringLiteral("A"));
        ASSERT_NE(element, nullptr);
        element->setHasSize(true);
        settle();
        // Read after the size is set, so that only the choice counts.
        const int before = undoCount();
        choose(QString::fromLatin1(c.row), c.index);
        EXPECT_EQ(element->property(c.attribute).toInt(), c.index);
        EXPECT_EQ(undoCount(), before + 1);
        appUndoStack()->undo();
        settle();
        EXPECT_EQ(comboIndex(QString::fromLatin1(c.row)), element->property(c.attribute).toInt());
        // The value before the edit must differ from the chosen index; otherwise the choice would
        // have written nothing and the test would prove nothing.
        EXPECT_NE(comboIndex(QString::fromLatin1(c.row)), c.index);
    }
}

// The problems have a place of their own: the controls below stay put as problems come and go.
TEST_F(ElementPanels, ControlsStayPutAsProblemsComeAndGo)
{
    auto* element = addElement(QStringLiteral("text"), QStringLiteral("A"));
    ASSERT_NE(element, nullptr);
    // A family the system lacks gives the text a problem.
    editor()->setFont(element, QStringLiteral("Zz Made Up Family"), QStringLiteral("Regular"));
    ASSERT_TRUE(testsupport::waitUntil([this] { return !editor()->selectedElementProblems().isEmpty(); }, 2000))
        << "awaited: the substitution listed as a problem";
    QQuickItem* panel = item(QStringLiteral("textPanelLoader"));
    ASSERT_NE(panel, nullptr);
    // Measures the panel's top in scene coordinates at each call. The item is looked up once, so
    // it must live through the font changes below.
    const auto top = [panel] { return panel->mapToScene(QPointF(0, 0)).y(); };
    const qreal withProblems = top();

    editor()->setFont(element, QStringLiteral("DejaVu Sans"), QStringLiteral("Book"));
    ASSERT_TRUE(testsupport::waitUntil([this] { return editor()->selectedElementProblems().isEmpty(); }, 2000));
    // Waits for the replacement text to be shown, so the position is measured after the panel has
    // switched over.
    ASSERT_TRUE(testsupport::waitUntil([this] { return has(QStringLiteral("noProblemsText")); }, 2000))
        << "awaited: the problem gone from the panel";
    EXPECT_EQ(top(), withProblems) << "the text panel did not move";

    editor()->setFont(element, QStringLiteral("Courier New"), QString());
    ASSERT_TRUE(testsupport::waitUntil([this] { return has(QStringLiteral("problemsText")); }, 2000))
        << "awaited: the problem back";
    EXPECT_EQ(top(), withProblems);
}
