/*
 * Tests how element colours are checked, set and edited. The first tests call the controller
 * directly with colour maps; the later ones go through the colour popup, whose OK, Cancel and
 * use-existing buttons decide what reaches the element, and through the wells that show an
 * element's colours. A spot colour is tied together by its name, so setting one also changes other
 * elements that use the name. Colours are compared through describe(), by content, because
 * elements hold separate colour objects.
 */
#include "GenerationUiFixture.h"

#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlWidget.h"
#include "app/model/ImageElement.h"
#include "app/model/SCDocument.h"
#include "app/runtime/AppController.h"
#include "app/model/TextElement.h"
#include "pdf/ColorConverter.h"
#include "pdf/Colors.h"
#include "support/TestSupport.h"
#include "toolbox/error/Error.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QUndoStack>

using generationui::color;
using generationui::colorMap;
using generationui::describe;
using generationui::ProjectTest;
using generationui::WindowProjectTest;

namespace {

class SpotColorsUi : public ProjectTest
{
protected:
    QUndoStack* stack() { return appUndoStack().data(); }
};

// Two colours with one spot name but different bases, full red in RGB against full cyan and yellow
// in CMYK. Together they make the clash that the tests below need.
const QVariantMap goldRed = colorMap("rgb", {1, 0, 0}, "Gold");
const QVariantMap goldGreen = colorMap("cmyk", {1, 0, 1, 0}, "Gold");

} // namespace

TEST_F(SpotColorsUi, TheCheckReportsOnlyAnotherElementsColourOfTheName)
{
    // Asked before a project is open and with no element, the check must still answer, with an
    // empty map.
    EXPECT_TRUE(app().checkIfSpotColorIsUnique(nullptr, goldRed).isEmpty()) << "no project";
    openProject(2);
    auto first = addText(0, "A");
    first->setColor(colors::colorFromVariantMap(goldRed));
    auto second = addText(1, "A");
    second->setBackgroundColor(color("rgb", {0, 0, 1}, "Blue"));

    // The element being edited is left out of the comparison. It alone uses Gold here, so a new
    // base colour clashes with nothing.
    EXPECT_TRUE(app().checkIfSpotColorIsUnique(first.get(), goldGreen).isEmpty()) << "its only user";
    EXPECT_TRUE(app().checkIfSpotColorIsUnique(second.get(), colorMap("rgb", {0, 1, 0}, "Blue")).isEmpty())
        << "background colours are not collected";
    EXPECT_TRUE(app().checkIfSpotColorIsUnique(second.get(), colorMap("rgb", {0, 1, 0})).isEmpty()) << "process";
    EXPECT_TRUE(app().checkIfSpotColorIsUnique(second.get(), colorMap("rgb", {0, 1, 0}, "gold")).isEmpty())
        << "names compare exactly";

    // The second element would take the name Gold with another base than the first one has, which
    // is the one case here that is reported.
    const QVariantMap clash = app().checkIfSpotColorIsUnique(second.get(), goldGreen);
    EXPECT_EQ(clash.value("error").toString(),
              "Another spot color with the same name exists and has a different base color. Spot colors must have the "
              "same base color for all the instances. Choose which color to use, using the buttons below.");
    // Besides the message, the answer carries the colour already in use as a map that can be
    // turned back into a colour.
    EXPECT_EQ(describe(colors::colorFromVariantMap(clash.value("existing").toMap())), describe(first->color()));
}

