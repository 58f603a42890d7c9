#pragma once

#include <QtGlobal>

#include <functional>

namespace importtest {

// How far the process's peak resident memory rose above what it held before while `action`
// ran, in MiB; the kernel's high-water mark is reset first, so earlier peaks do not hide it.
// -1 where the kernel does not tell, and in sanitizer builds.
qint64 peakGrowthMiB(const std::function<void()>& action);

} // namespace importtest
