#pragma once

#include <filesystem>

namespace toolbox::platform {

// $TMPDIR when set and not empty; otherwise a folder private to the user (mode 0700) under the
// system's temporary folder, made on first use. A shared fixed name would let another user plant a
// symlink there.
std::filesystem::path temporaryFolder();

// The user's XDG data folder ($XDG_DATA_HOME, else ~/.local/share).
std::filesystem::path applicationSupportFolder();

} // namespace toolbox::platform
