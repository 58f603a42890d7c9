/*
 * Exercises the controller that QML talks to, partly through the shared app() instance and partly
 * through controllers built inside a test, and checks what a script would get back: values, null
 * results, object ownership, undo steps and reported events. Tests that need a document load a PDF
 * first and then reach its export options through the document model. Launch options and settings
 * are singletons, and the document state seen by app() is also changed by a locally built
 * controller's init(), so order matters: arguments are parsed before init(), and a project is
 * closed before the next case looks at whether one is loaded.
 */
#include "ProgramFixture.h"

#include "app/model/DocumentModel.h"
#include "app/model/ExportOptions.h"
#include "app/model/SCDocument.h"
#include "app/runtime/AppController.h"
#include "app/runtime/LaunchOptions.h"
#include "app/runtime/RecentFiles.h"
#include "app/runtime/Settings.h"
#include "app/runtime/UpdateChecker.h"
#include "support/UrlRecorder.h"
#include "toolbox/qt/model/DataStore.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QUndoStack>

#include <algorithm>

using shelltest::ProgramTest;

namespace {

class QMLControllerTest : public ProgramTest
{
protected:
    void TearDown() override
    {
        // The launch options outlast the test, so the bare program name is parsed here to leave no
        // file argument behind for the next one.
        LaunchOptions::instance().parse({QStringLiteral("stubcraft")});
        ProgramTest::TearDown();
    }

    // Looked up at each call instead of being kept in the fixture, so call it after loadFile().
    std::shared_ptr<app::model::DocumentModel> model() const
    {
        return AppController::instance().document()->documentModel();
    }
};

} // namespace

TEST_F(QMLControllerTest, TransactionIsOneUndoStepAndClosesAfterAFailingScript)
{
    ASSERT_TRUE(app().loadFile(pdf()));
    QUndoStack* stack = appUndoStack().data();
    auto options = model()->exportOptions();
    QJSEngine engine;
    // newQObject() would otherwise hand a parentless object to the script engine, whose garbage
    // collector could delete it while C++ still holds it.
    QQmlEngine::setObjectOwnership(options.get(), QQmlEngine::CppOwnership);
    engine.globalObject().setProperty("options", engine.newQObject(options.get()));
    const int rows = options->rows();
    const int columns = options->columns();
    const bool nup = options->multipleCopies();

    // evaluate() only yields the function, and transaction() is what runs it. The flag is toggled,
    // not set, so it is a real change whatever its starting value.
    app().transaction(engine.evaluate(
        "(function() { options.rows = 4; options.columns = 3; options.multipleCopies = !options.multipleCopies; })"));
    EXPECT_EQ(options->rows(), 4);
    EXPECT_EQ(options->columns(), 3);
    EXPECT_EQ(stack->count(), 1);
    stack->undo();
    EXPECT_EQ(options->rows(), rows);
    EXPECT_EQ(options->columns(), columns);
    EXPECT_EQ(options->multipleCopies(), nup);

    // Undo moves the stack's index but keeps the command, so count() is still 1 here. Without the
    // clear, the count check below would pass even if the failing script recorded nothing.
    stack->clear();
    app().transaction(engine.evaluate("(function() { options.rows = 5; throw new Error('stop'); })"));
    // The assignment made before the throw is kept, not rolled back, and still forms one undoable
    // step.
    EXPECT_EQ(options->rows(), 5);
    EXPECT_EQ(stack->count(), 1);
    // A later change is a step of its own: no group was left open.
    options->setColumns(2);
    EXPECT_EQ(stack->count(), 2);
    stack->undo();
    EXPECT_EQ(options->rows(), 5);
}