TEST_F(SpotColorsUi, ASpotColourReachesEverySameNamedElementInOneUndoStep)
{
    openProject(2);
    std::vector<std::shared_ptr<app::model::TextElement>> gold;
    for (int i = 0; i < 4; ++i) {
        // i % 2 spreads the four elements over both pages, so the change has to reach beyond the
        // page of the element it is set on.
        gold.push_back(addText(i % 2, "A"));
        gold.back()->setColor(colors::colorFromVariantMap(goldRed));
    }
    auto other = addText(0, "A");
    other->setColor(color("rgb", {0, 0, 1}, "Blue"));
    stack()->clear();

    // Set on the third element only; the other three follow because they share the name.
    app().setElementColor(gold[2].get(), goldGreen, false);
    for (const auto& element : gold)
        EXPECT_EQ(describe(element->color()), describe(colors::colorFromVariantMap(goldGreen)));
    EXPECT_EQ(describe(other->color()), describe(color("rgb", {0, 0, 1}, "Blue")));
    // Each element has a colour object of its own.
    EXPECT_NE(gold[0]->color(), gold[1]->color());
    EXPECT_EQ(stack()->count(), 1);
    EXPECT_EQ(stack()->text(0), "Set Color");

    // One undo must bring all four elements back, since the change to them was pushed as a single
    // step.
    stack()->undo();
    for (const auto& element : gold)
        EXPECT_EQ(describe(element->color()), describe(colors::colorFromVariantMap(goldRed)));
}

TEST_F(SpotColorsUi, AProcessColourOrABackgroundChangesOnlyItsTarget)
{
    openProject(1);
    auto target = addText(0, "A");
    auto other = addText(0, "A");
    target->setColor(colors::colorFromVariantMap(goldRed));
    other->setColor(colors::colorFromVariantMap(goldRed));
    // Taken as a map of values before the change, so it cannot follow a later change of the colour
    // object.
    const QVariantMap before = describe(other->color());
    const QVariantMap grey = colorMap("rgb", {0.5, 0.5, 0.5});
    stack()->clear();

    // The new colour has no name, so it takes the target out of the Gold group and leaves the
    // other member as it was.
    app().setElementColor(target.get(), grey, false);
    EXPECT_EQ(describe(target->color()), describe(colors::colorFromVariantMap(grey)));
    EXPECT_EQ(describe(other->color()), before);
    EXPECT_EQ(stack()->count(), 1);

    const QVariantMap fill = colorMap("cmyk", {0, 0.5, 0, 0});
    // The last argument chooses the colour to set: true for the background, false for the main
    // one.
    app().setElementColor(target.get(), fill, true);
    EXPECT_EQ(describe(target->backgroundColor()), describe(colors::colorFromVariantMap(fill)));
    EXPECT_EQ(describe(target->color()), describe(colors::colorFromVariantMap(grey)));
}

TEST_F(SpotColorsUi, AMalformedColourMapOrNoElementChangesNothing)
{
    openProject(1);
    auto target = addText(0, "A");
    target->setColor(colors::colorFromVariantMap(goldRed));
    stack()->clear();
    // In turn: an empty map, a type that is not known, two components where RGB needs three, and
    // values of the wrong kind under each key.
    const std::vector<QVariantMap> maps{
        {},
        {{"type", "lab"}, {"components", QVariantList{1, 2, 3}}},
        {{"type", "rgb"}, {"components", QVariantList{1, 2}}},
        {{"type", QVariantList{}}, {"components", "red"}, {"spot", QVariantMap{}}},
    };
    // Records the error events raised while it lives. It has to stand before the calls, because
    // the test also demands that bad input is ignored without an event.
    toolbox::error::ScopedEventCapture capture;
    for (const QVariantMap& map : maps) {
        app().setElementColor(target.get(), map, false);
        EXPECT_TRUE(app().checkIfSpotColorIsUnique(target.get(), map).isEmpty());
    }
    // The colour itself is valid here, so it is the null element alone that stops the change.
    app().setElementColor(nullptr, goldGreen, false);
    EXPECT_EQ(describe(target->color()), describe(colors::colorFromVariantMap(goldRed)));
    EXPECT_EQ(stack()->count(), 0);
    EXPECT_TRUE(capture.events().empty());
}

