/*
 * Opens the update popup from its menu entry and checks what it shows, what its buttons do and
 * what the presenter hears. Each test first puts a state into the presenter through its setters,
 * then opens the popup, finds items by objectName and clicks. Status decides the rest: it selects
 * texts and buttons, and "unknown" makes opening start a check. Closing the popup resets the
 * presenter, so a state has to be set again before the next opening. After a click the tests wait
 * for the popups to be idle before they look at the presenter or the browser.
 */
#include "PopupFixture.h"

#include "UserInterface/MainWindow.h"
#include "app/runtime/Settings.h"
#include "app/runtime/UpdateCheckerPresenter.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QSignalSpy>

using shelltest::PopupTest;
using shelltest::UrlCatcher;
using shelltest::WarningCatcher;

namespace {

class UpdatePopup : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        // Closing brings the status back to "unknown", which
        // UnknownStartsACheckAndClosingTellsThePresenter asserts before it opens anything.
        presenter()->close();
        Settings::instance()->setUpdateEndpointHost(QString());
    }

    UpdateCheckerPresenter* presenter() { return app().updates(); }

    // Goes through the menu rather than the presenter, so the menu entry is tested too. Callers
    // assert the result is not null before they touch an item of the popup.
    QObject* open()
    {
        menu("menuHelpCheckForUpdates");
        return waitForPopup(QStringLiteral("updatePopup"));
    }

    // The texts the body shows, top to bottom.
    QStringList bodyTexts()
    {
        QStringList texts;
        QQuickItem* body = item(QStringLiteral("updateBody"));
        if (!body)
            return texts;
        // findChildren walks the whole tree in declaration order, which is the order on screen
        // only while the body declares its texts from top to bottom.
        const QList<QQuickItem*> labels = body->findChildren<QQuickItem*>();
        for (QQuickItem* label : labels) {
            // The class is asked for by name because QQuickText has no public header. isVisible()
            // is also false below a hidden ancestor, so texts belonging to another status drop
            // out.
            if (label->inherits("QQuickText") && label->isVisible())
                texts << label->property("text").toString();
        }
        return texts;
    }

    // Puts the presenter into the state of a finished check that found version 9.0 at `url`. The
    // status comes last, so version and address are in place when it changes.
    void found(const QString& url)
    {
        presenter()->setVersionNew(QStringLiteral("9.0"));
        presenter()->setUrl(url);
        presenter()->setStatus(QStringLiteral("free"));
    }
};

} // namespace