TEST_F(QMLControllerTest, CommandLineFileOpensOnlyWhenItIsAProjectOrPdf)
{
    const QString project = savedProject(QStringLiteral("a.STUBCRAFT"));
    const QString text = write(QStringLiteral("a.txt"), "text");
    // The missing file has an accepted suffix, so that case shows that the suffix alone is not
    // enough.
    const struct
    {
        const char* name;
        QString file;
        bool opens;
    } cases[] = {
        {"upper-case project suffix", project, true},
        {"a PDF", pdf(QStringLiteral("b.pdf")), true},
        {"another suffix", text, false},
        {"a missing file", path(QStringLiteral("missing.stubcraft")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A project opened by the previous case would otherwise still be loaded and make this
        // case's result meaningless.
        app().closeProject();
        LaunchOptions::instance().parse({QStringLiteral("stubcraft"), c.file});
        toolbox::error::ScopedEventCapture events;
        declarative::QMLController controller;
        controller.init();
        EXPECT_EQ(app().isProjectLoaded(), c.opens);
        EXPECT_TRUE(events.events().empty()) << "ignored files are ignored silently";
    }
}

TEST_F(QMLControllerTest, AnUpdateOpensThePopupOnceAndNeverAfterThePresenterWasRead)
{
    declarative::QMLController found;
    EXPECT_EQ(found.updates(), nullptr) << "no checker before init";
    declarative::QMLController controller;
    controller.init();
    QSignalSpy popup(&controller, &declarative::QMLController::menuHelpCheckForUpdates);
    // Raising the checker's signal by hand stands for a found update; the second one must not open
    // the popup again.
    emit controller.updateChecker()->updateFound();
    emit controller.updateChecker()->updateFound();
    EXPECT_EQ(popup.count(), 1);

    declarative::QMLController opened;
    opened.init();
    QSignalSpy none(&opened, &declarative::QMLController::menuHelpCheckForUpdates);
    // This read has to come before the signal: having fetched the presenter is what keeps the
    // popup closed.
    EXPECT_NE(opened.updates(), nullptr);
    emit opened.updateChecker()->updateFound();
    EXPECT_EQ(none.count(), 0);
}

TEST_F(QMLControllerTest, ProvidersAndListenersAnswerNullInsteadOfThrowing)
{
    ASSERT_TRUE(app().loadFile(pdf()));
    auto options = model()->exportOptions();
    toolbox::error::ScopedEventCapture events;
    EXPECT_EQ(app().createProvider(nullptr, QStringLiteral("rows")), nullptr);
    EXPECT_EQ(app().createProvider(options.get(), QStringLiteral("noSuchAttribute")), nullptr);
    EXPECT_EQ(app().createListenerQObj(nullptr, QStringLiteral("rows")), nullptr);
    EXPECT_TRUE(events.events().empty());

    // No script engine ever wraps these objects, so JavaScript ownership deletes nothing here and
    // the test holds them itself.
    std::unique_ptr<QObject> two(app().createProvider(options.get(), QStringLiteral("rows")));
    std::unique_ptr<QObject> three(app().createProvider(options.get(), QStringLiteral("rows"), {}));
    ASSERT_TRUE(two && three);
    EXPECT_EQ(two->metaObject(), three->metaObject());
    EXPECT_EQ(two->property("value"), three->property("value"));
    EXPECT_EQ(QQmlEngine::objectOwnership(two.get()), QQmlEngine::JavaScriptOwnership);

    // The dotted path starts at the model and goes through its export options to the rows.
    std::unique_ptr<QObject> listener(app().createListenerQObj(model().get(), QStringLiteral("exportOptions.rows")));
    ASSERT_TRUE(listener);
    QSignalSpy changed(listener.get(), SIGNAL(changed()));
    options->setRows(options->rows() + 1);
    EXPECT_GE(changed.count(), 1);

    // A property that does not exist throws inside; QML gets null and the user one event.
    toolbox::error::ScopedEventCapture failing;
    EXPECT_EQ(app().createProviderQObj(options.get(), QStringLiteral("noSuchProperty")), nullptr);
    const auto shown = shelltest::eventsWithFlags(failing.events(), toolbox::error::show);
    // One event in total and one with the show flag means that the same event is the visible one.
    // The assert also guards the index used below.
    ASSERT_EQ(failing.events().size(), 1u);
    EXPECT_EQ(shown.size(), 1u);
    // The location is the compiler's own signature, so a renamed parameter type cannot go stale.
    std::string where = failing.events()[0].location.function;
    where.erase(std::remove(where.begin(), where.end(), ' '), where.end());
    // Spaces are stripped because compilers place them differently around pointers and references,
    // so "const QString&" is compared as "constQString&".
    EXPECT_EQ(where, "QObject*declarative::QMLController::createProviderQObj(QObject*,constQString&)");
    std::unique_ptr<QObject> plain(app().createProviderQObj(nullptr, QStringLiteral("rows")));
    EXPECT_NE(plain, nullptr) << "a null source still gets a provider";
}

TEST_F(QMLControllerTest, ListsAndPropertiesForQml)
{
    EXPECT_EQ(app().importerTypes(), (QStringList{"CSV", "Excel"}));
    EXPECT_EQ(app().toolbar(), app().toolbar());
    EXPECT_NE(app().settings(), nullptr);
    EXPECT_NE(app().document(), nullptr);
    // QML may take over a parentless object returned from a call, so the document has to be marked
    // as owned by C++.
    EXPECT_EQ(QQmlEngine::objectOwnership(app().document()), QQmlEngine::CppOwnership);
    EXPECT_FALSE(app().isProjectLoaded());
    // The number follows the bundled samples and has to change when one is added or removed.
    EXPECT_EQ(app().demoProjects().size(), 7) << "the samples in the resources";
}

TEST_F(QMLControllerTest, RevealOpensTheFolderWithTheDesktop)
{
    UrlRecorder recorder;
    // The handler is called by slot name and kept as a bare pointer, so it is unset before the
    // recorder goes out of scope.
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    // A shell would split or expand this name.
    const QString file = write(QStringLiteral("a b; $(x).pdf"), "x");
    app().revealPathInBrowser(file);
    app().revealPathInBrowser(folder.path());
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(recorder.opened.size(), 2);
    EXPECT_EQ(recorder.opened[0], QUrl::fromLocalFile(folder.path()));
    EXPECT_EQ(recorder.opened[1], QUrl::fromLocalFile(folder.path()));
}

TEST_F(QMLControllerTest, RecentFilesForQmlHaveDistinctNames)
{
    const QString older = path("one/card.stubcraft");
    const QString newer = path("two/card.stubcraft");
    // The newest entry comes first, so the order of these two calls decides the indexes below.
    addToMru(older, Settings::instance());
    addToMru(newer, Settings::instance());
    const QVariantList list = app().mru();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toMap().value("path"), newer);
    EXPECT_EQ(list[1].toMap().value("path"), older);
    // Both files are called card.stubcraft, so the file name alone cannot serve as the shown name.
    EXPECT_NE(list[0].toMap().value("name"), list[1].toMap().value("name"));
}

