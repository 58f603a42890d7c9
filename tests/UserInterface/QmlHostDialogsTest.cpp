/*
 * Tests how the QML-facing user interface object opens file dialogs, message boxes and popup
 * menus. In most tests a script takes the place of the user: answers are queued first, each
 * request then takes the next one, and the script records what was asked. The tests compare both
 * the returned value and the recorded request. One test runs without the script and drives a real
 * menu by keyboard. Menu actions are expected to run only after the call that opened the menu has
 * returned.
 */
#include "QmlFixture.h"
#include "UserInterface/QmlUserInterface.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/ui/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Kind = UiScript::eKind;

class QmlHostDialogs : public testsupport::QmlFixture
{
protected:
    QmlUserInterface* ui() { return widget()->qmlUserInterface(); }
};

// Builds the nested list that QML would pass: each filter becomes one variant holding a label
// followed by its extensions.
QVariantList filterList(std::initializer_list<QStringList> filters)
{
    QVariantList out;
    for (const QStringList& filter : filters)
        out << QVariant(filter);
    return out;
}

} // namespace

TEST(QmlHostFilters, ListsBecomeDialogFilters)
{
    // Extensions may come as "pdf", ".pdf" or "*.pdf" and give the same pattern. A filter without
    // extensions is dropped, and so is an entry that is not a list. The default suffix is the
    // first extension of the first filter that remains, which is why "no extension" yields "csv".
    const struct {
        const char* name;
        QVariantList filters;
        QStringList expected;
        QString suffix;
    } cases[] = {
        {"one", filterList({{"PDF", "pdf", "ai"}}), {"PDF (*.pdf *.ai)"}, "pdf"},
        {"dotted", filterList({{"Project", ".stubcraft"}}), {"Project (*.stubcraft)"}, "stubcraft"},
        {"patterns", filterList({{"Images", "*.jpg", "jpeg"}, {"PDF", "pdf"}}),
         {"Images (*.jpg *.jpeg)", "PDF (*.pdf)"}, "jpg"},
        {"no extension", filterList({{"Nothing"}, {"CSV", "csv"}}), {"CSV (*.csv)"}, "csv"},
        {"not a list", QVariantList{QStringLiteral("pdf")}, {}, ""},
        {"empty", QVariantList{}, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qmlui::fileDialogFilters(c.filters), c.expected);
        EXPECT_EQ(qmlui::defaultSuffix(c.filters), c.suffix);
    }
}

TEST(QmlHostFilters, DefaultSuffixIsAddedOnce)
{
    // Any existing suffix counts, not just the default one, so "Card.v2" stays as it is. An empty
    // path stays empty, which keeps a cancelled dialog recognizable.
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/tmp/Card", "/tmp/Card.stubcraft"},
        {"/tmp/Card.stubcraft", "/tmp/Card.stubcraft"},
        {"/tmp/Card.v2", "/tmp/Card.v2"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(qmlui::withDefaultSuffix(QString::fromLatin1(c.path), QStringLiteral("stubcraft")),
                  QString::fromLatin1(c.expected));
    }
}

TEST_F(QmlHostDialogs, SaveAnswersGetTheFirstFiltersSuffix)
{
    const QVariantList filters = filterList({{"Project", "stubcraft"}, {"PDF", "pdf"}});
    // The answers must be queued before the dialogs are opened. One lacks the suffix and the other
    // has it; both have to come back as the same path.
    script().choosePath(QStringLiteral("/tmp/Card"));
    script().choosePath(QStringLiteral("/tmp/Card.stubcraft"));
    EXPECT_EQ(ui()->saveFileDialog("Save", "/tmp/Old.stubcraft", filters), QStringLiteral("/tmp/Card.stubcraft"));
    EXPECT_EQ(ui()->saveFileDialog("Save", "/tmp/Old.stubcraft", filters), QStringLiteral("/tmp/Card.stubcraft"));
    ASSERT_EQ(script().requests().size(), 2);
    const UiScript::sRequest& request = script().requests().first();
    EXPECT_EQ(request.kind, Kind::saveFile);
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("stubcraft"));
    EXPECT_EQ(request.filters, QStringList({"Project (*.stubcraft)", "PDF (*.pdf)"}));
    // The given path is split: its folder is where the dialog starts, and its last part becomes
    // the proposed file name.
    EXPECT_EQ(request.startFolder, QStringLiteral("/tmp"));
    EXPECT_EQ(request.fileName, QStringLiteral("Old.stubcraft"));
}

