#pragma once

#include <memory>

namespace app::model {
class DocumentModel;
}

namespace app::editor {

class ProblemList;

// Evaluates every row of the table on every page template without writing and adds the problems
// to `problems`: on row 0 the spot-colour clashes, then each element's own problems. A
// std::exception in the loop adds three entries (row 0, page 0, element 0, column "???") with
// its message and ends the pass; the entries gathered before stay. An empty table adds nothing.
// Runs on the GUI thread (the controller's preflight).
void preflightDocument(const std::shared_ptr<app::model::DocumentModel>& model, ProblemList& problems);

} // namespace app::editor
