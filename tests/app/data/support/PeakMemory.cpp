#include "app/data/support/PeakMemory.h"

#include <QFile>
#include <QRegularExpression>

#include <malloc.h>

namespace importtest {

namespace {

// A field of /proc/self/status in kB; -1 when missing.
qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(status.readAll());
    const QRegularExpression line(QStringLiteral("^%1:\\s*(\\d+) kB").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(text);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

qint64 peakGrowthMiB(const std::function<void()>& action)
{
    // Shadow memory and the quarantine of freed blocks make resident memory say little there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    action();
    return -1;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    action();
    return -1;
#endif
#endif
    // Memory freed before would otherwise be reused unseen.
    malloc_trim(0);
    // "5" resets the high-water mark to the current resident size.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    const qint64 before = statusKiB("VmRSS");
    action();
    const qint64 peak = statusKiB("VmHWM");
    if (before < 0 || peak < 0)
        return -1;
    return (peak - before) / 1024;
}

} // namespace importtest
