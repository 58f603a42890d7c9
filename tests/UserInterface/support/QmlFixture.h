#pragma once

#include "UserInterface/QmlWidget.h"
#include "UserInterface/UiScript.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

class QObject;

namespace testsupport {

// A QML scene hosted in a QmlWidget, shown offscreen, for tests of the user interface.
//
// Every QML warning (engine warnings, console.warn/error, binding loops) fails the test at its
// end. Dialogs, menus and message boxes are answered by script(); one that finds no answer fails
// the test. Context properties (such as `app`) are injected before loading; the objects stay
// the test's. Items are found by objectName and driven with QTest input on the widget.
//
//     TEST_F(MyScene, Saves) {
//         setContextObject("app", &controller);      // a member of the fixture
//         ASSERT_TRUE(loadQml("import QtQuick 2.15\n ..."));
//         script().choosePath("/tmp/out.stubcraft");  // the next file dialog's answer
//         click(findItem("saveButton"));
//     }
class QmlFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Before load: the object stays the caller's (C++ ownership) and must outlive the scene,
    // which ends in TearDown: make it a member of the fixture.
    void setContextObject(const QString& name, QObject* object);
    void setContextValue(const QString& name, const QVariant& value);

    // Loads QML text as a file "Scene.qml" in a temporary folder, or a file or resource URL.
    // Returns false (and records the errors as a failure) when the scene does not load.
    bool loadQml(const QString& source);
    bool loadUrl(const QUrl& url);

    QmlWidget* widget() const { return m_widget.data(); }
    QQuickItem* rootItem() const;
    UiScript& script() { return *m_script; }
    // Runs `action` with no script in force, so real dialogs and menus open (the test must
    // close them itself, e.g. from a timer).
    void withoutScript(const std::function<void()>& action);

    // The object with that objectName under `parent` (the root when null); a failure when none.
    QObject* findObject(const QString& objectName, QObject* parent = nullptr) const;
    QQuickItem* findItem(const QString& objectName, QObject* parent = nullptr) const;

    // User input on an item: a left click at its centre; keys go to the focused item.
    void click(QQuickItem* item);
    void focus(QQuickItem* item);
    void typeText(QQuickItem* item, const QString& text);
    void pressKey(QQuickItem* item, Qt::Key key);
    // Selects the item's text, types `text` and presses Return.
    void replaceText(QQuickItem* item, const QString& text);

    // Runs pending events and deferred deletions.
    void settle();

    // Saves the scene's frame as <name>.png in $STUBCRAFT_SCREENSHOTS (default: the build tree)
    // and returns it.
    QImage screenshot(const QString& name);

    // Warnings seen so far; a test that expects some calls takeWarnings().
    QStringList takeWarnings();

private:
    void recordWarning(const QString& text);
    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);

    QPointer<QmlWidget> m_widget;
    std::unique_ptr<UiScript> m_script;
    std::unique_ptr<QTemporaryDir> m_folder;
    QStringList m_warnings;
    QtMessageHandler m_previousHandler = nullptr;
    static QmlFixture* s_current;
};

} // namespace testsupport

// Readable Qt values in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant& value, std::ostream* out)
{
    *out << value.typeName() << '(' << value.toString().toStdString() << ')';
}
