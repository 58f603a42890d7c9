#pragma once

#include <QString>

// The first of the system's standard locations for the application's local data folder, or the
// empty text when the system lists none.
QString appLocalDataFolderPath();
