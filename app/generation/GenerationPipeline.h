#pragma once

#include <QString>

#include <memory>

class PdfServices;

namespace toolbox::qt::ui {
class LongOperation;
}

namespace app::model {
class DocumentModel;
}

namespace app::editor {
class ProblemList;
}

// How a generation that threw nothing ended.
enum class GenerationOutcome {
    Saved,     // the output file is written
    Cancelled, // nothing saved; a file at the path is as it was
};

// Generates the output PDF of `model` at `outputPath`: one page per selected row and page
// template, rows outer, or those pages imposed N-up by the export options. Phases "Exporting
// Pages...", "Generating N-Up..." and "Saving PDF..." with progress and cancel go through
// `operation` (may be null). Problems of single elements go to `problems`; everything else
// throws (toolbox::error::exception "There are no rows to export.", "The selected rows are
// outside the table." and the checks of GenerationChecks.h before anything is written), and
// then, as after a cancel, no file is written and a file at the path stays as it was. Runs on
// one worker; one generation at a time.
GenerationOutcome generatePdf(PdfServices& services, const QString& outputPath,
                              const std::shared_ptr<app::model::DocumentModel>& model,
                              const std::shared_ptr<app::editor::ProblemList>& problems,
                              toolbox::qt::ui::LongOperation* operation);
