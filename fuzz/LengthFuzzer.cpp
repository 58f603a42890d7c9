#include "toolbox/paper/MultiUnit.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

// Any text either parses into a length whose written form reads back the same, or throws.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    try {
        const auto value = toolbox::paper::multi_t::fromString(text);
        const auto again = toolbox::paper::multi_t::fromString(value.toString());
        if (again.toString() != value.toString())
            __builtin_trap();
    } catch (const std::exception&) {
    }
    return 0;
}
