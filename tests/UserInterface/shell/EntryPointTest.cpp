/*
 * Runs the controller's menu signals through a whole session and checks that a saved project comes
 * back the same after closing and reopening. Each step queues its dialog answer, emits the signal,
 * waits until the script has no answers left and then compares title, pages and project map. A
 * second test looks at the one dialog that offers projects and PDFs together.
 */
#include "ProgramFixture.h"

#include "UserInterface/MainWindow.h"

#include <QWindow>

using shelltest::WindowTest;

namespace {

class EntryPointTest : public WindowTest
{
protected:
    // Runs what a menu item asks for: the shell handles it on a later turn of the event loop,
    // done once it has taken the scripted answers.
    void menu(void (declarative::QMLController::*signal)())
    {
        (app().*signal)();
        EXPECT_TRUE(waitFor([this] { return script().pendingAnswers() == 0; }, "the menu command's dialog"));
        settle();
    }
};

} // namespace

// A whole session through the menu: a project from a PDF, saved, closed and opened again.
TEST_F(EntryPointTest, NewSaveCloseOpenGivesTheSameProject)
{
    using C = declarative::QMLController;
    ASSERT_TRUE(has("welcomePage"));
    EXPECT_EQ(window()->windowHandle()->title(), QStringLiteral("Stubcraft"));
    screenshot("session-1-welcome");

    script().choosePath(pdf(QStringLiteral("Passes.pdf"), 3));
    // The PDF path must be queued before this call, because the wait inside ends as soon as no
    // answer is pending.
    menu(&C::menuFileNewProject);
    ASSERT_TRUE(has("editorPage"));
    EXPECT_TRUE(gone("welcomePage"));
    EXPECT_TRUE(has("pageThumbnail0"));
    EXPECT_EQ(script().requests().last().title, QStringLiteral("Select PDF Template"));
    EXPECT_EQ(script().requests().last().filters, QStringList{"PDF Files (*.pdf)"});
    screenshot("session-2-editor");

    const QString saved = path("Passes.stubcraft");
    script().choosePath(saved);
    menu(&C::menuFileSaveProjectAs);
    EXPECT_EQ(app().projectFileName(), saved);
    EXPECT_EQ(window()->windowHandle()->title(), QStringLiteral("Passes — Stubcraft"));
    // Taken after the save and compared after the reopening, so it covers what the project file
    // has to preserve.
    const QVariantMap project = projectMap();

    // No answer is queued: the project was just saved, so closing it has nothing to ask.
    menu(&C::menuFileCloseProject);
    ASSERT_TRUE(has("welcomePage"));
    EXPECT_TRUE(gone("editorPage"));
    screenshot("session-3-closed");

    script().choosePath(saved);
    menu(&C::menuFileOpenProject);
    EXPECT_EQ(script().requests().last().filters, QStringList{"Stubcraft Project (*.stubcraft)"})
        << "the menu offers project files only";
    ASSERT_TRUE(has("editorPage"));
    EXPECT_EQ(projectMap(), project);
    EXPECT_EQ(app().projectFileName(), saved);
    screenshot("session-4-reopened");
}

TEST_F(EntryPointTest, TheBrowseLinkOffersProjectsAndPdfs)
{
    // Cancelling is enough, as only the request itself is examined and no file is loaded.
    script().cancel();
    evaluate("openProject(true)");
    // Exactly one dialog, even though two kinds of files are offered.
    ASSERT_EQ(script().requests().size(), 1);
    EXPECT_EQ(script().requests()[0].title, QStringLiteral("Open Project or PDF File"));
    EXPECT_EQ(script().requests()[0].filters,
              (QStringList{"All Supported Formats (*.pdf *.stubcraft)", "Stubcraft Project (*.stubcraft)",
                           "PDF Files (*.pdf)"}));
    EXPECT_EQ(script().requests()[0].startFolder, shelltest::desktopFolder());
}
