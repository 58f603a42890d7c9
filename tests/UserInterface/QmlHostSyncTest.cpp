/*
 * Checks the two-way link between QML controls and a C++ model. A user edit travels from the
 * control, for some fields through a provider made by the factory, into the model and leaves one
 * entry on the undo stack; undo and direct model changes travel back to the control. Values set on
 * a control by code must stop there. The fixture publishes the sample and the factory to the scene
 * before a test loads it, and the current units are program-wide state that it sets to points
 * before and after each test.
 */
#include "ProviderFactory.h"
#include "QmlFixture.h"
#include "SampleModel.h"
#include "UserInterface/DataProvidersManager.h"

#include <QPointer>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using toolbox::paper::universal_t;

namespace {

// The scene finds "sample" and "factory" as context objects, so they must be set before it is
// loaded. Three fields share ratioProvider, which lets a test write through one and read the
// result in another. A ratio of 1 shows as 100 in the fields with a scale of 100, and their upper
// bound of 1000 therefore stands for a ratio of 10.
const char* const syncScene = R"(
import QtQuick 2.15
import PellmarUI 2.1
import PellmarUI.Composite 2.1
Column {
    width: 400
    property var lengthProvider: factory.createProvider(sample, "length")
    property var ratioProvider: factory.createProvider(sample, "ratio")
    CheckBox { objectName: "checkBox"; syncSource: sample; syncProperty: "flag" }
    ComboBox { objectName: "comboBox"; model: ["First", "Second", "Third"]; syncSource: sample; syncProperty: "mode" }
    TextField { objectName: "textField"; width: 300; syncSource: sample; syncProperty: "name" }
    LabelNumericField {
        objectName: "lengthField"; width: 300
        title: "Width"; units: lengthProvider.units; precision: lengthProvider.precision; step: lengthProvider.step
        syncSource: lengthProvider; syncProperty: "value"
    }
    LabelNumericField {
        objectName: "percentField"; width: 300
        from: 0; to: 1000; precision: 0; syncValueScale: 100
        syncSource: ratioProvider; syncProperty: "value"
    }
    SliderNumericField {
        objectName: "sliderField"; width: 300
        from: 0; to: 1000; step: 10; precision: 0; syncValueScale: 100
        syncSource: ratioProvider; syncProperty: "value"
    }
    LabelNumericField { objectName: "localField"; width: 300; from: 0; to: 100; precision: 1; step: 0.5; value: 3 }
    CheckboxNumericField {
        objectName: "checkField"; width: 300
        cbSyncSource: sample; cbSyncProperty: "flag"
        syncSource: ratioProvider; syncProperty: "value"; precision: 2
    }
}
)";

class QmlHostSync : public testsupport::QmlFixture
{
protected:
    void SetUp() override
    {
        QmlFixture::SetUp();
        // Expected texts depend on this: a length of 10 mm reads 28.35 in points. The manager is a
        // single shared instance, so a test that switches units would otherwise change what later
        // tests see.
        toolbox::qt::ui::DataProvidersManager::instance()->setCurrentUnits(
            toolbox::physical::units::points);
        setContextObject(QStringLiteral("sample"), sample.model.get());
        setContextObject(QStringLiteral("factory"), &factory);
    }
    void TearDown() override
    {
        toolbox::qt::ui::DataProvidersManager::instance()->setCurrentUnits(
            toolbox::physical::units::points);
        QmlFixture::TearDown();
    }

public:
    // Searches inside the named field, because the numeric fields all call their inner text item
    // "input".
    QQuickItem* input(const char* field) { return findItem(QStringLiteral("input"), findItem(QString::fromLatin1(field))); }

    uitest::SampleDocument sample;
    uitest::ProviderFactory factory;
};

