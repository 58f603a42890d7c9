#include "PopupFixture.h"

#include "UserInterface/MainMenu.h"
#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlWidget.h"
#include "app/runtime/AppController.h"
#include "app/runtime/Settings.h"
#include "app/runtime/UpdateChecker.h"
#include "support/TestSupport.h"
#include "toolbox/paper/Units.h"

#include <QElapsedTimer>
#include <QQmlProperty>
#include <QQuickItem>

using shelltest::PopupTest;
using shelltest::SignalClock;

namespace {

class SettingsPopup : public PopupTest
{
protected:
    QObject* open()
    {
        menu("menuFileSettings");
        return waitForPopup(QStringLiteral("settingsPopup"));
    }

    // Brings a control of a page into the popup's view before it is clicked.
    void reveal(QQuickItem* control)
    {
        ASSERT_NE(control, nullptr);
        QObject* flickable = nullptr;
        for (QQuickItem* parent = control->parentItem(); parent && !flickable; parent = parent->parentItem()) {
            if (parent->inherits("QQuickFlickable"))
                flickable = parent;
        }
        if (!flickable)
            return;
        auto* area = qobject_cast<QQuickItem*>(flickable);
        const QPointF inContent = control->mapToItem(area, QPointF(0, 0));
        if (inContent.y() < 0 || inContent.y() + control->height() > area->height()) {
            const qreal y = flickable->property("contentY").toReal() + inContent.y()
                            - (area->height() - control->height()) / 2;
            flickable->setProperty("contentY", qMax<qreal>(0, y));
            settle();
        }
    }

    void press(const QString& control)
    {
        QQuickItem* target = item(control);
        reveal(target);
        click(target);
    }
};

enum class eAction { none, choose, typeOnly, typeAndReturn, click };

struct sCase
{
    const char* name;
    const char* control;
    eAction action;
    QString input;  // the item to choose or the text to type
    bool ok;        // OK, else Cancel
    const char* key;
    QString expected;  // the stored text afterwards
};

} // namespace

// Each control stages its key through the popup's cache; OK writes what the pages read or
// staged, Cancel writes nothing. Every case starts with the keys unset.
TEST_F(SettingsPopup, ControlsStoreTheirKeysOnOkOnly)
{
    const QString unsetText = QStringLiteral("<unset>");
    const sCase cases[] = {
        {"an unset unit shows and stores the default", "measurementBox", eAction::none, {}, true,
         "measurement", "inches"},
        {"a chosen unit", "measurementBox", eAction::choose, "mm", true, "measurement", "mm"},
        {"a chosen unit cancelled", "measurementBox", eAction::choose, "cm", false, "measurement",
         unsetText},
        {"suffix typed without Return", "outputSuffixField", eAction::typeOnly, "_v2", true,
         "OutputFile/OutputFileSuffix", "_Generated"},
        {"suffix typed with Return", "outputSuffixField", eAction::typeAndReturn, "_v2", true,
         "OutputFile/OutputFileSuffix", "_Generated_v2"},
        {"suffix with Return cancelled", "outputSuffixField", eAction::typeAndReturn, "_v2", false,
         "OutputFile/OutputFileSuffix", unsetText},
        {"prefix typed with Return", "outputPrefixField", eAction::typeAndReturn, "Job7_", true,
         "OutputFile/OutputFilePrefix", "Job7_"},
        {"notifications off", "notifyUpdatesBox", eAction::click, {}, true, "CheckForUpdates", "0"},
        {"notifications off cancelled", "notifyUpdatesBox", eAction::click, {}, false,
         "CheckForUpdates", unsetText},
        {"betas on", "betaUpdatesBox", eAction::click, {}, true, "CheckForUpdatesIncludingBetas", "1"},
    };
    for (const sCase& row : cases) {
        SCOPED_TRACE(row.name);
        QObject* popup = open();
        ASSERT_NE(popup, nullptr);
        const QString control = QString::fromLatin1(row.control);
        if (row.action == eAction::none && control == QLatin1String("measurementBox")) {
            EXPECT_EQ(item(control)->property("currentText").toString(), "inches");
        }
        switch (row.action) {
        case eAction::none:
            break;
        case eAction::choose: {
            const int index = item(control)->property("model").toStringList().indexOf(row.input);
            ASSERT_GE(index, 0);
            QQmlProperty::write(item(control), QStringLiteral("currentIndex"), index);
            break;
        }
        case eAction::typeOnly:
        case eAction::typeAndReturn:
            press(control);
            QQmlProperty::write(item(control), QStringLiteral("cursorPosition"),
                                item(control)->property("length"));
            type(row.input, row.action == eAction::typeAndReturn);
            break;
        case eAction::click:
            press(control);
            break;
        }
        if (row.name == std::string("a chosen unit"))
            screenshot(QStringLiteral("settings-popup"));
        press(row.ok ? QStringLiteral("settingsOk") : QStringLiteral("settingsCancel"));
        ASSERT_TRUE(waitForPopupsIdle());
        EXPECT_EQ(stored(QString::fromLatin1(row.key)), row.expected);
        if (!row.ok) {
            for (const char* key : {"measurement", "OutputFile/OutputFileSuffix", "CheckForUpdates"})
                EXPECT_EQ(stored(QString::fromLatin1(key)), unsetText) << key << ": Cancel writes nothing";
        }
        for (const char* key : {"measurement", "OutputFile/OutputFilePrefix",
                                "OutputFile/OutputFileSuffix", "CheckForUpdates",
                                "CheckForUpdatesIncludingBetas"})
            unset(QString::fromLatin1(key));
    }
}

