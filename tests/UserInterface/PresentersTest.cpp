/*
 * Tests small parts of the user interface's C++ side: the toolbar's current tab, both directly and
 * through QML bindings, and the functions that hand out folders and the last output path. The tab
 * is clamped to its range before a change is signalled. The last output path is shared by the
 * whole process and used from two threads. The temporary folder follows TMPDIR, and the system
 * folder follows the logger's folder.
 */
#include "QmlFixture.h"
#include "UserInterface/Folders.h"
#include "UserInterface/ToolbarPresenter.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/platform/Folders.h"

#include <QDir>
#include <QMetaType>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(Presenters, ToolbarTabIsClampedAndOnlyChangesSignal)
{
    ToolbarPresenter toolbar;
    QSignalSpy changed(&toolbar, &ToolbarPresenter::currentTabChanged);
    // `emitted` is the running total, not the count per step. Tabs run from 0 to 3: 7 becomes 3
    // and signals, and setting 3 again adds nothing. At the end 99 becomes 3 once more, but
    // signals because the tab was 2 in between.
    const struct {
        int set;
        int expected;
        int emitted;
    } cases[] = {{7, 3, 1}, {3, 3, 1}, {-2, 0, 2}, {0, 0, 2}, {2, 2, 3}, {2, 2, 3}, {99, 3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        toolbar.setCurrentTab(c.set);
        EXPECT_EQ(toolbar.currentTab(), c.expected);
        EXPECT_EQ(changed.count(), c.emitted);
    }
}

namespace {

// Stands in for the controller: hands out its toolbar as a property.
class ToolbarHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ToolbarPresenter* toolbar READ toolbar CONSTANT)
public:
    // The holder keeps ownership; the pointer is valid for as long as the holder lives.
    ToolbarPresenter* toolbar() { return &m_toolbar; }

private:
    ToolbarPresenter m_toolbar;
};

class PresentersInQml : public testsupport::QmlFixture
{
protected:
    // A member: what the scene sees must outlive it.
    ToolbarHolder app;
};

} // namespace

