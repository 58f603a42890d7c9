/*
 * Asks Qt for the folder afresh at each call and creates nothing on disk.
 */
#include "app/runtime/StandardFolders.h"

#include <QStandardPaths>

QString appLocalDataFolderPath()
{
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::AppLocalDataLocation);
    return locations.isEmpty() ? QString() : locations.first();
}