namespace {

class ColorPopup : public WindowProjectTest
{
protected:
    void open(app::model::GraphicsElement* element, bool background)
    {
        // The name must be set before the popup is created, because the popup's element property
        // is an expression that reads testElement.
        window()->qmlWidget()->rootContext()->setContextProperty("testElement", element);
        showPopup("Stubcraft/ColorPopup.qml",
                  QStringLiteral("{element: testElement, backgroundColor: %1}").arg(background ? "true" : "false"));
        // A failed ASSERT in a helper leaves only the helper, and the calling test goes on.
        ASSERT_TRUE(has("colorPopup"));
    }

    double field(const QString& name) { return item(name)->property("value").toDouble(); }

    void TearDown() override
    {
        WindowProjectTest::TearDown();
        // Emptied so that the context, which lasts beyond the test body, does not keep pointing at
        // an element whose owner there has already gone.
        window()->qmlWidget()->rootContext()->setContextProperty("testElement", nullptr);
    }
};

} // namespace

TEST_F(ColorPopup, EditingRedOnACmykColourCommitsRgbAndRecomputesCmykOnce)
{
    openProject(1);
    auto element = addText(0, "A");
    element->setColor(color("cmyk", {0.1, 0.2, 0.3, 0.4}));
    open(element.get(), false);
    // The fields show percentages while colours store fractions, so 0.1 appears as 10 and 0.4 as
    // 40.
    EXPECT_NEAR(field("cyan"), 10, 1e-6);
    EXPECT_NEAR(field("black"), 40, 1e-6);

    typeInto(entryOf("red"), "33.3");
    // The typed value stays as typed: the CMYK it gives is not fed back into RGB.
    EXPECT_NEAR(field("red"), 33.3, 1e-6);
    // Green and blue are read back from the popup, as they were derived from the first CMYK colour
    // and only red was typed. Dividing by 100 turns the fields into the fractions that the
    // converter takes.
    const QList<double> rgb{0.333, field("green") / 100, field("blue") / 100};
    const QList<double> cmyk = ColorConverter::instance()->rgb2cmyk(rgb);
    const QStringList cmykNames{"cyan", "magenta", "yellow", "black"};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(field(cmykNames[i]), cmyk[i] * 100, 1e-3) << cmykNames[i].toStdString();
    screenshot("color-popup");

    click(item("okButton"));
    ASSERT_TRUE(waitForPopupsIdle());
    const QVariantMap committed = describe(element->color());
    // The element began with a CMYK colour; the group edited last decides the type that is stored.
    EXPECT_EQ(committed.value("type"), "rgb");
    EXPECT_NEAR(committed.value("components").toList().value(0).toDouble(), 0.333, 1e-3);
}

TEST_F(ColorPopup, ADuplicateSpotNameOffersTheExistingColour)
{
    openProject(1);
    auto gold = addText(0, "A");
    gold->setColor(colors::colorFromVariantMap(goldRed));
    auto element = addText(0, "A");
    element->setColor(color("rgb", {0, 0, 1}));
    open(element.get(), false);
    EXPECT_EQ(item("okButton")->property("text").toString(), "OK");
    EXPECT_FALSE(item("useExistingButton")->isVisible());
    EXPECT_FALSE(item("spotError")->isVisible());

    // Naming the blue colour Gold sets it against the red Gold of the other element, so the popup
    // shows the message, renames OK and offers a third button.
    typeInto(item("spotName"), "Gold");
    EXPECT_TRUE(item("spotError")->isVisible());
    EXPECT_TRUE(item("spotError")->property("text").toString().startsWith("Another spot color with the same name"));
    EXPECT_EQ(item("cancelButton")->property("text").toString(), "Cancel");
    EXPECT_EQ(item("okButton")->property("text").toString(), "Use This Color");
    EXPECT_TRUE(item("useExistingButton")->isVisible());
    EXPECT_EQ(item("useExistingButton")->property("text").toString(), "Use Existing Color");
    screenshot("color-popup-duplicate");

    // Takes over the other element's whole colour, so the blue of this popup is dropped.
    click(item("useExistingButton"));
    ASSERT_TRUE(waitForPopupsIdle());
    EXPECT_EQ(describe(element->color()), describe(gold->color()));
}

