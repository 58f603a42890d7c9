#pragma once

#include <QString>

namespace app::model {
class DocumentModel;
}

// Checks a generation makes before it writes anything; each throws toolbox::error::exception
// with a text for the user.

// The page templates can be written: there is at least one ("There are no page templates to
// export.") and each refers to a page the artwork has ("Page template %1 refers to artwork page
// %2, which the artwork lacks.", both counted from 1), whether the artwork is shown or not. With
// N-up on, the sheet for the first template's size fits a PDF page (Imposition::checkSheetSize).
// Throws what the PDF library throws for artwork bytes it cannot load.
void checkPageTemplates(app::model::DocumentModel& model);

// The output file can be written at `outputPath`: it is no folder and no write-protected file,
// and its folder takes a new file (tried with a temporary file there, removed at once). The
// text names the path and the system's reason.
void checkOutputWritable(const QString& outputPath);
