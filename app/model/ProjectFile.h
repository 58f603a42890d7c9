#pragma once

#include "app/model/ProjectLimits.h"

#include <QDateTime>
#include <QString>

namespace toolbox::qt::model {
class Document;
}

namespace app::model {

// Saves the document as a project package. The old file is replaced only when the whole
// package was written (temporary file in the same folder, renamed on success); a document
// beyond the limits is refused before the old file is touched. Throws
// toolbox::error::exception on failure. The package's entries carry `entryTime`; an invalid one
// (the default) stands for the time of the save.
void saveProject(toolbox::qt::model::Document& document, const QString& path,
                 const ProjectLimits& limits = ProjectLimits(), const QDateTime& entryTime = QDateTime());

// Reads a project package, or the older data-stream form when the file is no ZIP archive, into
// the document (upgraded to the current version). A file that begins as a ZIP archive but does
// not read as one is reported damaged. Throws on failure; the document is then unchanged.
void loadProject(toolbox::qt::model::Document& document, const QString& path,
                 const ProjectLimits& limits = ProjectLimits());

} // namespace app::model