// How one control is edited by the user and read back.
struct SyncCase
{
    const char* name;
    std::function<QVariant(uitest::SampleModel&)> modelValue;
    std::function<QVariant(QmlHostSync&)> shown;
    std::function<void(QmlHostSync&)> userEdit;         // to `edited`
    // Left empty for the check box, where a click always changes the value and so cannot enter the
    // one already shown.
    std::function<void(QmlHostSync&)> sameValueEdit;    // the user enters what is shown (may be empty)
    std::function<void(QmlHostSync&)> programmatic;     // code changes the control
    QVariant original;
    QVariant edited;
};

} // namespace

// Each case walks the same path: load, enter the shown value, edit, undo, then change the control
// from code. The stack is checked along the way to tell which of these steps wrote to the model.
TEST_F(QmlHostSync, AUserEditIsOneUndoStepAndOnlyAUserEditWrites)
{
    auto item = [](QmlHostSync& t, const char* name) { return t.findItem(QString::fromLatin1(name)); };
    const SyncCase cases[] = {
        {"CheckBox", [](uitest::SampleModel& m) { return QVariant(m.flag()); },
         [&](QmlHostSync& t) { return item(t, "checkBox")->property("checked"); },
         [&](QmlHostSync& t) { t.click(item(t, "checkBox")); },
         nullptr,
         [&](QmlHostSync& t) { item(t, "checkBox")->setProperty("checked", true); },
         false, true},
        {"ComboBox", [](uitest::SampleModel& m) { return QVariant(m.mode()); },
         [&](QmlHostSync& t) { return item(t, "comboBox")->property("currentIndex"); },
         [&](QmlHostSync& t) { t.pressKey(item(t, "comboBox"), Qt::Key_Down); },
         [&](QmlHostSync& t) {
             QQuickItem* combo = item(t, "comboBox");
             // Invoking the signal by name emits it, which stands for the user picking the entry
             // that is already current.
             QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, combo->property("currentIndex").toInt()));
         },
         [&](QmlHostSync& t) { item(t, "comboBox")->setProperty("currentIndex", 2); },
         0, 1},
        {"TextField", [](uitest::SampleModel& m) { return QVariant(m.name()); },
         [&](QmlHostSync& t) { return item(t, "textField")->property("text"); },
         [&](QmlHostSync& t) { t.replaceText(item(t, "textField"), QStringLiteral("renamed")); },
         [&](QmlHostSync& t) { t.replaceText(item(t, "textField"), QStringLiteral("sample")); },
         [&](QmlHostSync& t) { item(t, "textField")->setProperty("text", QStringLiteral("code")); },
         QStringLiteral("sample"), QStringLiteral("renamed")},
        {"LabelNumericField", [](uitest::SampleModel& m) {
             // The text form carries the unit, so the comparison also catches a changed unit:
             // 10_mm becomes 25_pt when 25 is typed while points are current.
             return QVariant(m.get_dataProperty(QStringLiteral("length")).value<universal_t>().toString()); },
         [&](QmlHostSync& t) { return t.input("lengthField")->property("text"); },
         [&](QmlHostSync& t) { t.replaceText(t.input("lengthField"), QStringLiteral("25")); },
         [&](QmlHostSync& t) { t.replaceText(t.input("lengthField"), QStringLiteral("28.35")); },
         [&](QmlHostSync& t) { item(t, "lengthField")->setProperty("value", 99); },
         QStringLiteral("10_mm"), QStringLiteral("25_pt")},
    };
    // Both arrays run parallel to the cases and are read by row, so a new or moved case needs the
    // same change here. 10 mm is 10 * 72 / 25.4 = 28.346 points, shown as 28.35.
    const QVariant shownBefore[] = {false, 0, QStringLiteral("sample"), QStringLiteral("28.35")};
    const QVariant shownAfter[] = {true, 1, QStringLiteral("renamed"), QStringLiteral("25.00")};
    int row = 0;
    for (const SyncCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case leaves one undone command behind, which would spoil the counts below.
        // Its model value is already back at the original, and loading again replaces the control
        // that was changed from code.
        sample.stack->clear();
        ASSERT_TRUE(loadQml(QString::fromLatin1(syncScene)));
        EXPECT_EQ(sample.stack->count(), 0) << "loading writes nothing";
        EXPECT_EQ(c.shown(*this), shownBefore[row]);

        if (c.sameValueEdit) {
            // For the length this guards against rounding: typing 28.35 is not exactly the stored
            // 10 mm, yet it must not turn the model into 28.35 points.
            c.sameValueEdit(*this);
            EXPECT_EQ(sample.stack->count(), 0) << "the same value writes nothing";
            EXPECT_EQ(c.shown(*this), shownBefore[row]);
        }
        c.userEdit(*this);
        EXPECT_EQ(sample.stack->count(), 1) << "one user edit, one undo step";
        EXPECT_EQ(c.modelValue(*sample.model), c.edited);
        EXPECT_EQ(c.shown(*this), shownAfter[row]);

        sample.stack->undo();
        settle();
        EXPECT_EQ(c.modelValue(*sample.model), c.original);
        EXPECT_EQ(c.shown(*this), shownBefore[row]) << "undo updates the control";

        c.programmatic(*this);
        settle();
        // The undone command stays on the stack for redo, so the count is still 1. A new write
        // would drop that command and push its own, again giving 1; the index tells the two apart,
        // as it would move from 0 to 1.
        EXPECT_EQ(sample.stack->count(), 1) << "a change in code writes nothing";
        EXPECT_EQ(sample.stack->index(), 0);
        EXPECT_EQ(c.modelValue(*sample.model), c.original);
        screenshot(QStringLiteral("QmlHostSync-") + QLatin1String(c.name));
        ++row;
    }
}

