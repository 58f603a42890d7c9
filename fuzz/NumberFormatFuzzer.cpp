#include "FuzzSupport.h"

#include "app/data/xlsx/NumberFormat.h"
#include "toolbox/error/Error.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Any format code either fails to parse with a clean exception, or formats any value without
// throwing and the same text each time, and the General format writes finite values as text
// that reads back within 15 significant digits (where it reads back at all).
// Input: 8 bytes of a double, one byte of flags (bit 0: 1904 calendar), then the code in UTF-8.

using app::data::xlsx::DateTime;
using app::data::xlsx::NumberFormat;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::startCoreApplication(argc, argv);
    fuzzsupport::silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 9)
        return 0;
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    const bool date1904 = data[8] & 1;
    const QString code = QString::fromUtf8(reinterpret_cast<const char*>(data + 9), static_cast<int>(size - 9));

    const QString general = NumberFormat::general(value);
    // Near the largest double, 15 digits may round beyond it; such a text need not read back.
    bool readable = false;
    const double back = general.toDouble(&readable);
    if (std::isfinite(value) && readable) {
        if (value != 0 && std::fabs(back - value) > std::fabs(value) * 1e-14) {
            std::fprintf(stderr, "General text %s does not read back as %.17g\n", general.toUtf8().constData(), value);
            std::abort();
        }
    }

    NumberFormat format;
    try {
        format = NumberFormat(code);
    } catch (const toolbox::error::exception&) {
        return 0;
    }
    const auto special = [](const DateTime&, const QString& systemCode) { return systemCode; };
    const QString first = format.format(value, date1904, special);
    const QString again = NumberFormat(code).format(value, date1904, special);
    if (first != again) {
        std::fprintf(stderr, "Formatting is not repeatable\n");
        std::abort();
    }
    return 0;
}
