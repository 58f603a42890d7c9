#pragma once

#include "pdf/Color.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class PdfServices;
enum class GenerationOutcome;

namespace toolbox::qt::ui {
class LongOperation;
}

namespace app::model {
class DocumentModel;
class GraphicsElement;
} // namespace app::model

namespace app::editor {
class ProblemList;
}

namespace declarative {

// Preflight, element colours and generation of the open project (AppController's document);
// needs no scene, the controller forwards QML's calls here. Without a loaded project each does
// nothing and answers null or empty. Throws what the model throws. GUI thread.
class GenerationCommands
{
public:
    // How generate() runs the pipeline.
    using Run = std::function<GenerationOutcome(
        PdfServices&, const QString&, const std::shared_ptr<app::model::DocumentModel>&,
        const std::shared_ptr<app::editor::ProblemList>&, toolbox::qt::ui::LongOperation*)>;
    // Tests replace the run; an empty function restores generatePdf. Any thread.
    static void setRun(Run run);

    // The problems of every row on every page template, owned by the caller (JavaScript
    // ownership set); null without a project.
    static app::editor::ProblemList* preflight();
    // {} when `color` (a colour map) is no spot colour or no other element's colour has its
    // name with another definition; else {"error": text, "existing": that colour's map}.
    static QVariantMap checkIfSpotColorIsUnique(app::model::GraphicsElement* element, const QVariantMap& color);
    // Writes the colour map into the element's colour (or background colour). A spot colour
    // also goes to every element whose colour has its name, all in one undo step "Set Color".
    static void setElementColor(app::model::GraphicsElement* element, const QVariantMap& color, bool background);
    // The one undoable write of an element's colour or background colour; null arguments do nothing.
    static void applyElementColor(app::model::GraphicsElement* element, bool background,
                                  const pdf::ColorPtr& color);
    // The output file to offer: the last one generated, else the default output beside
    // `projectFile`, else the Desktop folder.
    static QString makeOutputPathOrName(const QString& projectFile);
    // An unstarted operation generating the open project's PDF at `pathOrName` (JavaScript
    // ownership); its result offers problems(). Null without a project.
    static toolbox::qt::ui::LongOperation* generate(const QString& pathOrName);
};

} // namespace declarative
