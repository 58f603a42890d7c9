/*
 * Loads small QML scenes and checks what the control modules give a host: controls that sync with
 * their source, the font name the theme picks, one Ui service that outlives garbage collection,
 * and a root item sized by its widget. A test normally hands its scene text to loadQml() first,
 * since findItem() and rootItem() read the scene loaded last. The engine test leaves that path and
 * builds its own widgets and a plain engine, because it needs engines that end while the test is
 * still running.
 */
#include "QmlFixture.h"
#include "SampleModel.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>

#include "UserInterface/QmlUserInterface.h"

#include <gtest/gtest.h>

namespace {

class QmlHostModule : public testsupport::QmlFixture
{
};

// Every control and property of the modules, in each version a scene may import.
const char* const everyControl = R"(
import QtQuick 2.15
import QtQuick.Layouts 1.15
import PellmarUI %1
import PellmarUI.Composite 2.1 as C

Rectangle {
    width: 600; height: 560
    color: Theme.gBackgroundColor
    property var sourceObject: QtObject {
        property bool flag: true
        property int mode: 1
        property string name: "text"
        property real amount: 0.25
    }
    ColumnLayout {
        anchors.fill: parent
        Title { objectName: "title"; text: "Title" }
        Label { objectName: "label"; text: "Label"; color: Theme.gSelectionBackgroundColor }
        Label { objectName: "syncedLabel"; syncSource: sourceObject; syncProperty: "name" }
        Button { objectName: "button"; text: "Button" }
        CheckBox { objectName: "checkBox"; text: "Check"; syncSource: sourceObject; syncProperty: "flag" }
        ComboBox {
            objectName: "comboBox"
            model: [{ "label": "One" }, { "label": "Two" }, { "label": "Three" }]
            textRole: "label"
            toolTipModel: ["first", "second", "third"]
            syncSource: sourceObject; syncProperty: "mode"
        }
        TextField { objectName: "textField"; syncSource: sourceObject; syncProperty: "name" }
        ProgressBar { objectName: "progressBar"; syncSource: sourceObject; syncProperty: "amount" }
        C.LabelNumericField { objectName: "labelNumeric"; title: "Width"; units: "mm"; from: 0; to: 100; precision: 1; step: 0.5; syncValueScale: 1; value: 12 }
        C.CheckboxNumericField { objectName: "checkNumeric"; title: "Leading"; units: "pt"; cbSyncSource: sourceObject; cbSyncProperty: "flag"; value: 3 }
        C.SliderNumericField { objectName: "sliderNumeric"; title: "Opacity"; units: "%"; from: 0; to: 100; precision: 0; step: 5; syncValueScale: 100; syncSource: sourceObject; syncProperty: "amount" }
        Label { objectName: "font"; text: Theme.availableFontName(["NoSuchFont", "DejaVu Sans"]) }
        Label { objectName: "ui"; text: typeof Ui.openFileDialog }
    }
}
)";

} // namespace

TEST_F(QmlHostModule, EveryControlLoadsWithoutWarnings)
{
    // Composite stays at 2.1 in the scene text while this version varies, so the older controls
    // are also loaded beside the newer composite module.
    for (const char* version : {"2.0", "2.1"}) {
        SCOPED_TRACE(version);
        // arg() replaces just the %1 of the import line. The "%" given as the slider's units has
        // no digit after it, so it is no place marker and reaches the scene unchanged.
        ASSERT_TRUE(loadQml(QString::fromLatin1(everyControl).arg(QLatin1String(version))));
        EXPECT_EQ(findItem("syncedLabel")->property("text").toString(), QStringLiteral("text"));
        EXPECT_TRUE(findItem("checkBox")->property("checked").toBool());
        // The source's mode is 1, which selects the second entry. The text then comes from the
        // entry's "label" role, giving "Two".
        EXPECT_EQ(findItem("comboBox")->property("currentIndex").toInt(), 1);
        EXPECT_EQ(findItem("comboBox")->property("currentText").toString(), QStringLiteral("Two"));
        EXPECT_EQ(findItem("textField")->property("text").toString(), QStringLiteral("text"));
        EXPECT_DOUBLE_EQ(findItem("progressBar")->property("value").toDouble(), 0.25);
        // The composite fields name their inner text item "input", so the search has to start at
        // the field itself. Value 12 with precision 1 reads "12.0".
        EXPECT_EQ(findItem("input", findItem("labelNumeric"))->property("text").toString(), QStringLiteral("12.0"));
        // The amount 0.25 times syncValueScale 100 is 25, and precision 0 leaves no decimals.
        EXPECT_EQ(findItem("input", findItem("sliderNumeric"))->property("text").toString(), QStringLiteral("25"));
        EXPECT_TRUE(findItem("input", findItem("checkNumeric"))->isEnabled());
        EXPECT_EQ(findItem("ui")->property("text").toString(), QStringLiteral("function"));
        screenshot(QStringLiteral("QmlHostModule-every-control-") + QLatin1String(version));
    }
}

