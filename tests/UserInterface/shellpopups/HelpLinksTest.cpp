#include "PopupFixture.h"

#include "app/runtime/Settings.h"
#include "support/TestSupport.h"

#include <QDesktopServices>
#include <QUrl>

using shelltest::PopupTest;
using shelltest::UrlCatcher;

namespace {

class HelpLinks : public PopupTest
{
};

} // namespace

// The two web pages of the Help menu live on the host of "WebsiteHost"; while it is empty (the
// default) or holds no host name, each item says so and opens nothing. The system folder opens as a local folder.
TEST_F(HelpLinks, WebPagesNeedTheWebsiteHost)
{
    UrlCatcher browser({"https", "http", "file"});
    EXPECT_EQ(Settings::instance()->WebsiteHost(), "") << "empty by default";
    const struct
    {
        const char* host;
        const char* signal;
        QString opened;  // empty: a message instead
    } rows[] = {
        {"", "menuHelpTutorials", {}},
        {"", "menuHelpVisitWebsite", {}},
        {"  ", "menuHelpVisitWebsite", {}},
        {"www example.org", "menuHelpTutorials", {}},
        {"www.example.org", "menuHelpTutorials", "https://www.example.org/stubcraft/tutorials/"},
        {" www.example.org ", "menuHelpVisitWebsite", "https://www.example.org/stubcraft/"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.signal) + " with host '" + row.host + "'");
        browser.clear();
        Settings::instance()->setWebsiteHost(QString::fromLatin1(row.host));
        const int asked = script().requests().size();
        if (row.opened.isEmpty())
            script().chooseButton(0);
        menu(row.signal);
        if (row.opened.isEmpty()) {
            EXPECT_TRUE(browser.urls().isEmpty());
            ASSERT_EQ(script().requests().size(), asked + 1);
            const auto& message = script().requests().last();
            EXPECT_EQ(message.kind, UiScript::eKind::messageBox);
            EXPECT_EQ(message.title, "No Web Site");
            EXPECT_TRUE(message.text.contains("WebsiteHost"));
        } else {
            EXPECT_EQ(script().requests().size(), asked) << "nothing asked";
            ASSERT_EQ(browser.urls().size(), 1);
            EXPECT_EQ(browser.urls()[0], QUrl(row.opened));
        }
    }

    browser.clear();
    menu("menuHelpOpenSystemFolder");
    ASSERT_EQ(browser.urls().size(), 1);
    EXPECT_EQ(browser.urls()[0], app().systemFolderUrl());
    EXPECT_TRUE(browser.urls()[0].isLocalFile());
}

// A desktop that cannot open the system folder: the user is told where it is.
TEST_F(HelpLinks, AFolderThatDoesNotOpenIsNamed)
{
    QObject refusing;
    // No such slot: the desktop services answer that nothing was opened.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &refusing, "noSuchSlot");
    const int asked = script().requests().size();
    script().chooseButton(0);
    menu("menuHelpOpenSystemFolder");
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(script().requests().size(), asked + 1);
    const auto& message = script().requests().last();
    EXPECT_EQ(message.kind, UiScript::eKind::messageBox);
    EXPECT_EQ(message.title, "Cannot Open Folder");
    EXPECT_TRUE(message.text.contains(app().systemFolderUrl().toLocalFile())) << message.text.toStdString();
}
