/*
 * Calls the static generation commands directly, with no window involved. The preflight and
 * generate commands are tried first without a project, where both answer null, and again once a
 * one-page project with one data row is open, where both must hand back an object.
 */
#include "GenerationUiFixture.h"

#include "UserInterface/Folders.h"
#include "UserInterface/GenerationCommands.h"
#include "app/generation/ProblemList.h"
#include "app/runtime/FileUtils.h"
#include "toolbox/qt/ui/LongOperation.h"

#include <memory>

using declarative::GenerationCommands;

namespace {

class GenerationCommandsAlone : public generationui::ProjectTest
{
};

} // namespace

TEST_F(GenerationCommandsAlone, AnswerNothingWithoutAProjectAndWorkWithOne)
{
    EXPECT_EQ(GenerationCommands::preflight(), nullptr);
    EXPECT_EQ(GenerationCommands::generate(path(QStringLiteral("out.pdf"))), nullptr);
    EXPECT_TRUE(GenerationCommands::checkIfSpotColorIsUnique(nullptr, {}).isEmpty());
    // The last output path outlives a single test, so the fallbacks can be checked only while no
    // earlier run in this process has left one.
    if (lastOutputPath().isEmpty()) {
        EXPECT_EQ(GenerationCommands::makeOutputPathOrName(QString()), desktopFolderPath());
        const QString project = path(QStringLiteral("Tickets.stubcraft"));
        EXPECT_EQ(GenerationCommands::makeOutputPathOrName(project), defaultOutputPdfPath(project));
    }

    openProject(1);
    setRows({{"Name"}, {"a"}});
    std::unique_ptr<app::editor::ProblemList> problems(GenerationCommands::preflight());
    EXPECT_NE(problems, nullptr);
    // The caller owns both returned objects; this operation is dropped without being started.
    std::unique_ptr<toolbox::qt::ui::LongOperation> operation(
        GenerationCommands::generate(path(QStringLiteral("out.pdf"))));
    EXPECT_NE(operation, nullptr);
    EXPECT_FALSE(operation && operation->isFinished()) << "handed back unstarted";
}
