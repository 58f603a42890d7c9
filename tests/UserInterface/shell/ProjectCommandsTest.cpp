#include "ProgramFixture.h"

#include "UserInterface/ProjectCommands.h"

#include "app/model/DocumentModel.h"
#include "app/model/PageTemplate.h"
#include "app/model/SCDocument.h"
#include "app/runtime/AppController.h"
#include "app/runtime/RecentFiles.h"
#include "app/runtime/Settings.h"
#include "support/TestSupport.h"
#include "support/ZipCraft.h"
#include "toolbox/qt/model/serializer/Binary.h"
#include "toolbox/qt/ui/OperationManager.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QResource>
#include <QSignalSpy>
#include <QUndoStack>

#include <functional>

using shelltest::ProgramTest;
using toolbox::error::ScopedEventCapture;

namespace {

const int failureFlags = toolbox::error::show | toolbox::error::exitHeadless;

class ProjectCommandsTest : public ProgramTest
{
protected:
    int pageCount() const
    {
        return AppController::instance().document()->documentModel()->pageTemplates()->count();
    }
    QUndoStack* stack() const { return appUndoStack().data(); }

    // Makes an operation that counts as running work until it is deleted.
    std::unique_ptr<toolbox::qt::ui::LongOperation> busy()
    {
        return std::unique_ptr<toolbox::qt::ui::LongOperation>(
            AppController::instance().operationManager()->prepareOperation(
                [](toolbox::qt::ui::LongOperation*) { return toolbox::qt::ui::LongOperation::ResultPtr(); },
                QStringLiteral("Exporting Pages..."), false));
    }
};

} // namespace

TEST_F(ProjectCommandsTest, PathsAreNormalisedAndFailuresReported)
{
    // A PDF whatever the case of its suffix starts a new project; it is never read as a package.
    const QString artwork = pdf(QStringLiteral("Artwork.PDF"), 3);
    EXPECT_TRUE(app().loadFile(artwork));
    EXPECT_EQ(pageCount(), 3);
    EXPECT_EQ(app().projectFileName(), artwork);
    EXPECT_TRUE(app().projectNeedsName());
    EXPECT_EQ(recentFiles(), QStringList{artwork}) << "PDFs are recent files as well";

    // A file URL with an escaped blank is its local path, in the name and the recent files.
    const QString project = savedProject(QStringLiteral("a b.stubcraft"));
    EXPECT_TRUE(app().loadFile(QUrl::fromLocalFile(project).toString()));
    EXPECT_EQ(app().projectFileName(), project);
    EXPECT_FALSE(app().projectNeedsName());
    EXPECT_EQ(recentFiles().value(0), project);
    EXPECT_EQ(stack()->count(), 0);

    // A missing file: the exact text, shown and ending a headless run, off the recent files.
    const QString missing = path(QStringLiteral("missing.stubcraft"));
    addToMru(missing, Settings::instance());
    ScopedEventCapture events;
    EXPECT_FALSE(app().loadFile(missing));
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_EQ(events.events()[0].text, ("Stubcraft failed to load file '" + missing + "'").toStdString());
    EXPECT_EQ(events.events()[0].flags, failureFlags);
    EXPECT_FALSE(recentFiles().contains(missing));
}

TEST_F(ProjectCommandsTest, AProjectWithAForeignListItemIsOneReportedFailure)
{
    const QByteArray xml =
        "<document version=\"20250301\">"
        "<type type=\"QString\" value=\"app::model::SCDocument\"/>"
        "<root type=\"app::model::DocumentModel\"><pageTemplates type=\"app::model::PagesList\">"
        "<items type=\"QVariantList\"><item_0 type=\"QObject\"/><item_1 type=\"app::model::StringTable\"/>"
        "</items></pageTemplates></root></document>";
    const QString crafted = write(QStringLiteral("crafted.stubcraft"),
                                  testsupport::craftZip({testsupport::stored("project.xml", xml)}));
    ScopedEventCapture events;
    EXPECT_FALSE(app().loadFile(crafted));
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_EQ(events.events()[0].flags, failureFlags);
    EXPECT_FALSE(app().isProjectLoaded());
}

TEST_F(ProjectCommandsTest, SavedClosedAndLoadedProjectIsTheSame)
{
    ASSERT_TRUE(app().loadFile(pdf()));
    edit();
    const QVariantMap before = projectMap();
    const QString target = path(QStringLiteral("Passes.stubcraft"));
    ASSERT_TRUE(app().saveProject(target));
    EXPECT_TRUE(stack()->isClean());
    EXPECT_EQ(app().projectFileName(), target);
    EXPECT_FALSE(app().projectNeedsName());
    app().closeProject();
    EXPECT_FALSE(app().isProjectLoaded());
    EXPECT_EQ(app().projectFileName(), QString());
    ASSERT_TRUE(app().loadFile(target));
    EXPECT_EQ(projectMap(), before);
    EXPECT_EQ(stack()->count(), 0);
    EXPECT_TRUE(stack()->isClean());
}

