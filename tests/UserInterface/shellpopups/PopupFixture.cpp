/*
 * Implements the helpers the popup tests share: catchers for opened URLs and console warnings, and
 * a fixture that opens popups, types into them and waits for them to finish. Opening goes through
 * a controller signal, then polling until the popup has opened; closing ends only when the popup
 * queue is idle and the menu is enabled again. The stored settings listed here are removed before
 * and after each test, so one test's choices do not reach the next.
 */
#include "PopupFixture.h"

#include "UserInterface/MainMenu.h"
#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlWidget.h"
#include "app/runtime/Settings.h"
#include "support/TestSupport.h"

#include <QDesktopServices>
#include <QQuickWindow>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QTest>

namespace shelltest {

namespace {

// Both SetUp and TearDown walk this list; a test that makes a popup write another key needs it
// added here.
const char* const writtenKeys[] = {"measurement", "OutputFile/OutputFilePrefix",
                                   "OutputFile/OutputFileSuffix", "CheckForUpdates",
                                   "CheckForUpdatesIncludingBetas", "WebsiteHost"};

// Guards the list pointer, since Qt calls a message handler on whichever thread logs.
QMutex warningsMutex;
QStringList* warnings = nullptr;
QtMessageHandler previousHandler = nullptr;

void catchWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        QMutexLocker lock(&warningsMutex);
        if (warnings && type != QtDebugMsg && type != QtInfoMsg)
            warnings->append(text);
    }
    // Forwarded outside the locked block, so the previous handler runs without the mutex held.
    if (previousHandler)
        previousHandler(type, context, text);
}

} // namespace

UrlCatcher::UrlCatcher(const QStringList& schemes)
    : m_schemes(schemes)
{
    // The slot is looked up by its name at run time, so renaming open() would still compile but
    // catch nothing.
    for (const QString& scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlCatcher::~UrlCatcher()
{
    for (const QString& scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void UrlCatcher::open(const QUrl& url)
{
    m_urls.append(url);
}

WarningCatcher::WarningCatcher()
{
    // Held across the installation, so a message from another thread waits until previousHandler
    // is set. One catcher may live at a time: a second would replace the list and save
    // catchWarnings as its own predecessor.
    QMutexLocker lock(&warningsMutex);
    warnings = new QStringList;
    previousHandler = qInstallMessageHandler(catchWarnings);
}

WarningCatcher::~WarningCatcher()
{
    // The handler goes first; a call already inside catchWarnings then finds either the live list
    // or null under the lock.
    qInstallMessageHandler(previousHandler);
    QMutexLocker lock(&warningsMutex);
    delete warnings;
    warnings = nullptr;
}

QStringList WarningCatcher::messages() const
{
    QMutexLocker lock(&warningsMutex);
    return warnings ? *warnings : QStringList();
}

void PopupTest::SetUp()
{
    WindowTest::SetUp();
    for (const char* key : writtenKeys)
        unset(QString::fromLatin1(key));
}

void PopupTest::TearDown()
{
    for (const char* name : {"settingsPopup", "aboutPopup", "updatePopup", "demoProjectsPopup"}) {
        if (QObject* left = root()->findChild<QObject*>(name))
            QMetaObject::invokeMethod(left, "close");
    }
    EXPECT_TRUE(waitForPopupsIdle());
    for (const char* key : writtenKeys)
        unset(QString::fromLatin1(key));
    WindowTest::TearDown();
}

void PopupTest::menu(const char* signal)
{
    // A misspelt signal makes invokeMethod return false. The assertion leaves only this helper,
    // not the calling test.
    ASSERT_TRUE(QMetaObject::invokeMethod(&app(), signal)) << signal;
    settle();
}

QObject* PopupTest::waitForPopup(const QString& objectName)
{
    QObject* found = nullptr;
    const auto shown = waitFor(
        [&] {
            // Looked up again on each poll, because the popup may be created only after the
            // signal. "opened" turns true once the enter transition is over, so clicks do not land
            // on a moving popup.
            found = root()->findChild<QObject*>(objectName);
            return found && found->property("opened").toBool();
        },
        "the popup " + objectName.toStdString() + " shown");
    if (!shown) {
        ADD_FAILURE() << shown.message();
        return nullptr;
    }
    return found;
}

void PopupTest::closePopup(const QString& objectName)
{
    if (QObject* popup = root()->findChild<QObject*>(objectName))
        QMetaObject::invokeMethod(popup, "close");
    EXPECT_TRUE(waitForPopupsIdle());
}

bool PopupTest::popupsIdle()
{
    return !evaluate(QStringLiteral("popupBusy")).toBool() && window()->menu()->enabled();
}

void PopupTest::unset(const QString& key)
{
    // A second store on the same file: QSettings shares one file cache per process, so the
    // program's own store sees the removal.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velloran"),
                    QStringLiteral("Stubcraft"));
    store.remove(key);
    store.sync();
}

QString PopupTest::stored(const QString& key)
{
    const QVariant value = Settings::instance()->get(key);
    // An invalid value means no entry, which keeps a missing key distinct from a stored empty
    // text.
    return value.isValid() ? value.toString() : QStringLiteral("<unset>");
}

void PopupTest::type(const QString& text, bool thenReturn)
{
    QWidget* target = window()->qmlWidget();
    // An empty text sends no keys, so with thenReturn set only Return is pressed.
    QTest::keyClicks(target, text);
    if (thenReturn)
        QTest::keyClick(target, Qt::Key_Return);
    settle();
}

} // namespace shelltest
