/*
 * Serves the window's PDF generation, its preflight check and the colors of elements. Generation
 * gathers the model and the run function on the calling thread, then hands a worker its own
 * copies; the worker turns every ending, exceptions included, into a result object. The run
 * function sits in a locked store and can be replaced, with generatePdf as the default. Spot
 * colors are handled across the whole document, because instances sharing a name must share a base
 * color.
 */
#include "UserInterface/GenerationCommands.h"

#include "UserInterface/Folders.h"
#include "UserInterface/OperationResultEx.h"
#include "UserInterface/ProjectCommands.h"
#include "app/generation/GenerationPipeline.h"
#include "app/generation/PdfServices.h"
#include "app/generation/Preflight.h"
#include "app/generation/ProblemList.h"
#include "app/model/DocumentModel.h"
#include "app/model/GraphicsElement.h"
#include "app/model/SCDocument.h"
#include "app/runtime/AppController.h"
#include "app/runtime/FileUtils.h"
#include "pdf/Colors.h"
#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/model/Grouper.h"
#include "toolbox/qt/ui/LongOperation.h"
#include "toolbox/qt/ui/OperationManager.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>

#include <exception>
#include <mutex>

namespace declarative {

namespace {

const QString generationFailed = QStringLiteral("PDF generation failed");

// The open project's model, or null without a loaded project.
std::shared_ptr<app::model::DocumentModel> projectModel()
{
    if (!ProjectCommands::isProjectLoaded())
        return nullptr;
    const auto document = AppController::instance().document();
    return document ? document->documentModel() : nullptr;
}

std::shared_ptr<toolbox::qt::model::DataStore> asStore(const std::shared_ptr<app::model::DocumentModel>& model)
{
    // The color functions take the model as its base class; the static cast shares ownership with
    // the original pointer.
    return std::static_pointer_cast<toolbox::qt::model::DataStore>(model);
}

struct GenerationRunStore
{
    std::mutex mutex;
    GenerationCommands::Run run;
};

GenerationRunStore& generationRunStore()
{
    static GenerationRunStore store;
    return store;
}

GenerationCommands::Run currentGenerationRun()
{
    GenerationRunStore& store = generationRunStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    // The function is copied out under the lock and called later without it, so a long run does
    // not block setRun.
    if (store.run)
        return store.run;
    return [](PdfServices& services, const QString& path,
              const std::shared_ptr<app::model::DocumentModel>& model,
              const std::shared_ptr<app::editor::ProblemList>& problems,
              toolbox::qt::ui::LongOperation* operation) {
        return generatePdf(services, path, model, problems, operation);
    };
}

// A cancelled run saves nothing, so that no partial file passes for a whole run; the user is
// told, and told that an older file is still there.
QString cancelledNotice(const QString& output, bool existed)
{
    QString notice = QStringLiteral("Generation cancelled: no file was written.");
    if (existed)
        notice += QStringLiteral(" The file %1 was left as it was.").arg(QDir::toNativeSeparators(output));
    return notice;
}

} // namespace

void GenerationCommands::setRun(Run run)
{
    // Affects operations prepared afterwards; one already prepared keeps its own copy. An empty
    // run brings generatePdf back.
    GenerationRunStore& store = generationRunStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.run = std::move(run);
}

app::editor::ProblemList* GenerationCommands::preflight()
{
    const auto model = projectModel();
    if (!model)
        return nullptr;
    auto problems = std::make_unique<app::editor::ProblemList>();
    app::editor::preflightDocument(model, *problems);
    // The unique pointer holds the list until this point, so an exception during the check frees
    // it. Ownership is marked before release, after which the JavaScript engine is to delete it.
    QQmlEngine::setObjectOwnership(problems.get(), QQmlEngine::JavaScriptOwnership);
    return problems.release();
}

QVariantMap GenerationCommands::checkIfSpotColorIsUnique(app::model::GraphicsElement* element,
                                                         const QVariantMap& color)
{
    const auto model = projectModel();
    const pdf::ColorPtr wanted = model ? colors::colorFromVariantMap(color) : nullptr;
    // No project, an unreadable color and a color that is no spot color all give the empty map,
    // the same answer as "no clash".
    if (!wanted || !colors::isSpotColor(wanted))
        return QVariantMap();
    std::set<pdf::ColorPtr> used = colors::collectSpotColors(asStore(model));
    // The element's present color is about to be replaced, so it must not count as another color
    // that clashes with the new one.
    if (element)
        used.erase(element->color());
    for (const pdf::ColorPtr& other : used) {
        // The first clashing color found is reported, and any further ones are not. It goes back
        // as "existing", so that the user can choose between it and the new one.
        if (!colors::spotColorsClash(wanted, other))
            continue;
        return QVariantMap{
            {QStringLiteral("error"),
             QStringLiteral("Another spot color with the same name exists and has a different base color. "
                            "Spot colors must have the same base color for all the instances. Choose which "
                            "color to use, using the buttons below.")},
            {QStringLiteral("existing"), colors::colorToVariantMap(other)}};
    }
    return QVariantMap();
}

void GenerationCommands::setElementColor(app::model::GraphicsElement* element, const QVariantMap& color,
                                         bool background)
{
    const auto model = element ? projectModel() : nullptr;
    const pdf::ColorPtr chosen = model ? colors::colorFromVariantMap(color) : nullptr;
    if (!chosen)
        return;
    // An ordinary color concerns this element alone, so it is set without touching others and
    // without an undo group.
    if (!colors::isSpotColor(chosen)) {
        applyElementColor(element, background, chosen);
        return;
    }
    // The group lives until the method returns, so changing the other instances and setting this
    // element fall under one "Set Color" step. Letting it go earlier would split them.
    const auto group = AppController::instance().document()->guardedUndoGrouping(QStringLiteral("Set Color"));
    colors::propagateSpotColor(asStore(model), colors::spotColorName(chosen), chosen);
    // The element is set explicitly, since it may not have used this spot color before and
    // propagation goes by the color's name.
    applyElementColor(element, background, chosen);
}

void GenerationCommands::applyElementColor(app::model::GraphicsElement* element, bool background,
                                           const pdf::ColorPtr& color)
{
    if (!element || !color)
        return;
    if (background)
        element->setBackgroundColor(color);
    else
        element->setColor(color);
}

QString GenerationCommands::makeOutputPathOrName(const QString& projectFile)
{
    // The last output of this run wins even over the project's own default. With neither of them
    // the answer is a folder, or the empty text when no desktop location is known, so callers
    // cannot take it for a file path.
    const QString last = lastOutputPath();
    if (!last.isEmpty())
        return last;
    if (!projectFile.isEmpty())
        return defaultOutputPdfPath(projectFile);
    return desktopFolderPath();
}

toolbox::qt::ui::LongOperation* GenerationCommands::generate(const QString& pathOrName)
{
    using toolbox::qt::ui::LongOperation;
    if (!ProjectCommands::isProjectLoaded()) {
        TOOLBOX_LOG_WARNING << "Generating refused: no project is open";
        return nullptr;
    }
    const QString output = pathOrName;
    // Taken here, on the GUI thread: the worker reads the model and nothing else of it.
    const auto document = AppController::instance().document();
    const std::shared_ptr<app::model::DocumentModel> model = document ? document->documentModel() : nullptr;
    const Run run = currentGenerationRun();
    // Everything is captured by value because the worker may run after this method has returned;
    // the shared pointer keeps the model alive until then, even if the project is closed.
    auto worker = [output, model, run](LongOperation* operation) -> LongOperation::ResultPtr {
        try {
            auto problems = std::make_shared<app::editor::ProblemList>();
            // Asked before the run, so that the notice speaks of a file that was there beforehand.
            const bool existed = QFileInfo::exists(output);
            const GenerationOutcome outcome = run(PdfServices::instance(), output, model, problems, operation);
            // A cancelled run leaves an older file in place: that is no output of ours.
            if (outcome == GenerationOutcome::Saved) {
                // The path is remembered only after a save, so makeOutputPathOrName does not offer
                // the path of a cancelled or failed run.
                setLastOutputPath(output);
                return std::make_shared<OperationResultEx>(problems);
            }
            // Every outcome other than Saved ends here, and the problems found so far are still
            // handed over with the notice.
            return std::make_shared<OperationResultEx>(problems, cancelledNotice(output, existed));
        } catch (const std::exception& e) {
            // Exceptions are turned into a result inside the worker, so the user gets the message
            // as the outcome of the operation and nothing escapes from the lambda.
            return std::make_shared<toolbox::qt::ui::OperationResult>(1, generationFailed,
                                                                    QString::fromUtf8(e.what()));
        } catch (...) {
            // Shown, not fatal: the run only read the project, which is still sound.
            toolbox::error::raiseErrorEvent(
                "Unknown fatal error", "An uncaught exception",
                toolbox::error::errorLocation(Q_FUNC_INFO, toolbox::error::currentThreadId()),
                toolbox::error::show);
            return std::make_shared<toolbox::qt::ui::OperationResult>(1, generationFailed,
                                                                    QStringLiteral("Unknown fatal error"));
        }
    };
    LongOperation* operation =
        AppController::instance().operationManager()->prepareOperation(worker, QString(), false);
    // The caller gets a bare pointer, and this mark hands its lifetime to the JavaScript engine.
    // QML must keep a reference for as long as it needs the operation.
    QQmlEngine::setObjectOwnership(operation, QQmlEngine::JavaScriptOwnership);
    return operation;
}

} // namespace declarative