// Title, body and buttons follow the presenter's status.
TEST_F(UpdatePopup, StatusesShowTheirTitleBodyAndButtons)
{
    UrlCatcher browser({"https"});
    const QString name = presenter()->appName();
    const QString current = presenter()->versionCurrent();
    // `first` is the label of the first button. `later` says whether the second button shows, and
    // also whether the first one opens the page: both hold for "free" alone.
    const struct
    {
        const char* status;
        QString title;
        QStringList body;
        QString first;
        bool later;
    } rows[] = {
        {"checking", "Checking for Updates", {"Please wait while we check for a newer version"},
         "Cancel", false},
        {"free", "Update Found",
         {name + " 9.0 is available", "Your version is " + current,
          "Best of all, this update is free for you!", "Would you like to see details of this version?"},
         "Yes", true},
        {"error", "Error Checking Updates", {"The server said no."}, "Close", false},
        {"none", "You Are Up To Date", {"Congratulations!", "You're using the latest version of " + name},
         "OK", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        browser.clear();
        // Version, address and error are set for every row, so the status alone can make the
        // difference: "none" has an address too and still must open nothing.
        presenter()->setVersionNew(QStringLiteral("9.0"));
        presenter()->setUrl(QStringLiteral("https://updates.example.org/9.0"));
        presenter()->setError(QStringLiteral("The server said no."));
        presenter()->setStatus(QString::fromLatin1(row.status));
        ASSERT_NE(open(), nullptr);
        // Opening starts a check only from "unknown"; a status that is already known has to
        // survive it.
        EXPECT_EQ(presenter()->status(), QString::fromLatin1(row.status)) << "no new check";
        EXPECT_EQ(item("updateTitle")->property("text").toString(), row.title);
        EXPECT_EQ(bodyTexts(), row.body);
        EXPECT_EQ(item("updateFirstButton")->property("text").toString(), row.first);
        EXPECT_TRUE(item("updateFirstButton")->hasFocus());
        EXPECT_EQ(item("updateLaterButton")->isVisible(), row.later);
        screenshot(QStringLiteral("update-popup-") + row.status);
        click(item("updateFirstButton"));
        ASSERT_TRUE(waitForPopupsIdle());
        EXPECT_TRUE(gone("updatePopup"));
        EXPECT_EQ(browser.urls().size(), row.later ? 1 : 0) << "only Yes opens the page";
    }
}

// Opened before anything was checked it starts a check; without an update endpoint that check
// ends in the error at once. Closing tells the presenter, which is "unknown" again.
TEST_F(UpdatePopup, UnknownStartsACheckAndClosingTellsThePresenter)
{
    ASSERT_EQ(presenter()->status(), "unknown");
    // The spy exists before the popup opens, so a close signalled during opening would show up in
    // the zero count below.
    QSignalSpy closed(presenter(), &UpdateCheckerPresenter::closed);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(presenter()->status(), "error");
    EXPECT_EQ(item("updateTitle")->property("text").toString(), "Error Checking Updates");
    // The first comparison ties the shown text to the presenter, the next one fixes the wording
    // itself.
    EXPECT_EQ(item("updateError")->property("text").toString(), presenter()->error());
    EXPECT_EQ(presenter()->error(), "No update server is configured.");
    EXPECT_EQ(item("updateFirstButton")->property("text").toString(), "Close");
    EXPECT_EQ(closed.count(), 0);
    screenshot(QStringLiteral("update-popup-no-endpoint"));

    click(item("updateFirstButton"));
    ASSERT_TRUE(waitForPopupsIdle());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(presenter()->status(), "unknown");

    // Later: the presenter hears it once, as later and as closed.
    found(QStringLiteral("https://updates.example.org/9.0"));
    // Created only now, so its count belongs to the Later click alone.
    QSignalSpy later(presenter(), &UpdateCheckerPresenter::doLater);
    ASSERT_NE(open(), nullptr);
    click(item("updateLaterButton"));
    ASSERT_TRUE(waitForPopupsIdle());
    EXPECT_EQ(later.count(), 1);
    // `closed` still holds the one signal from the Close button, so two or more means that Later
    // closed the presenter as well.
    EXPECT_GE(closed.count(), 2);
    EXPECT_EQ(presenter()->status(), "unknown");
}

// "Yes" hands the update page to the browser only when it is an https address with a host;
// anything else opens nothing and is logged. The popup closes either way.
TEST_F(UpdatePopup, YesOpensOnlyHttpsPagesWithAHost)
{
    // The forbidden schemes are caught too, so an address opened by mistake appears in urls() and
    // fails the row.
    UrlCatcher browser({"https", "http", "file", "stubcraft-run", "javascript", "ftp"});
    const struct
    {
        const char* url;
        bool opened;
    } rows[] = {
        {"https://updates.example.org/stubcraft/9.0", true},
        {"HTTPS://Updates.Example.org:8443/notes?v=9", true},
        {"http://updates.example.org/stubcraft/9.0", false},
        {"file:///usr/bin/xterm", false},
        {"stubcraft-run://install?now", false},
        {"javascript:alert(1)", false},
        {"ftp://updates.example.org/9.0", false},
        {"https:///no-host", false},
        {"https://user@/no-host", false},
        {"https:// updates.example.org/", false},
        {"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        browser.clear();
        // Needed in each round: the previous row's closing left the presenter at "unknown", and
        // opening would then start a check.
        found(QString::fromLatin1(row.url));
        ASSERT_NE(open(), nullptr);
        // Starts after the popup is open, so the warnings counted below come from the click and
        // the closing.
        WarningCatcher warnings;
        click(item("updateFirstButton"));
        ASSERT_TRUE(waitForPopupsIdle());
        EXPECT_TRUE(gone("updatePopup"));
        if (row.opened) {
            ASSERT_EQ(browser.urls().size(), 1);
            EXPECT_EQ(browser.urls()[0], QUrl(QString::fromLatin1(row.url)));
            EXPECT_TRUE(warnings.messages().filter("Not opening").isEmpty());
        } else {
            EXPECT_TRUE(browser.urls().isEmpty()) << browser.urls().value(0).toString().toStdString();
            EXPECT_EQ(warnings.messages().filter("Not opening").size(), 1) << "logged";
        }
    }
}
