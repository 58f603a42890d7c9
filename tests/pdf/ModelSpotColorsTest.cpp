/*
 * Runs the spot colour functions over a real document model with an undo stack instead of a plain
 * list. ModelElementColors is given a root and two class names and presents the matching elements
 * as an indexed colour list, which collectSpotColors() reads and propagateSpotColor() writes. The
 * tests check which objects the walk picks up and that its writes land on the undo stack.
 */
#include "pdf/Colors.h"
#include "pdf/ColorUtility.h"
#include "pdf/ModelElementColors.h"
#include "toolbox/qt/model/Properties.h"

#include "SpotTestModels.h"

#include <gtest/gtest.h>

using pdf::ColorPtr;
using pdf::ColorUtility;

namespace {

// The walk selects objects by these class names, so they have to match the types in the test
// models.
const QString kPage = QStringLiteral("spottest::Page");
const QString kElement = QStringLiteral("spottest::Element");

ColorPtr spot(const char* colorant, float r, float g, float b)
{
    return ColorUtility::fromSeparationColor(colorant, ColorUtility::fromRGB(r, g, b), 1);
}

// A property that is absent or holds another type gives a null pointer, so callers check it before
// dereferencing.
ColorPtr colorOf(const std::shared_ptr<toolbox::qt::model::DataStore>& model, const char* attribute = "color")
{
    return model->get_dataProperty(QString::fromLatin1(attribute)).value<ColorPtr>();
}

} // namespace

TEST(ModelSpotColors, WalkFindsElementsOfPageTemplatesOnly)
{
    spottest::Fixture f;
    const ColorPtr gold = spot("Gold", 1, 0.8f, 0);
    const auto first = f.addPage();
    f.addElement(first, gold);
    f.addElement(first, ColorUtility::fromCMYK(0, 0, 0, 1));
    const auto second = f.addPage();
    f.addElement(second, gold);
    f.addElement(second, spot("Gold", 1, 0.8f, 0));
    auto decoration = toolbox::qt::model::makeModel<spottest::Decoration>(f.document.get());
    // The decoration has a "color" property just like an element, so it can be left out only
    // because of its class.
    decoration->set_dataProperty("color", QVariant::fromValue(spot("Hidden", 0, 0, 0)));
    second->append(decoration);
    // A spot background is not looked at.
    auto element = f.addElement(second, ColorUtility::fromRGB(1, 0, 0));
    element->set_dataProperty("backgroundColor", QVariant::fromValue(spot("Background", 0, 0, 1)));

    const colors::ModelElementColors walk(f.root, kPage, kElement);
    // Two elements on the first page and three on the second, including the red one with the spot
    // background. The decoration is not counted.
    EXPECT_EQ(walk.count(), 5);
    EXPECT_EQ(walk.color(0), gold);

    const std::set<ColorPtr> spots = colors::collectSpotColors(walk);
    ASSERT_EQ(spots.size(), 2u); // the shared object once, its twin in its own object
    for (const ColorPtr& c : spots)
        EXPECT_EQ(colors::spotColorName(c), "Gold");

    // With the application's class names nothing in this model qualifies.
    EXPECT_TRUE(colors::collectSpotColors(f.root).empty());
    // A null root gives an empty walk, not a failure.
    EXPECT_EQ(colors::ModelElementColors(nullptr).count(), 0);
}

TEST(ModelSpotColors, PropagationIsUndoableAndGivesEachElementItsOwnCopy)
{
    spottest::Fixture f;
    const ColorPtr oldGold = spot("Gold", 1, 0.8f, 0);
    const ColorPtr silver = spot("Silver", 0.7f, 0.7f, 0.7f);
    const auto page = f.addPage();
    const auto a = f.addElement(page, oldGold);
    const auto b = f.addElement(page, silver);
    const auto c = f.addElement(f.addPage(), oldGold);
    // Taken after the model is built, so commands pushed during the setup don't disturb the
    // comparison below.
    const int before = f.stack->count();

    const ColorPtr newGold = spot("Gold", 0.9f, 0.7f, 0.1f);
    colors::ModelElementColors walk(f.root, kPage, kElement);
    // The macro gathers the separate property changes into one command. Two elements change, yet
    // the stack grows by one and a single undo() reverts both.
    f.stack->beginMacro("Change spot colour");
    colors::propagateSpotColor(walk, "Gold", newGold);
    f.stack->endMacro();

    EXPECT_EQ(colorOf(b), silver);
    for (const auto& changed : {a, c}) {
        const ColorPtr now = colorOf(changed);
        ASSERT_TRUE(now);
        EXPECT_NE(now, newGold);
        EXPECT_TRUE(*now == *newGold);
    }
    EXPECT_NE(colorOf(a), colorOf(c));
    EXPECT_EQ(f.stack->count(), before + 1);

    f.stack->undo();
    // Undo brings back the original object itself, so the elements share one colour again.
    EXPECT_EQ(colorOf(a), oldGold);
    EXPECT_EQ(colorOf(c), oldGold);
}