TEST_F(PresentersInQml, ABindingToTheToolbarResolves)
{
    // The test registers neither type itself. QML needs the pointer type known to resolve
    // `app.toolbar.currentTab`.
    EXPECT_NE(QMetaType::type("ToolbarPresenter*"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("UpdateCheckerPresenter*"), QMetaType::UnknownType);
    // Set before loading, because the bindings look up `app` as soon as the scene is created.
    setContextObject(QStringLiteral("app"), &app);
    ASSERT_TRUE(loadQml(QStringLiteral(R"(
import QtQuick 2.15
Item {
    property var toolbarObject: app.toolbar
    property int tab: app.toolbar.currentTab
    function choose(n) { app.toolbar.currentTab = n }
})")));
    EXPECT_EQ(rootItem()->property("toolbarObject").value<QObject*>(), app.toolbar());
    app.toolbar()->setCurrentTab(2);
    EXPECT_EQ(rootItem()->property("tab").toInt(), 2);
    // Writes from the QML side. The setter turns 9 into 3, and the binding must then show the
    // clamped value, not the one assigned.
    QMetaObject::invokeMethod(rootItem(), "choose", Q_ARG(QVariant, 9));
    EXPECT_EQ(app.toolbar()->currentTab(), 3);
    EXPECT_EQ(rootItem()->property("tab").toInt(), 3);
}

TEST(UiFolders, LastOutputPathIgnoresEmptyPaths)
{
    setLastOutputPath(QStringLiteral("/tmp/first.pdf"));
    setLastOutputPath(QString());
    EXPECT_EQ(lastOutputPath(), QStringLiteral("/tmp/first.pdf"));
    setLastOutputPath(QStringLiteral("/tmp/second.pdf"));
    EXPECT_EQ(lastOutputPath(), QStringLiteral("/tmp/second.pdf"));
}

TEST(UiFolders, LastOutputPathIsWrittenAndReadFromTwoThreads)
{
    // Gives the reader a path under /tmp/ even before the worker's first write, and replaces what
    // an earlier test left behind.
    setLastOutputPath(QStringLiteral("/tmp/start.pdf"));
    std::atomic<bool> done{false};
    std::thread worker([&done] {
        for (int i = 0; i < 2000; ++i)
            setLastOutputPath(QStringLiteral("/tmp/out-%1.pdf").arg(i));
        done = true;
    });
    int reads = 0;
    // Reads at least ten times, even if the worker has finished before the loop starts. Each read
    // must yield a complete path.
    while (!done || reads < 10) {
        const QString path = lastOutputPath();
        EXPECT_TRUE(path.startsWith(QLatin1String("/tmp/"))) << path.toStdString();
        ++reads;
    }
    // After the join the last write, with i = 1999, is certain to be visible.
    worker.join();
    EXPECT_EQ(lastOutputPath(), QStringLiteral("/tmp/out-1999.pdf"));
}

namespace {

// Sets or removes TMPDIR for one scope.
class TmpDirOverride
{
public:
    // A null pointer removes the variable. Its former state is saved before the body changes it.
    explicit TmpDirOverride(const QByteArray* value)
        : m_had(qEnvironmentVariableIsSet("TMPDIR"))
        , m_old(qgetenv("TMPDIR"))
    {
        if (value)
            qputenv("TMPDIR", *value);
        else
            qunsetenv("TMPDIR");
    }
    ~TmpDirOverride()
    {
        if (m_had)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }

private:
    // Needed besides the old value, since qgetenv returns an empty array both for an unset and for
    // an empty variable.
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(UiFolders, SystemFolderIsTheLogFolderWithAndWithoutTmpdir)
{
    QTemporaryDir own;
    const QByteArray ownPath = QFile::encodeName(own.path());
    // The array holds pointers, so `ownPath` and the folder behind it are declared outside the
    // loop and outlive both rounds.
    const QByteArray* settings[] = {&ownPath, nullptr};
    for (const QByteArray* tmpdir : settings) {
        SCOPED_TRACE(tmpdir ? "with TMPDIR" : "without TMPDIR");
        TmpDirOverride scoped(tmpdir);
        // Asked for after the override, so the folder has to follow the environment as it is now.
        const QString base = QFile::decodeName(toolbox::platform::temporaryFolder().c_str());
        if (tmpdir)
            EXPECT_EQ(base, own.path());
        else
            EXPECT_NE(base, QDir::tempPath()) << "a private folder of the user";
        EXPECT_EQ(tempFolderPath(), base);

        // A logger that was never initialized still gives a folder, the fixed name below the
        // temporary folder.
        toolbox::logger unset;
        EXPECT_EQ(systemFolderPath(unset), base + QStringLiteral("/Stubcraft"));

        toolbox::logger log;
        log.initialize("Stubcraft/stubcraft.txt", toolbox::logger::temporary);
        const QString logFolder = QFile::decodeName(log.log_folder().c_str());
        EXPECT_EQ(systemFolderPath(log), logFolder);
        // Both sides are cleaned, so a trailing slash makes no difference.
        EXPECT_EQ(QDir::cleanPath(logFolder), QDir::cleanPath(QDir(base).absoluteFilePath("Stubcraft")));
    }
    EXPECT_TRUE(systemFolderUrl().isLocalFile());
    EXPECT_EQ(systemFolderUrl().toLocalFile(), systemFolderPath(toolbox::logger::instance()));
}

TEST(UiFolders, StandardFoldersAreFirstLocationsOrEmpty)
{
    const QStringList desktop = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation);
    // The expectation comes from Qt itself, as these folders differ between machines and may be
    // absent.
    EXPECT_EQ(desktopFolderPath(), desktop.isEmpty() ? QString() : desktop.first());
    const QStringList data = QStandardPaths::standardLocations(QStandardPaths::AppLocalDataLocation);
    EXPECT_EQ(appLocalDataFolderPath(), data.isEmpty() ? QString() : data.first());
}

#include "PresentersTest.moc"