TEST_F(ColorPopup, CancelChangesNothingAndTheBackgroundIsEditedApart)
{
    openProject(1);
    auto element = addText(0, "A");
    element->setColor(color("rgb", {0, 0, 1}));
    element->setBackgroundColor(color("cmyk", {0, 0, 0, 0.5}));
    appUndoStack()->clear();

    open(element.get(), true);
    // Of the two colours only the background has a black part, 0.5, so 50 shows which one was
    // loaded.
    EXPECT_NEAR(field("black"), 50, 1e-6) << "the background colour is shown";
    typeInto(entryOf("cyan"), "80");
    click(item("cancelButton"));
    ASSERT_TRUE(waitForPopupsIdle());
    EXPECT_EQ(appUndoStack()->count(), 0);
    EXPECT_EQ(describe(element->backgroundColor()), describe(color("cmyk", {0, 0, 0, 0.5})));

    // The same edit, now confirmed: cyan 80 becomes 0.8, black keeps its 0.5 and the main colour
    // stays out of it.
    open(element.get(), true);
    typeInto(entryOf("cyan"), "80");
    click(item("okButton"));
    ASSERT_TRUE(waitForPopupsIdle());
    EXPECT_EQ(describe(element->backgroundColor()), describe(color("cmyk", {0.8, 0, 0, 0.5})));
    EXPECT_EQ(describe(element->color()), describe(color("rgb", {0, 0, 1})));
}

TEST_F(ColorPopup, TheWellsFollowTheElement)
{
    openProject(1);
    auto text = addText(0, "A");
    text->setColor(color("rgb", {1, 0, 0}));
    // The document builds the element from its class name and returns a general type, hence the
    // cast before it is used as an image.
    auto image = std::dynamic_pointer_cast<app::model::ImageElement>(
        AppController::instance().document()->construct(QStringLiteral("app::model::ImageElement")));
    page(0)->append(image);
    // Set before the scene is created, because its root property reads testElement while it is
    // being built.
    window()->qmlWidget()->rootContext()->setContextProperty("testElement", text.get());
    // The two wells of the element panel, as the panel holds them.
    const QString scene = write("Wells.qml", R"(
import QtQuick 2.14
import QtQuick.Layouts 1.3
import "qrc:/qml/Stubcraft"

ColumnLayout {
    objectName: "wells"
    width: 220
    property var element: testElement
    property int mainClicks: 0
    CustomLabelColorWell {
        objectName: "mainWell"
        Layout.fillWidth: true
        title: "Main"
        syncSource: element
        syncProperty: "qmlColor"
        visible: element !== null && element.typeName() !== "app::model::ImageElement"
        onClicked: mainClicks += 1
    }
    CustomLabelColorWell {
        objectName: "backgroundWell"
        Layout.fillWidth: true
        title: "Background color"
        syncSource: element
        syncProperty: "qmlBackgroundColor"
        enabled: element !== null && element.backgroundMode !== 0
    }
}
)");
    // A local file is loaded at once, so the status can be read right after createComponent. If
    // the scene has errors they are logged, createObject gives null and the assertion below stops
    // the test.
    QObject* wells = evaluate(QStringLiteral("(function() { var c = Qt.createComponent(\"%1\"); "
                                             "if (c.status !== Component.Ready) console.log(c.errorString()); "
                                             "return c.createObject(mainWindow) })()")
                                  .arg(QUrl::fromLocalFile(scene).toString()))
                         .value<QObject*>();
    ASSERT_NE(wells, nullptr);
    settle();
    // The swatch is an inner item of the well; its shownColor is the colour on screen, which can
    // differ from the element's own.
    auto swatchOf = [this](const QString& well) {
        return item(well)->findChild<QQuickItem*>("colorWell")->property("shownColor").value<QColor>();
    };
    EXPECT_TRUE(item("mainWell")->isVisible());
    EXPECT_EQ(swatchOf("mainWell"), QColor(255, 0, 0));
    EXPECT_FALSE(item("backgroundWell")->isEnabled()) << "transparent background";
    // While the background is transparent the well shows a fixed grey in place of the background
    // colour.
    EXPECT_EQ(swatchOf("backgroundWell"), QColor("#E1E2E6"));

    // The element is changed directly and nothing tells the wells, so they must be following its
    // change signals.
    text->setColor(color("rgb", {0, 1, 0}));
    text->setBackgroundMode(app::model::GraphicsElement::Whole);
    text->setBackgroundColor(color("rgb", {0, 0, 1}));
    settle();
    EXPECT_EQ(swatchOf("mainWell"), QColor(0, 255, 0));
    EXPECT_TRUE(item("backgroundWell")->isEnabled());
    EXPECT_EQ(swatchOf("backgroundWell"), QColor(0, 0, 255));
    click(item("mainWell")->findChild<QQuickItem*>("colorWell"));
    EXPECT_EQ(wells->property("mainClicks").toInt(), 1);

    wells->setProperty("element", QVariant::fromValue<QObject*>(image.get()));
    settle();
    EXPECT_FALSE(item("mainWell")->isVisible()) << "images have no colour";
    // Deleted while the text and the image are still alive, since its bindings read them.
    delete wells;
}

