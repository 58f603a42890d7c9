#pragma once

#include <QImage>

#include <optional>
#include <string>

namespace barcodestest {

// The text ZXing-cpp reads from `image`, or nothing when it finds no symbol.
std::optional<std::string> decodeWithZXing(const QImage& image);

// The text zbarimg reads from `image`; nothing when zbarimg finds no symbol. `available` is set
// to false when zbarimg is not installed.
std::optional<std::string> decodeWithZbar(const QImage& image, bool* available);

} // namespace barcodestest
