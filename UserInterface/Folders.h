#pragma once

#include "app/runtime/StandardFolders.h"

#include <QString>
#include <QUrl>

#include <filesystem>

namespace toolbox {
class logger;
}

// The temporary folder the program uses everywhere (toolbox::platform::temporaryFolder: $TMPDIR,
// else a folder private to the user).
QString tempFolderPath();
// The first of the system's standard Desktop locations, or the empty text.
QString desktopFolderPath();

// The folder offered as the "system folder": where `log` writes its file (crash dumps lie there
// too). Before the log has a path, the folder it is given at start-up: "Stubcraft" in the
// temporary folder.
QString systemFolderPath(const toolbox::logger& log);
// systemFolderPath of the program's logger as a local-file URL.
QUrl systemFolderUrl();

// The path of the last generated PDF of this run, empty until one was written. Written by the
// generation worker and read on the GUI thread: both go through one lock.
QString lastOutputPath();
// An empty path leaves the stored one unchanged.
void setLastOutputPath(const QString& path);
