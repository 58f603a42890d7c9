#include "FuzzSupport.h"

#include "toolbox/error/Error.h"
#include "toolbox/qt/zip/BoundedZipReader.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Any bytes either fail to open as an archive with a clean exception, or list entries each of
// which reads to at most the cap (and to its declared size) or fails cleanly.

namespace {

constexpr qint64 kCap = 1 << 20;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::startCoreApplication(argc, argv);
    fuzzsupport::silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        toolbox::qt::zip::BoundedZipReader reader(&buffer, QStringLiteral("fuzz.zip"));
        if (reader.entries().size() > std::size_t(toolbox::qt::zip::maxEntries))
            __builtin_trap();
        for (const toolbox::qt::zip::ZipEntry& entry : reader.entries()) {
            try {
                const QByteArray content = reader.read(entry.name, kCap);
                if (content.size() > kCap || content.size() != entry.size) {
                    std::fprintf(stderr, "ZipReaderFuzzer: entry read to %d bytes\n", content.size());
                    __builtin_trap();
                }
            } catch (const toolbox::error::exception&) {
            }
        }
    } catch (const toolbox::error::exception&) {
    }
    return 0;
}