// In the smallest window the duplicate-name message makes the popup taller than the room: the
// sliders scroll and every button stays on the popup.
TEST_F(ColorPopup, TheButtonsStayOnThePopupInTheSmallestWindow)
{
    const QSize before = window()->size();
    window()->resize(window()->minimumSize());
    // The new size reaches the scene with a delay, so the test waits for the scene's height and
    // not the window's.
    ASSERT_TRUE(testsupport::waitUntil([this] { return window()->qmlWidget()->height() < 620; }, 3000))
        << "awaited: the scene at the minimum size";
    openProject(1);
    auto gold = addText(0, "A");
    gold->setColor(colors::colorFromVariantMap(goldRed));
    auto element = addText(0, "A");
    open(element.get(), false);
    typeInto(item("spotName"), "Gold");
    ASSERT_TRUE(item("spotError")->isVisible());
    QObject* popup = object("colorPopup");
    ASSERT_NE(popup, nullptr);
    auto* background = popup->property("background").value<QQuickItem*>();
    ASSERT_NE(background, nullptr);
    // Before the layout is done the rectangles below would be empty or out of date, so both the
    // third button and a real height are awaited.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return item("useExistingButton")->isVisible() && background->height() > 0;
    }, 3000)) << "awaited: the popup laid out with its third button";
    // Popup and buttons are all mapped to scene coordinates, so they can be compared with each
    // other and with the widget's height.
    const QRectF panel(background->mapToScene(QPointF(0, 0)), background->size());
    EXPECT_LE(panel.bottom(), window()->qmlWidget()->height()) << "the popup fits the window";
    for (const char* name : {"cancelButton", "okButton", "useExistingButton"}) {
        SCOPED_TRACE(name);
        QQuickItem* button = item(QString::fromLatin1(name));
        const QRectF rect(button->mapToScene(QPointF(0, 0)), button->size());
        EXPECT_TRUE(panel.contains(rect)) << "button at " << rect.y() << ".." << rect.bottom()
                                          << ", popup " << panel.y() << ".." << panel.bottom();
    }
    screenshot("color-popup-duplicate-small");
    click(item("cancelButton"));
    ASSERT_TRUE(waitForPopupsIdle());
    // Gives the window back its size for whatever uses it next.
    window()->resize(before);
}
