#pragma once

#include <filesystem>
#include <string>

namespace toolbox::platform {

// $TMPDIR when set to an existing folder; otherwise a folder private to the user (mode 0700)
// under the system's temporary folder, made on first use (a shared fixed name would let another
// user plant a symlink there), or ~/.cache when that one is refused. When a folder was passed
// over, `notice` (when given) receives one line naming it and the reason; otherwise it is
// cleared.
std::filesystem::path temporaryFolder(std::string* notice = nullptr);

// Makes `folder` (mode 0700) when missing and accepts it only when it is a real folder (not a
// link) owned by the user; one open to others is closed to mode 0700. Used for every folder the
// program makes under a temporary folder that other users may write to.
bool ensurePrivateFolder(const std::filesystem::path& folder);

// ensurePrivateFolder for each folder of `relative` below `base`, outermost first; `base` itself
// is not checked. False at the first folder refused.
bool ensurePrivateFolders(const std::filesystem::path& base, const std::filesystem::path& relative);

// What ensurePrivateFolder and ensurePrivateFolders do, giving instead of false the reason,
// which names the folder refused ("'/tmp/x' is a link, not a folder"); empty when accepted.
std::string privateFolderProblem(const std::filesystem::path& folder);
std::string privateFoldersProblem(const std::filesystem::path& base, const std::filesystem::path& relative);

// The user's XDG data folder ($XDG_DATA_HOME, else ~/.local/share).
std::filesystem::path applicationSupportFolder();

} // namespace toolbox::platform