// What is stored shows again, a unit name that is none of the list shows the unit in force, and
// the beta box is usable only while notifications are on.
TEST_F(SettingsPopup, PagesShowStoredValuesAndTheBetaBoxFollowsNotifications)
{
    Settings::instance()->set(QStringLiteral("measurement"), QStringLiteral("cm"));
    Settings::instance()->set(QStringLiteral("OutputFile/OutputFileSuffix"), QStringLiteral("_Out"));
    Settings::instance()->set(QStringLiteral("CheckForUpdatesIncludingBetas"), true);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(item("measurementBox")->property("currentText").toString(), "cm");
    EXPECT_EQ(item("outputSuffixField")->property("text").toString(), "_Out");
    EXPECT_EQ(item("outputPrefixField")->property("text").toString(), "");
    EXPECT_TRUE(item("notifyUpdatesBox")->property("checked").toBool());
    EXPECT_TRUE(item("betaUpdatesBox")->property("checked").toBool());
    EXPECT_TRUE(item("betaUpdatesBox")->isEnabled());

    press("notifyUpdatesBox");
    EXPECT_FALSE(item("notifyUpdatesBox")->property("checked").toBool());
    EXPECT_FALSE(item("betaUpdatesBox")->isEnabled());
    press("notifyUpdatesBox");
    EXPECT_TRUE(item("betaUpdatesBox")->isEnabled());
    press("settingsCancel");
    ASSERT_TRUE(waitForPopupsIdle());

    Settings::instance()->set(QStringLiteral("measurement"), QStringLiteral("furlongs"));
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(item("measurementBox")->property("currentText").toString(),
              toolbox::physical::units::lengthToLongString(Settings::instance()->measurementUnits()));
    EXPECT_EQ(item("measurementBox")->property("currentText").toString(), "inches")
        << "the default unit is in force, not the first of the list";
    press("settingsOk");
    ASSERT_TRUE(waitForPopupsIdle());
    EXPECT_EQ(stored("measurement"), "furlongs") << "showing is no choice";
}

// An update found while the settings are open waits; it opens 50 ms after they closed, when the
// menu bar comes back on, and the bar goes off again for it.
TEST_F(SettingsPopup, AnUpdateFoundMeanwhileOpensFiftyMillisecondsAfterTheyClose)
{
    QObject* settings = open();
    ASSERT_NE(settings, nullptr);
    // The automatic check's finding, through the controller (no popup has read the presenter
    // yet in this run, so the finding may open one).
    UpdateChecker* checker = app().updateChecker();
    ASSERT_NE(checker, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(checker, "updateFound"));
    settle();
    EXPECT_FALSE(present("updatePopup")) << "it waits";

    QElapsedTimer clock;
    // Hidden: the popup's last signal before closed(), from the same call. The queue's own
    // handler of closed() was connected first and starts the delay, so timing closed() itself
    // would come after that start on a busy machine.
    SignalClock closed(clock);
    QObject::connect(settings, SIGNAL(visibleChanged()), &closed, SLOT(hit()));
    struct sChange
    {
        qint64 at;
        bool enabled;
        bool updateShown;
    };
    QList<sChange> changes;
    MainMenu* bar = window()->menu();
    const QMetaObject::Connection watch = QObject::connect(bar, &MainMenu::enabledChanged, bar, [&] {
        changes.append({clock.elapsed(), bar->enabled(), root()->findChild<QObject*>("updatePopup") != nullptr});
    });
    clock.start();
    press("settingsCancel");
    ASSERT_TRUE(has("updatePopup"));
    settle();
    QObject::disconnect(watch);

    const qint64 closedAt = closed.at();
    ASSERT_GE(closedAt, 0);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_TRUE(changes[0].enabled);
    EXPECT_FALSE(changes[0].updateShown);
    EXPECT_GE(changes[0].at - closedAt, 45) << "50 ms after the settings closed";
    EXPECT_FALSE(changes[1].enabled);
    EXPECT_TRUE(changes[1].updateShown);
    closePopup("updatePopup");
}

// In the smallest window the pages do not fit: the scroll bar shows that more lies below.
TEST_F(SettingsPopup, PagesBelowTheFoldShowAScrollBar)
{
    MainWindow* main = appMainWindow();
    ASSERT_NE(main, nullptr);
    const QSize before = main->size();
    main->resize(main->minimumSize());
    ASSERT_TRUE(testsupport::waitUntil([main] { return main->qmlWidget()->height() < 620; }, 3000))
        << "awaited: the scene at the minimum size";
    ASSERT_NE(open(), nullptr);
    QQuickItem* scroll = item(QStringLiteral("settingsScroll"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([scroll] {
        return scroll->property("contentHeight").toReal() > scroll->property("availableHeight").toReal();
    }, 3000)) << "awaited: pages taller than the popup at the minimum size";
    QQuickItem* bar = nullptr;
    for (QQuickItem* child : scroll->findChildren<QQuickItem*>()) {
        if (child->inherits("QQuickScrollBar") && child->property("orientation").toInt() == Qt::Vertical)
            bar = child;
    }
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->property("policy").toInt(), 2) << "ScrollBar.AlwaysOn";
    press("settingsCancel");
    ASSERT_TRUE(testsupport::waitUntil([this] { return popupsIdle(); }, 3000));
    main->resize(before);
}