TEST_F(QmlHostDialogs, AMissingStartFolderFallsBackToItsNearestParent)
{
    QTemporaryDir folder;
    // Resolves symbolic links, since the temporary folder may lie behind one and the start folders
    // are compared as text.
    const QString base = QDir(folder.path()).canonicalPath();
    // Only "present" is created; the other folders named below do not exist.
    QDir(base).mkpath(QStringLiteral("present"));
    // One answer for each of the dialogs below. Only the recorded requests matter, so each is
    // cancelled.
    script().cancel();
    script().cancel();
    script().cancel();
    script().cancel();
    // Neither "missing" nor "missing/deeper" exists, so the search climbs to the base folder. The
    // file name survives the climb.
    ui()->openFileDialog("Open", base + "/missing/deeper/file.pdf", {});
    // This path is itself an existing folder, so the dialog starts in it and not in its parent.
    ui()->openFileDialog("Open", base + "/present", {});
    ui()->saveFileDialog("Save", base + "/present/gone/Out.pdf", {});
    ui()->openFolderDialog("Folder", base + "/present/not/here");
    const QList<UiScript::sRequest>& requests = script().requests();
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[0].startFolder, base);
    EXPECT_EQ(requests[0].fileName, QStringLiteral("file.pdf"));
    EXPECT_EQ(requests[1].startFolder, base + "/present");
    EXPECT_EQ(requests[2].startFolder, base + "/present");
    EXPECT_EQ(requests[2].fileName, QStringLiteral("Out.pdf"));
    EXPECT_EQ(requests[3].kind, Kind::openFolder);
    EXPECT_EQ(requests[3].startFolder, base + "/present");
}