TEST_F(ProjectCommandsTest, TheOlderDataStreamFormLoads)
{
    ASSERT_TRUE(app().loadFile(pdf()));
    const QVariantMap before = projectMap();
    auto document = AppController::instance().document();
    const QString target = path(QStringLiteral("old.stubcraft"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        document->serialize(std::make_shared<toolbox::qt::model::serializer::Binary>(document->versionHandler()), &file);
    }
    app().closeProject();
    ASSERT_TRUE(app().loadFile(target));
    EXPECT_EQ(projectMap(), before);
}

TEST_F(ProjectCommandsTest, EnsureSavedAsksOnlyForChangesAndSavesAsAnswered)
{
    const QString named = savedProject(QStringLiteral("Passes.stubcraft"));
    enum eStart { none, clean, dirtyNamed, dirtyFromPdf };
    enum eButton { save = 0, cancel = 1, dontSave = 2, noQuestion = -1 };
    const struct
    {
        const char* name;
        eStart start;
        int button;
        QString dialogAnswer;  // "-" no dialog; "" cancelled
        bool result;
        bool savedClean;
    } cases[] = {
        {"no project", none, noQuestion, "-", true, false},
        {"unchanged project", clean, noQuestion, "-", true, false},
        {"Save in place", dirtyNamed, save, "-", true, true},
        {"Cancel", dirtyNamed, cancel, "-", false, false},
        {"Don't Save", dirtyNamed, dontSave, "-", true, false},
        {"Save needing a name", dirtyFromPdf, save, "Card.stubcraft", true, true},
        {"name cancelled", dirtyFromPdf, save, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app().closeProject();
        if (c.start == clean || c.start == dirtyNamed) {
            ASSERT_TRUE(app().loadFile(named));
        }
        if (c.start == dirtyFromPdf) {
            ASSERT_TRUE(app().loadFile(pdf()));
        }
        if (c.start == dirtyNamed || c.start == dirtyFromPdf)
            edit();
        const int asked = script().requests().size();
        if (c.button != noQuestion)
            script().chooseButton(c.button);
        if (c.dialogAnswer == "") {
            script().cancel();
        } else if (c.dialogAnswer != "-") {
            script().choosePath(path(c.dialogAnswer));
        }
        EXPECT_EQ(app().ensureSaved(), c.result);
        EXPECT_EQ(script().requests().size() - asked,
                  (c.button == noQuestion ? 0 : 1) + (c.dialogAnswer == "-" ? 0 : 1));
        if (c.dialogAnswer != "-") {
            const auto& dialog = script().requests().last();
            EXPECT_EQ(dialog.kind, UiScript::eKind::saveFile);
            EXPECT_EQ(QDir(dialog.startFolder).filePath(dialog.fileName), path("Card.stubcraft"))
                << "suggested beside the PDF";
        }
        if (c.savedClean) {
            EXPECT_TRUE(appUndoStack()->isClean());
            EXPECT_FALSE(app().projectNeedsName());
        }
    }
}

TEST_F(ProjectCommandsTest, AFailedSaveKeepsTheNameAndTheChanges)
{
    ASSERT_TRUE(app().loadFile(pdf()));
    edit();
    const QString pdfName = app().projectFileName();
    script().chooseButton(0);
    script().choosePath(path(QStringLiteral("no-such-folder/Card.stubcraft")));
    ScopedEventCapture events;
    EXPECT_FALSE(app().ensureSaved());
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_EQ(events.events()[0].flags, failureFlags);
    EXPECT_EQ(events.events()[0].text,
              ("Stubcraft failed to save file '" + path("no-such-folder/Card.stubcraft") + "'").toStdString());
    EXPECT_EQ(app().projectFileName(), pdfName);
    EXPECT_TRUE(app().projectNeedsName());
    EXPECT_FALSE(appUndoStack()->isClean());
}

// A name typed with another suffix must not overwrite the artwork it was made from.
TEST_F(ProjectCommandsTest, ATypedNameGetsTheProjectSuffix)
{
    const QString artwork = pdf(QStringLiteral("Card.pdf"));
    QFile original(artwork);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();
    ASSERT_TRUE(app().loadFile(artwork));
    edit();
    const struct
    {
        QString typed;
        QString saved;
    } cases[] = {
        {"Card.pdf", "Card.pdf.stubcraft"},
        {"Card.STUBCRAFT", "Card.STUBCRAFT"},
        {"Card.stubcraft", "Card.stubcraft"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        script().choosePath(path(c.typed));
        EXPECT_EQ(app().askForProjectSavingName(), path(c.saved));
    }
    script().chooseButton(0);
    script().choosePath(artwork);
    EXPECT_TRUE(app().ensureSaved());
    EXPECT_EQ(app().projectFileName(), artwork + ".stubcraft");
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), bytes);
}

namespace {

// A sound PDF whose page tree holds no page.
QByteArray zeroPagePdf()
{
    const QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<int> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const int xref = pdf.size();
    pdf += "xref\n0 3\n0000000000 65535 f \n";
    for (const int offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace

TEST_F(ProjectCommandsTest, ABadPdfChangesNothing)
{
    const QString project = savedProject();
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool throughLoadFile;
    } cases[] = {
        {"damaged", "%PDF-1.4 not really", false},
        {"zero pages", zeroPagePdf(), false},
        {"zero pages, opened", zeroPagePdf(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(app().loadFile(project));
        edit();
        const QVariantMap before = projectMap();
        const QStringList recent = recentFiles();
        const QString bad = write(QStringLiteral("bad.pdf"), c.bytes);
        ScopedEventCapture events;
        EXPECT_FALSE(c.throughLoadFile ? app().loadFile(bad) : app().newProject(bad));
        ASSERT_EQ(events.events().size(), 1u);
        EXPECT_EQ(events.events()[0].text, ("Stubcraft failed to load file '" + bad + "'").toStdString());
        EXPECT_EQ(projectMap(), before);
        EXPECT_TRUE(app().isProjectLoaded());
        EXPECT_EQ(app().projectFileName(), project);
        EXPECT_FALSE(app().projectNeedsName());
        EXPECT_EQ(appUndoStack()->count(), 1);
        EXPECT_FALSE(appUndoStack()->isClean());
        EXPECT_EQ(recentFiles(), recent) << "nothing added";
    }
}

// A load that read nothing leaves the open project, so it keeps its name and its question.
TEST_F(ProjectCommandsTest, AFailedLoadKeepsTheProjectsNameAndAsksBeforeLosingChanges)
{
    const QString project = savedProject();
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "named project" : "project from a PDF");
        const QString opened = named ? project : pdf(QStringLiteral("Art.pdf"));
        ASSERT_TRUE(app().loadFile(opened));
        edit();
        ScopedEventCapture events;
        EXPECT_FALSE(app().loadFile(path(QStringLiteral("gone.stubcraft"))));
        EXPECT_EQ(events.events().size(), 1u);
        EXPECT_EQ(app().projectFileName(), opened);
        EXPECT_EQ(app().projectNeedsName(), !named);
        script().chooseButton(1);
        EXPECT_FALSE(app().ensureSaved()) << "the changes are still asked for";
    }
}

TEST_F(ProjectCommandsTest, NothingChangesWhileWorkRuns)
{
    const QString project = savedProject();
    const QString other = savedProject(QStringLiteral("Other.stubcraft"));
    const QString artwork = pdf();
    ASSERT_TRUE(app().loadFile(project));
    const QVariantMap before = projectMap();
    auto operation = busy();
    ScopedEventCapture events;
    EXPECT_FALSE(app().loadFile(other));
    EXPECT_FALSE(app().newProject(artwork));
    app().closeProject();
    EXPECT_TRUE(app().isProjectLoaded());
    EXPECT_EQ(app().projectFileName(), project);
    EXPECT_EQ(projectMap(), before);
    EXPECT_TRUE(events.events().empty()) << "refused, not failed";
    operation.reset();
    app().closeProject();
    EXPECT_FALSE(app().isProjectLoaded());
}

// Samples live in the resources: they never become recent files, and saving one asks for a name
// on the Desktop.
TEST_F(ProjectCommandsTest, ASampleProjectSkipsTheRecentFilesAndSavesToTheDesktop)
{
    const QVariantList samples = app().demoProjects();
    const QVariantMap giftCard{{"project", QStringLiteral(":/demo/Gift Card.stubcraft")},
                               {"preview", QStringLiteral(":/demo/Gift Card.png")}};
    ASSERT_TRUE(samples.contains(giftCard));

    ASSERT_TRUE(app().loadFile(QStringLiteral(":/demo/Gift Card.stubcraft")));
    EXPECT_EQ(app().projectFileName(), QStringLiteral(":/demo/Gift Card.stubcraft"));
    EXPECT_TRUE(recentFiles().isEmpty());
    edit();
    script().chooseButton(0);
    script().choosePath(shelltest::desktopFolder() + "/Gift Card.stubcraft");
    EXPECT_TRUE(app().ensureSaved());
    const auto& dialog = script().requests().last();
    EXPECT_EQ(QDir(dialog.startFolder).filePath(dialog.fileName),
              shelltest::desktopFolder() + "/Gift Card.stubcraft");
    EXPECT_EQ(app().projectFileName(), shelltest::desktopFolder() + "/Gift Card.stubcraft");
}

// The box names the file; its informative text says why, in the exception's own words.
TEST_F(ProjectCommandsTest, AFailureCarriesItsCause)
{
    const QString bad = write(QStringLiteral("bad.pdf"), "%PDF-1.4 not really");
    const QString damaged = write(QStringLiteral("damaged.stubcraft"), "no project at all");
    const QString unwritable = path(QStringLiteral("no-such-folder/Card.stubcraft"));
    const struct
    {
        const char* name;
        std::function<bool()> command;
        QString text;
    } cases[] = {
        {"new project", [&] { return app().newProject(bad); },
         "Stubcraft failed to load file '" + bad + "'"},
        {"open", [&] { return app().loadFile(damaged); },
         "Stubcraft failed to load file '" + damaged + "'"},
        {"open a missing file", [&] { return app().loadFile(path(QStringLiteral("gone.stubcraft"))); },
         "Stubcraft failed to load file '" + path(QStringLiteral("gone.stubcraft")) + "'"},
        {"save", [&] { return app().saveProject(unwritable); },
         "Stubcraft failed to save file '" + unwritable + "'"},
    };
    ASSERT_TRUE(app().loadFile(pdf()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEventCapture events;
        EXPECT_FALSE(c.command());
        ASSERT_EQ(events.events().size(), 1u);
        EXPECT_EQ(events.events()[0].text, c.text.toStdString());
        EXPECT_FALSE(events.events()[0].detail.empty()) << "the cause is kept";
        EXPECT_NE(events.events()[0].detail, "Unknown error.");
    }
}

// With no project, saving writes no file, closing and generating do nothing.
TEST_F(ProjectCommandsTest, CommandsNeedingAProjectRefuseWithoutOne)
{
    ASSERT_TRUE(app().loadFile(pdf()));
    app().closeProject();
    ASSERT_FALSE(app().isProjectLoaded());
    const QString target = path(QStringLiteral("Empty.stubcraft"));
    ScopedEventCapture events;
    EXPECT_FALSE(app().saveProject(target));
    EXPECT_FALSE(QFile::exists(target)) << "no project file without a project";
    EXPECT_EQ(app().projectFileName(), QString());
    EXPECT_EQ(app().generate(path(QStringLiteral("out.pdf"))), nullptr);
    QSignalSpy named(&app(), &declarative::QMLController::projectFileNameChanged);
    app().closeProject();
    EXPECT_EQ(named.count(), 0);
    EXPECT_TRUE(events.events().empty()) << "refused quietly: the menu items are off";
    EXPECT_TRUE(recentFiles().filter(QStringLiteral("Empty")).isEmpty());
}

TEST_F(ProjectCommandsTest, TheCommandsWorkWithoutTheController)
{
    declarative::ProjectCommands commands;
    QSignalSpy named(&commands, &declarative::ProjectCommands::projectFileNameChanged);
    const QString artwork = pdf(QStringLiteral("Alone.pdf"), 2);
    ASSERT_TRUE(commands.loadFile(artwork));
    EXPECT_TRUE(declarative::ProjectCommands::isProjectLoaded());
    EXPECT_EQ(commands.projectFileName(), artwork);
    EXPECT_TRUE(commands.projectNeedsNewName());
    EXPECT_EQ(commands.suggestedProjectPath(), path(QStringLiteral("Alone.stubcraft")));
    EXPECT_EQ(app().projectFileName(), QString()) << "the controller's own commands are another object";

    const QString project = path(QStringLiteral("Alone.stubcraft"));
    ASSERT_TRUE(commands.saveProject(project));
    EXPECT_EQ(commands.projectFileName(), project);
    EXPECT_FALSE(commands.projectNeedsNewName());
    EXPECT_TRUE(commands.ensureSaved()) << "nothing changed since the save";
    EXPECT_GE(named.count(), 2);

    commands.closeProject();
    EXPECT_FALSE(declarative::ProjectCommands::isProjectLoaded());
    EXPECT_EQ(commands.projectFileName(), QString());
    EXPECT_TRUE(commands.projectNeedsNewName());
}
