#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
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
        if (timer.elapsed() > timeoutMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace testsupport
