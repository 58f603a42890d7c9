#pragma once

#include <QString>

#include <functional>

class QIODevice;

namespace toolbox::qt {

// Writes the file at `path` through a temporary file in the same folder that replaces the old
// file only when `write` has returned and every write succeeded, so a failure never damages the
// previous file. `write` gets the open temporary file; what it throws passes on after the
// temporary file is removed. Throws toolbox::error::exception (not fatal)
// "Can not save '<path>': <reason>" when the file cannot be created, written or committed.
void saveFileAtomically(const QString& path, const std::function<void(QIODevice& device)>& write);

} // namespace toolbox::qt