TEST_F(QmlHostDialogs, AnswersComeInOrderAndEveryRequestIsRecorded)
{
    ASSERT_TRUE(loadQml(QStringLiteral(R"(
import QtQuick 2.15
import PellmarUI 2.1
Item {
    property var results: []
    function run() {
        var out = []
        out.push(Ui.openFileDialog("Open artwork", "/tmp", [["PDF", "pdf"]]))
        out.push(Ui.saveFileDialog("Save project", "/tmp/Card.stubcraft", [["Project", "stubcraft"]]))
        out.push(Ui.openFolderDialog("Images", "/tmp"))
        Ui.showErrorMessage("Failure", "It failed", null)
        results = out
    }
})")));
    // Queued in the order in which run() asks: open, save, folder, then the button of the error
    // message. The cancelled save shows up as an empty string between two paths.
    script().choosePath(QStringLiteral("/tmp/a.pdf"));
    script().cancel();
    script().choosePath(QStringLiteral("/tmp/images"));
    script().chooseButton(0);
    QMetaObject::invokeMethod(rootItem(), "run");
    EXPECT_EQ(rootItem()->property("results").toStringList(),
              QStringList({"/tmp/a.pdf", "", "/tmp/images"}));
    const QList<UiScript::sRequest>& requests = script().requests();
    // Checked with ASSERT because the lines below index into the list.
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[0].kind, Kind::openFile);
    EXPECT_EQ(requests[0].title, QStringLiteral("Open artwork"));
    EXPECT_EQ(requests[0].filters, QStringList({"PDF (*.pdf)"}));
    EXPECT_EQ(requests[1].kind, Kind::saveFile);
    EXPECT_EQ(requests[2].kind, Kind::openFolder);
    EXPECT_EQ(requests[3].kind, Kind::messageBox);
    EXPECT_EQ(requests[3].title, QStringLiteral("Failure"));
    EXPECT_EQ(requests[3].text, QStringLiteral("It failed"));
    EXPECT_EQ(requests[3].buttons, QStringList({"OK"}));
    // Nothing is left over, so each request took exactly one answer.
    EXPECT_EQ(script().pendingAnswers(), 0);
}

TEST_F(QmlHostDialogs, RunningOutOfAnswersFailsAndCancels)
{
    QList<UiScript::sRequest> unanswered;
    // No answer is queued here, so each request ends up in this handler. The dialog then returns
    // as if the user had cancelled it.
    script().setExhaustedHandler([&](const UiScript::sRequest& request) { unanswered << request; });
    EXPECT_EQ(ui()->openFileDialog("Open", "/tmp", {}), QString());
    EXPECT_EQ(ui()->saveFileDialog("Save", "/tmp/x", filterList({{"PDF", "pdf"}})), QString())
        << "no suffix on nothing";
    // For a yes/no question a cancel has to read as "no", never as consent.
    EXPECT_EQ(toolbox::qt::ui::message_box::yesNo("Sure?", "Really", QString()),
              toolbox::qt::ui::message_box::negative);
    ASSERT_EQ(unanswered.size(), 3);
    EXPECT_EQ(unanswered[2].kind, Kind::messageBox);
    EXPECT_EQ(unanswered[2].buttons, QStringList({"Yes", "No"}));
}

namespace {

// `ran` names the action that was executed. `returned` becomes true only once showPopupMenu has
// come back, and the actions copy it into `ranAfterReturn`, which proves the order. The entries
// cover a shortcut, a separator, a submenu with a checked and a disabled item, and an action that
// throws.
const char* const menuScene = R"(
import QtQuick 2.15
import PellmarUI 2.1
Item {
    property bool returned: false
    property string ran: ""
    property bool ranAfterReturn: false
    function open() {
        returned = false
        Ui.showPopupMenu(10, 20, [
            { name: "Open", shortcut: "Ctrl+O", action: function() { ran = "Open"; ranAfterReturn = returned } },
            { type: "separator" },
            { name: "Sub", type: "submenu", items: [
                { name: "Item", checkable: true, checked: true,
                  action: function() { ran = "Sub/Item"; ranAfterReturn = returned } },
                { name: "Off", enabled: false, action: function() { ran = "Off" } } ] },
            { name: "Throw", action: function() { throw new Error("boom") } }
        ])
        returned = true
    }
})";

} // namespace

TEST_F(QmlHostDialogs, PopupMenuIsBuiltAsRecordedAndActsAfterItClosed)
{
    ASSERT_TRUE(loadQml(QString::fromLatin1(menuScene)));
    // A slash leads into a submenu: "Sub/Item" is the entry "Item" below "Sub".
    script().chooseMenuItem(QStringLiteral("Sub/Item"));
    QMetaObject::invokeMethod(rootItem(), "open");
    EXPECT_EQ(rootItem()->property("ran").toString(), QString()) << "not while the menu is open";
    // The chosen action is still waiting when open() returns; letting the event loop run carries
    // it out.
    settle();
    EXPECT_EQ(rootItem()->property("ran").toString(), QStringLiteral("Sub/Item"));
    EXPECT_TRUE(rootItem()->property("ranAfterReturn").toBool());

    ASSERT_EQ(script().requests().size(), 1);
    const QList<UiScript::sMenuItem>& menu = script().requests().first().menu;
    ASSERT_EQ(menu.size(), 4);
    EXPECT_EQ(menu[0].name, QStringLiteral("Open"));
    EXPECT_EQ(menu[0].shortcut, QStringLiteral("Ctrl+O"));
    EXPECT_EQ(menu[1].type, QStringLiteral("separator"));
    EXPECT_EQ(menu[2].type, QStringLiteral("submenu"));
    ASSERT_EQ(menu[2].items.size(), 2);
    EXPECT_TRUE(menu[2].items[0].checkable);
    EXPECT_TRUE(menu[2].items[0].checked);
    // The scene does not set `enabled` for this item, so this also checks that it defaults to
    // true.
    EXPECT_TRUE(menu[2].items[0].enabled);
    EXPECT_FALSE(menu[2].items[1].enabled);

    // Only "Open" runs something. A disabled item, the submenu entry itself and a name that is not
    // in the menu leave `ran` empty.
    const struct {
        const char* choice;
        const char* ran;
    } choices[] = {{"Open", "Open"}, {"Sub/Off", ""}, {"Sub", ""}, {"Nothing", ""}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.choice);
        // Cleared each time, so that the action of the round before cannot pass for this one.
        rootItem()->setProperty("ran", QString());
        script().chooseMenuItem(QString::fromLatin1(c.choice));
        QMetaObject::invokeMethod(rootItem(), "open");
        settle();
        EXPECT_EQ(rootItem()->property("ran").toString(), QString::fromLatin1(c.ran));
    }
}

