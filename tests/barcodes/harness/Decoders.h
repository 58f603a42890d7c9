#pragma once

#include <QImage>

#include <optional>
#include <string>

namespace barcodestest {

// The text ZXing-cpp reads from `image`, or nothing when it finds no symbol. A non-empty `format`
// (ZXing's name, such as "Code93") is the only symbology looked for, so a symbol that merely
// reads as some other code does not pass.
std::optional<std::string> decodeWithZXing(const QImage& image, const std::string& format = {});

// The text zbarimg reads from `image`; nothing when zbarimg finds no symbol. `available` is set
// to false when zbarimg is not installed. A non-empty `symbology` (zbar's name, such as "code93")
// is the only one enabled.
std::optional<std::string> decodeWithZbar(const QImage& image, bool* available, const std::string& symbology = {});

} // namespace barcodestest
