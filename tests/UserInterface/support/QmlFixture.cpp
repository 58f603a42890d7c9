/*
 * Hosts a QML scene in a QmlWidget, drives it with mouse and keys and turns QML warnings into test
 * failures. Warnings arrive by two ways, the engine's signal and the message handler of the whole
 * process; both end in m_warnings, which TearDown reports unless takeWarnings() emptied it. The
 * input methods finish with settle(), so a test sees the outcome of a click or key as soon as the
 * call returns.
 */
#include "QmlFixture.h"

#include "UserInterface/Registration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QTest>

namespace testsupport {

// A Qt message handler is a plain function without a user argument, so it reaches the running
// fixture through this pointer.
QmlFixture* QmlFixture::s_current = nullptr;

namespace {

// A script whose running out of answers fails the test.
std::unique_ptr<UiScript> makeScript()
{
    auto script = std::make_unique<UiScript>();
    script->setExhaustedHandler([](const UiScript::sRequest& request) {
        ADD_FAILURE() << "no scripted answer for the request \"" << request.title.toStdString()
                      << "\"";
    });
    return script;
}

} // namespace

void QmlFixture::SetUp()
{
    registerUserInterfaceClasses();
    m_script = makeScript();
    m_widget = new QmlWidget(nullptr, nullptr);
    m_widget->resize(640, 480);
    // The widget is the context of the connection, which therefore ends with it.
    QObject::connect(m_widget->engine(), &QQmlEngine::warnings, m_widget,
                     [this](const QList<QQmlError>& errors) {
                         for (const QQmlError& error : errors)
                             recordWarning(error.toString());
                     });
    s_current = this;
    m_previousHandler = qInstallMessageHandler(&QmlFixture::messageHandler);
}

void QmlFixture::withoutScript(const std::function<void()>& action)
{
    // Destroying the script is what takes it out of force. The one made afterwards is new, so
    // answers queued before this call are gone.
    m_script.reset();
    action();
    m_script = makeScript();
}

void QmlFixture::TearDown()
{
    // The scene goes first, while the handler is still installed, so warnings from its destruction
    // and from the deferred deletions in settle() still count.
    delete m_widget.data();
    settle();
    // The old handler returns before s_current is cleared: with no current fixture messageHandler
    // drops what it gets.
    qInstallMessageHandler(m_previousHandler);
    s_current = nullptr;
    m_script.reset();
    for (const QString& warning : m_warnings)
        ADD_FAILURE() << "QML warning: " << warning.toStdString();
}

void QmlFixture::messageHandler(QtMsgType type, const QMessageLogContext& context,
                                const QString& text)
{
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    // A message counts as QML by its category, by a file or resource URL in its text, or by its
    // first word. "qrc:/Main.qml:12: TypeError" counts under any category.
    const bool fromQml = category == "qml" || category == "js"
                         || text.contains(QLatin1String("qrc:/")) || text.contains(QLatin1String("file:/"))
                         || text.startsWith(QLatin1String("QQml")) || text.startsWith(QLatin1String("QQuick"));
    // Debug and info output of QML, such as console.log, is passed on like any other message; a
    // recorded warning is not passed on.
    if (s_current && type != QtDebugMsg && type != QtInfoMsg && fromQml)
        s_current->recordWarning(text);
    else if (s_current && s_current->m_previousHandler)
        s_current->m_previousHandler(type, context, text);
}

void QmlFixture::recordWarning(const QString& text)
{
    // The same text can come through the engine's signal and the message handler, or from a
    // repeated binding; it is reported once.
    if (!m_warnings.contains(text))
        m_warnings << text;
}

QStringList QmlFixture::takeWarnings()
{
    // Lets late warnings arrive before the list is taken. What is returned here no longer fails
    // the test in TearDown.
    settle();
    QStringList out;
    out.swap(m_warnings);
    return out;
}

void QmlFixture::setContextObject(const QString& name, QObject* object)
{
    if (object)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    m_widget->rootContext()->setContextProperty(name, object);
}

void QmlFixture::setContextValue(const QString& name, const QVariant& value)
{
    m_widget->rootContext()->setContextProperty(name, value);
}

bool QmlFixture::loadQml(const QString& source)
{
    // Replaces the folder of an earlier loadQml(), which is deleted with its Scene.qml. The new
    // one stays until the next call or the end of the fixture.
    m_folder = std::make_unique<QTemporaryDir>();
    const QString path = m_folder->filePath(QStringLiteral("Scene.qml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(source.toUtf8()) < 0) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return false;
    }
    // Closing writes out the buffer, so the engine reads the complete file.
    file.close();
    return loadUrl(QUrl::fromLocalFile(path));
}

bool QmlFixture::loadUrl(const QUrl& url)
{
    m_widget->setSource(url);
    if (m_widget->status() != QQuickWidget::Ready || !m_widget->rootObject()) {
        for (const QQmlError& error : m_widget->errors())
            ADD_FAILURE() << "QML error: " << error.toString().toStdString();
        return false;
    }
    m_widget->show();
    settle();
    return true;
}

QQuickItem* QmlFixture::rootItem() const
{
    return m_widget ? m_widget->rootObject() : nullptr;
}

QObject* QmlFixture::findObject(const QString& objectName, QObject* parent) const
{
    QObject* from = parent ? parent : rootItem();
    if (!from) {
        ADD_FAILURE() << "no scene loaded";
        return nullptr;
    }
    // findChild() looks only at descendants, so the starting object is compared here.
    if (from->objectName() == objectName)
        return from;
    QObject* found = from->findChild<QObject*>(objectName);
    if (!found)
        ADD_FAILURE() << "no object named " << objectName.toStdString();
    return found;
}

// Also null, without a recorded failure, when the object exists but is not a QQuickItem.
QQuickItem* QmlFixture::findItem(const QString& objectName, QObject* parent) const
{
    return qobject_cast<QQuickItem*>(findObject(objectName, parent));
}

void QmlFixture::click(QQuickItem* item)
{
    // A failed ASSERT leaves only this method; the calling test goes on with the failure recorded.
    ASSERT_NE(item, nullptr);
    // Scene coordinates serve as widget coordinates: an item of 100 x 40 at (20, 10) is clicked at
    // (70, 30).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_widget, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
}

void QmlFixture::focus(QQuickItem* item)
{
    ASSERT_NE(item, nullptr);
    // Keys are sent to the widget, which passes them to the item with active focus, so both levels
    // need the focus.
    m_widget->activateWindow();
    m_widget->setFocus();
    item->forceActiveFocus();
    settle();
}

void QmlFixture::typeText(QQuickItem* item, const QString& text)
{
    focus(item);
    QTest::keyClicks(m_widget, text);
    settle();
}

void QmlFixture::pressKey(QQuickItem* item, Qt::Key key)
{
    focus(item);
    QTest::keyClick(m_widget, key);
    settle();
}

void QmlFixture::replaceText(QQuickItem* item, const QString& text)
{
    focus(item);
    QTest::keyClick(m_widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(m_widget, text);
    QTest::keyClick(m_widget, Qt::Key_Return);
    settle();
}

void QmlFixture::settle()
{
    // Handling an event can post further ones, hence several rounds, with a fixed number so that a
    // running animation cannot hold the test. Deferred deletions are sent explicitly because
    // processEvents() alone does not deliver them outside an event loop.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QImage QmlFixture::screenshot(const QString& name)
{
    settle();
    const QImage frame = m_widget->grabFramebuffer();
    QString folder = qEnvironmentVariable("STUBCRAFT_SCREENSHOTS");
    if (folder.isEmpty())
        folder = QStringLiteral(STUBCRAFT_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    frame.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    return frame;
}

} // namespace testsupport
