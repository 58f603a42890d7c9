/*
 * Measures the machine in one pass: the screens are reduced to the largest one, then thread count
 * and memory come from the system. The default constructor delegates to the list constructor, so
 * real and given screens go through the same selection.
 */
#include "app/runtime/SystemInfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QtGlobal>

#include <unistd.h>

sSystemInfo::sSystemInfo()
    : sSystemInfo(currentScreens())
{
}

sSystemInfo::sSystemInfo(const QList<sScreen>& screens)
    : threads(QThread::idealThreadCount())
{
    for (const sScreen& screen : screens) {
        // A 1280 x 720 screen at ratio 1.5 becomes 1920 x 1080, sum 3000, and beats a 1600 x 1200
        // one at ratio 1, sum 2800.
        const int w = qRound(screen.width * screen.devicePixelRatio);
        const int h = qRound(screen.height * screen.devicePixelRatio);
        // Strictly greater: of two equal screens the first one stays.
        if (std::int64_t(w) + h > std::int64_t(screenWidth) + screenHeight) {
            screenWidth = w;
            screenHeight = h;
            dpiX = screen.physicalDpiX * screen.devicePixelRatio;
            dpiY = screen.physicalDpiY * screen.devicePixelRatio;
        }
    }
    memory = physicalMemory();
}

std::int64_t sSystemInfo::physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Both factors are widened first, so the product is not formed in a 32-bit long.
    return std::int64_t(pages) * std::int64_t(pageSize);
}

QList<sSystemInfo::sScreen> sSystemInfo::currentScreens()
{
    QList<sScreen> result;
    // The screens belong to the GUI application; without one the list stays empty and the sizes
    // stay -1.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return result;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect geometry = screen->geometry();
        result.append({double(geometry.width()), double(geometry.height()),
                       screen->devicePixelRatio(), screen->physicalDotsPerInchX(),
                       screen->physicalDotsPerInchY()});
    }
    return result;
}
