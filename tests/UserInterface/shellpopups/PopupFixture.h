#pragma once

#include "ProgramFixture.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace shelltest {

// Takes the URLs the desktop would open, for the schemes it is given, while it lives.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    explicit UrlCatcher(const QStringList& schemes);
    ~UrlCatcher() override;

    const QList<QUrl>& urls() const { return m_urls; }
    void clear() { m_urls.clear(); }

public slots:
    void open(const QUrl& url);

private:
    QStringList m_schemes;
    QList<QUrl> m_urls;
};

// The time of the first emission of a signal connected to hit(), on a running clock.
class SignalClock : public QObject
{
    Q_OBJECT
public:
    explicit SignalClock(const QElapsedTimer& clock)
        : m_clock(clock)
    {
    }
    qint64 at() const { return m_at; }

public slots:
    void hit()
    {
        if (m_at < 0)
            m_at = m_clock.elapsed();
    }

private:
    const QElapsedTimer& m_clock;
    qint64 m_at = -1;
};

// Collects the console messages of warning level and above while it lives (passing them on).
class WarningCatcher
{
public:
    WarningCatcher();
    ~WarningCatcher();
    QStringList messages() const;
};

// The main window with the popups of the shell: a popup is asked for by the menu's signal and
// found by its object name. Settings the popups write are removed before each test.
class PopupTest : public WindowTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Emits the controller's signal of that name, as the menu item does.
    void menu(const char* signal);
    // Waits until the popup of that name is shown; null (and a failure) when it never is.
    QObject* waitForPopup(const QString& objectName);
    // Closes the popup of that name if it is shown and waits until the queue is idle.
    void closePopup(const QString& objectName);
    // With the menu back on.
    bool popupsIdle() override;
    // Removes a key from the settings store, as if it had never been set.
    static void unset(const QString& key);
    // A setting's stored text, or "<unset>".
    static QString stored(const QString& key);
    // Types `text` into the scene's focused item, then Return when asked.
    void type(const QString& text, bool thenReturn);
};

} // namespace shelltest
