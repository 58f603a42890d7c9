/*
 * Locates fixture data, pumps the Qt event loop until a condition holds, and turns byte arrays,
 * images and thrown exceptions into values a test can compare. Both wait functions alternate the
 * caller's predicate with short bursts of event handling, so they belong on the thread whose
 * events must run. The temporary-file helper delegates its writing to the folder-based one.
 */
#include "TestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace testsupport {

QString dataPath(const QString& relative)
{
    QString root = qEnvironmentVariable("STUBCRAFT_TEST_DATA");
    if (root.isEmpty())
        root = QStringLiteral(STUBCRAFT_SOURCE_DIR "/tests/data");
    return relative.isEmpty() ? root : QDir(root).filePath(relative);
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // The predicate gets one last check after the deadline, so a condition met during the
        // final turn still counts as success.
        if (timer.elapsed() > timeoutMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

::testing::AssertionResult waitFor(const std::function<bool()>& done, const std::string& what, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // processEvents() does not carry out deleteLater() when no event loop is running, so a
        // predicate waiting for an object to disappear needs this explicit delivery.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done())
            return ::testing::AssertionSuccess();
        if (timer.elapsed() > timeoutMs)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return ::testing::AssertionFailure() << "waited " << timeoutMs << " ms for " << what;
}

QString writeFileIn(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).absoluteFilePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QString writeTempFile(const QString& name, const QByteArray& bytes)
{
    // Static, so paths returned earlier stay valid across calls.
    static QTemporaryDir dir;
    return writeFileIn(dir.path(), name, bytes);
}

QByteArray imageBytes(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

} // namespace testsupport
