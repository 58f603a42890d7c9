#pragma once

#include <functional>
#include <memory>

namespace app::model {
class DocumentModel;
class PageTemplate;
class StringTable;
}

namespace app::editor {

class PageElementsSnapshot;
class ProblemList;

// Evaluates every row of the table on every page template without writing and adds the problems
// to `problems`: on row 0 the spot-colour clashes, then each element's own problems. Whatever is
// thrown in the loop adds three entries (row 0, page 0, element 0, column "???"): two fixed
// texts and the message (UTF-8; "Unknown error" for an exception that is no std::exception), and
// ends the pass; the entries gathered before stay. Nothing is thrown out. An empty table adds
// nothing. Runs on the GUI thread (the controller's preflight).
void preflightDocument(const std::shared_ptr<app::model::DocumentModel>& model, ProblemList& problems);

// Fills a snapshot for one page template and row, as PageElementsSnapshot::setup does.
using PageEvaluation = std::function<void(PageElementsSnapshot& snapshot,
                                          const std::shared_ptr<app::model::PageTemplate>& pageTemplate,
                                          const std::shared_ptr<app::model::StringTable>& table, int row)>;
// Replaces the preflight's evaluation (tests); an empty function restores the usual one. A
// replaced evaluation runs on the calling thread, page after page.
void setPreflightEvaluation(PageEvaluation evaluation);

} // namespace app::editor