TEST_F(QmlHostDialogs, PopupMenuLogsAThrowingAction)
{
    ASSERT_TRUE(loadQml(QString::fromLatin1(menuScene)));
    std::ostringstream out, err;
    // Redirects the shared logger into local streams, where its output can be searched.
    toolbox::logger::instance().setConsoleStreams(&out, &err);
    script().chooseMenuItem(QStringLiteral("Throw"));
    QMetaObject::invokeMethod(rootItem(), "open");
    // The action throws only now, when the event loop runs it, so the streams must still be
    // connected.
    settle();
    // The logger holds pointers to the local streams, so they are detached before the streams go
    // out of scope.
    toolbox::logger::instance().setConsoleStreams(nullptr, nullptr);
    // The two streams are joined because the test does not depend on which one receives the
    // message.
    const std::string logged = out.str() + err.str();
    EXPECT_NE(logged.find("A popup menu action failed"), std::string::npos) << logged;
    EXPECT_NE(logged.find("boom"), std::string::npos) << logged;
}

TEST_F(QmlHostDialogs, TheRealPopupMenuShowsTheItemsAndRunsTheChosenOne)
{
    ASSERT_TRUE(loadQml(QString::fromLatin1(menuScene)));
    QStringList seen;
    // Each flag starts as the opposite of what is expected, so the test also fails if the submenu
    // is never found.
    bool subEnabled = false, itemChecked = false, offEnabled = true;
    withoutScript([&] {
        // Started before the menu is opened, so that it can fire while the menu is showing and act
        // as the user.
        QTimer::singleShot(50, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // ASSERT leaves only this lambda, not the test; the expectations after withoutScript()
            // are still evaluated and fail too.
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                seen << (action->isSeparator() ? QStringLiteral("-") : action->text());
                if (QMenu* sub = action->menu()) {
                    subEnabled = sub->isEnabled();
                    // Position 0 is "Item" and position 1 is "Off", in the order the scene lists
                    // them.
                    itemChecked = sub->actions().at(0)->isCheckable() && sub->actions().at(0)->isChecked();
                    offEnabled = sub->actions().at(1)->isEnabled();
                }
            }
            // The first entry is "Open": Down selects it, Return chooses it.
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QMetaObject::invokeMethod(rootItem(), "open");
        EXPECT_EQ(rootItem()->property("ran").toString(), QString()) << "not before the call returned";
        settle();
    });
    // The shortcut is part of the action's text, separated by a tab, which Qt menus show in a
    // column of its own.
    EXPECT_EQ(seen, QStringList({"Open\tCtrl+O", "-", "Sub", "Throw"}));
    EXPECT_TRUE(subEnabled);
    EXPECT_TRUE(itemChecked);
    EXPECT_FALSE(offEnabled);
    EXPECT_EQ(rootItem()->property("ran").toString(), QStringLiteral("Open"));
    EXPECT_TRUE(rootItem()->property("ranAfterReturn").toBool());
    // Makes sure that no popup stays open and disturbs later tests.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}
