#pragma once

#include <QList>

#include <cstdint>

class QScreen;

// The machine, measured once for the rendering strategy.
struct sSystemInfo
{
    // One screen as the probe sees it.
    struct sScreen
    {
        double width = 0;              // geometry, device-independent pixels
        double height = 0;
        double devicePixelRatio = 1;
        double physicalDpiX = 0;
        double physicalDpiY = 0;
    };

    // Probes QThread, the screens of QGuiApplication and the physical memory.
    sSystemInfo();
    // Probes the given screens instead (tests).
    explicit sSystemInfo(const QList<sScreen>& screens);

    std::int64_t threads = 0;   // QThread::idealThreadCount
    std::int64_t memory = 0;    // physical memory in bytes; 0 when unknown
    std::int32_t screenWidth = -1;   // the largest screen in device pixels; -1 without screens
    std::int32_t screenHeight = -1;
    double dpiX = 0;            // that screen's physical dots per inch × device pixel ratio
    double dpiY = 0;

    // The physical memory from sysconf, 0 when it fails.
    static std::int64_t physicalMemory();
    static QList<sScreen> currentScreens();
};