TEST_F(QmlHostSync, NumericFieldsClampStepRoundAndScale)
{
    ASSERT_TRUE(loadQml(QString::fromLatin1(syncScene)));
    QQuickItem* local = input("localField");
    QQuickItem* field = findItem(QStringLiteral("localField"));
    EXPECT_EQ(local->property("text").toString(), QStringLiteral("3.0"));
    const struct {
        const char* typed;
        double value;
        const char* text;
    } typed[] = {{"500", 100, "100.0"}, {"-4", 0, "0.0"}, {"3.14159", 3.1, "3.1"}, {"abc", 3.1, "3.1"}};
    for (const auto& c : typed) {
        SCOPED_TRACE(c.typed);
        replaceText(local, QString::fromLatin1(c.typed));
        EXPECT_DOUBLE_EQ(field->property("value").toDouble(), c.value);
        EXPECT_EQ(local->property("text").toString(), QString::fromLatin1(c.text));
    }
    // A step is added to the current value and does not snap to multiples of 0.5: 3.1 goes up to
    // 3.6, then two steps down give 2.6.
    pressKey(local, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(field->property("value").toDouble(), 3.6);
    pressKey(local, Qt::Key_Down);
    pressKey(local, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(field->property("value").toDouble(), 2.6);
    EXPECT_EQ(sample.stack->count(), 0) << "a local number writes no model";

    QQuickItem* percent = input("percentField");
    EXPECT_EQ(percent->property("text").toString(), QStringLiteral("100")) << "1 shows as 100";
    replaceText(percent, QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(sample.model->ratio(), 0.5) << "50 writes 0.5";
    EXPECT_EQ(sample.stack->count(), 1);
    // This field reads the same provider with no scale of its own and precision 2, so the stored
    // 0.5 shows as "0.50" here and as 50 in the percent field.
    EXPECT_EQ(input("checkField")->property("text").toString(), QStringLiteral("0.50"));

    sample.model->setRatio(2.0);
    settle();
    EXPECT_EQ(percent->property("text").toString(), QStringLiteral("200"));
    toolbox::qt::ui::DataProvidersManager::instance()->setCurrentUnits(toolbox::physical::units::millimeters);
    settle();
    // The stored length is still 10 mm; the new unit changes its display from 28.35 to 10.00 and
    // the label beside it.
    EXPECT_EQ(input("lengthField")->property("text").toString(), QStringLiteral("10.00"));
    EXPECT_EQ(findItem(QStringLiteral("units"), findItem(QStringLiteral("lengthField")))->property("text").toString(),
              QStringLiteral("mm"));
}

TEST_F(QmlHostSync, TheCheckBoxOfACheckboxNumericFieldEnablesTheNumber)
{
    ASSERT_TRUE(loadQml(QString::fromLatin1(syncScene)));
    QQuickItem* field = findItem(QStringLiteral("checkField"));
    // The scene also has a separate check box with this objectName, so the search must be limited
    // to the field.
    QQuickItem* box = findItem(QStringLiteral("checkBox"), field);
    EXPECT_FALSE(input("checkField")->isEnabled());
    click(box);
    EXPECT_TRUE(sample.model->flag());
    EXPECT_TRUE(input("checkField")->isEnabled());
    EXPECT_EQ(sample.stack->count(), 1);
    EXPECT_TRUE(findItem(QStringLiteral("checkBox"))->property("checked").toBool())
        << "the other control bound to the flag follows";
    sample.stack->undo();
    settle();
    EXPECT_FALSE(input("checkField")->isEnabled());
}

TEST_F(QmlHostSync, ProvidersBelongToTheEngineAndModelsToTheProgram)
{
    ASSERT_TRUE(loadQml(QStringLiteral(R"(
import QtQuick 2.15
Item {
    property var provider: factory.createProvider(sample, "rows")
    function drop() { provider = null }
})")));
    // QPointer turns null when its object is deleted, which is how the end of the provider is
    // noticed below without touching freed memory.
    QPointer<QObject> provider = rootItem()->property("provider").value<QObject*>();
    ASSERT_FALSE(provider.isNull());
    EXPECT_EQ(provider->property("value"), QVariant(2));
    EXPECT_EQ(QQmlEngine::objectOwnership(provider), QQmlEngine::JavaScriptOwnership);
    // Dropping the property removes the reference the scene held. Until then the collector has to
    // keep the provider, whatever its ownership.
    QMetaObject::invokeMethod(rootItem(), "drop");
    widget()->engine()->collectGarbage();
    settle();
    EXPECT_TRUE(provider.isNull()) << "the engine ends a provider nobody holds";
    // The sample holds the model through an owning pointer, so the engine must not delete it as
    // well.
    EXPECT_EQ(QQmlEngine::objectOwnership(sample.model.get()), QQmlEngine::CppOwnership);
}

TEST_F(QmlHostSync, SliderMovesWriteTheScaledValueOnce)
{
    ASSERT_TRUE(loadQml(QString::fromLatin1(syncScene)));
    QQuickItem* field = findItem(QStringLiteral("sliderField"));
    QQuickItem* slider = findItem(QStringLiteral("slider"), field);
    EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), 100.0);
    EXPECT_EQ(input("sliderField")->property("text").toString(), QStringLiteral("100"));
    const double position = 0.5;
    slider->setProperty("value", 0.0);  // in code: writes nothing
    settle();
    EXPECT_EQ(sample.stack->count(), 0);
    // The handle's range starts after the left padding and spans availableWidth. With a padding of
    // 6 and 200 available, the middle would lie at 6 + 0.5 * 200 = 106, not at half of the full
    // width.
    const QPointF inSlider(slider->property("leftPadding").toDouble()
                               + position * slider->property("availableWidth").toDouble(),
                           slider->height() / 2);
    const QPoint target = slider->mapToScene(inSlider).toPoint();
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, target);
    settle();
    EXPECT_EQ(sample.stack->count(), 1);
    // Rounding the target to a whole pixel can land on a neighbouring step. One step is 10 on the
    // slider and 0.1 in the model, and the tiny extra allows for floating-point error.
    EXPECT_NEAR(sample.model->ratio(), 5.0, 0.1 + 1e-9) << "the middle of the slider is 500, stored 5";
    // The expected text is built from the stored ratio for the same reason: if the click stored
    // 4.9, the field has to read 490.
    EXPECT_EQ(input("sliderField")->property("text").toString(),
              QString::number(qRound(sample.model->ratio() * 100)));
}