TEST_F(QmlHostModule, AvailableFontNameFallsBackToTheApplicationFont)
{
    ASSERT_TRUE(loadQml(QStringLiteral(R"(
import QtQuick 2.15
import PellmarUI 2.1
Item {
    property string installed: Theme.availableFontName(["NoSuchFont", "DejaVu Sans"])
    property string missing: Theme.availableFontName(["NoSuchFont"])
})")));
    // A precondition on the machine: without this font installed, the "installed" property could
    // not show that a missing first name is skipped in favour of the next.
    ASSERT_TRUE(QFontDatabase().families().contains(QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(rootItem()->property("installed").toString(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(rootItem()->property("missing").toString(), QGuiApplication::font().family());
}

TEST_F(QmlHostModule, AWarningOfTheSceneIsSeen)
{
    ASSERT_TRUE(loadQml(QStringLiteral(R"(
import QtQuick 2.15
Item { Component.onCompleted: console.warn("seen") })")));
    // Loading succeeds although the scene warns, so the result of loadQml() alone does not tell
    // whether a scene was quiet.
    const QStringList warnings = takeWarnings();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QLatin1String("seen")));
}

TEST_F(QmlHostModule, EnginesMadeInTurnShareTheProgramsService)
{
    const char* scene = R"(
import QtQuick 2.15
import PellmarUI 2.1
Item { property var service: Ui })";
    // The widget and its engine end with each round, so the later rounds run after an earlier
    // engine has already been destroyed.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QmlWidget other(nullptr, nullptr);
        QObject* service = other.qmlUserInterface();
        {
            // The inner block destroys the item and the component before garbage is collected, so
            // no scene object still refers to the service at that point.
            QQmlComponent component(other.engine());
            component.setData(scene, QUrl(QStringLiteral("file:///Scene%1.qml").arg(round)));
            std::unique_ptr<QObject> item(component.create());
            ASSERT_TRUE(item) << component.errorString().toStdString();
            EXPECT_EQ(item->property("service").value<QObject*>(), service);
            // With C++ ownership the engine may not delete the object, even when no script value
            // refers to it any more.
            EXPECT_EQ(QQmlEngine::objectOwnership(service), QQmlEngine::CppOwnership);
        }
        other.engine()->collectGarbage();
        settle();
        EXPECT_EQ(other.qmlUserInterface(), service) << "the engine never deletes it";
    }
    // A plain engine, hosted by no widget, gets the shared service.
    QQmlEngine plain;
    installControlModules(&plain);
    // Component and item are declared after the engine, so they are destroyed before it.
    QQmlComponent component(&plain);
    component.setData(scene, QUrl(QStringLiteral("file:///Plain.qml")));
    std::unique_ptr<QObject> item(component.create());
    ASSERT_TRUE(item) << component.errorString().toStdString();
    EXPECT_EQ(item->property("service").value<QObject*>(), QmlUserInterface::fallback());
}

TEST_F(QmlHostModule, TheSceneFollowsTheWidgetsSize)
{
    EXPECT_EQ(widget()->resizeMode(), QQuickWidget::SizeRootObjectToView);
    ASSERT_TRUE(loadQml(QStringLiteral("import QtQuick 2.15\nItem { width: 10; height: 10 }")));
    // The root asks for a width of 10 but takes the widget's, because SizeRootObjectToView
    // overrides the size written in the scene.
    EXPECT_DOUBLE_EQ(rootItem()->width(), widget()->width());
    widget()->resize(300, 200);
    settle();
    EXPECT_DOUBLE_EQ(rootItem()->width(), 300);
    EXPECT_DOUBLE_EQ(rootItem()->height(), 200);
}
