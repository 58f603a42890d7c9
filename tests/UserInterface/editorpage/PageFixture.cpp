/*
 * Implements the fixture that the page tests share: it starts the window, loads a two page PDF and
 * waits until the editor is ready. Its helpers act on the page through QML expressions, keys and
 * mouse clicks, or on the model directly, and those that change something call settle() so that
 * the result can be read at once. TearDown() closes the popups while the window still exists.
 */
#include "PageFixture.h"

#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlWidget.h"
#include "app/model/PageTemplate.h"
#include "app/model/SCDocument.h"
#include "app/model/StringTable.h"
#include "app/runtime/AppController.h"
#include "app/runtime/Settings.h"
#include "support/TestSupport.h"
#include "toolbox/qt/model/Silencer.h"

#include <QQmlContext>
#include <QQmlExpression>
#include <QTest>
#include <QUndoStack>

namespace pagetest {

void PageTest::SetUp()
{
    WindowTest::SetUp();
    // The setting outlives a test, and one that closes the hint stores false, so it is put back
    // before the page is built.
    Settings::instance()->set(QStringLiteral("ShowDragHint"), true);
    ASSERT_TRUE(app().loadFile(pdf(QStringLiteral("Card.pdf"), 2)));
    ASSERT_TRUE(waitFor(
        [this] {
            // Looked up anew on each poll, because the editor may not exist yet while the project
            // loads.
            auto* shown = qobject_cast<app::editor::Item*>(findNow(QStringLiteral("editor")));
            return shown && shown->ready();
        },
        "the page's editor ready"));
    settle();
}

void PageTest::TearDown()
{
    closePopups();
    WindowTest::TearDown();
}

void PageTest::closePopups()
{
    // Whatever popup is shown is closed, and so is each one waiting behind it.
    EXPECT_TRUE(waitFor(
        [this] {
            // This runs on every poll, so when closing one popup brings up the next, that one is
            // closed in a later round.
            QObject* host = root()->findChild<QObject*>(QStringLiteral("popupHost"));
            if (host) {
                if (auto* shown = host->property("panel").value<QObject*>())
                    QMetaObject::invokeMethod(shown, "close");
            }
            return popupsIdle();
        },
        "every popup closed"));
    settle();
}

void PageTest::typeInto(QQuickItem* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    // With everything selected, the first typed character replaces the old content; Return then
    // commits the value.
    QMetaObject::invokeMethod(field, "selectAll");
    QTest::keyClicks(window()->qmlWidget(), text);
    QTest::keyClick(window()->qmlWidget(), Qt::Key_Return);
    settle();
}

app::editor::Item* PageTest::editor() const
{
    return qobject_cast<app::editor::Item*>(object(QStringLiteral("editor")));
}

app::model::DocumentModel* PageTest::model() const
{
    return AppController::instance().document()->documentModel().get();
}

int PageTest::undoCount() const
{
    return appUndoStack()->count();
}

QVariant PageTest::onObject(const QString& objectName, const QString& script)
{
    QObject* target = object(objectName);
    if (!target)
        return {};
    QQmlExpression expression(qmlContext(target), target, script);
    // The result is taken before settle(), since the pending work may change or destroy the
    // target.
    const QVariant result = expression.evaluate();
    if (expression.hasError())
        ADD_FAILURE() << expression.error().toString().toStdString();
    settle();
    return result;
}

QVariant PageTest::onPage(const QString& script)
{
    return onObject(QStringLiteral("editorPage"), script);
}

void PageTest::setTable(const QList<QStringList>& rows)
{
    auto* document = model()->document();
    std::shared_ptr<app::model::StringTable> table;
    {
        // Lives until the end of the inner block, so it covers both building and setting the table
        // and is released before settle() runs.
        const auto quiet = document->silencer();
        table = std::dynamic_pointer_cast<app::model::StringTable>(
            document->construct(QStringLiteral("app::model::StringTable")));
        table->setRows(rows);
        model()->setTable(table);
    }
    settle();
}

QList<QStringList> PageTest::tableRows() const
{
    QList<QStringList> rows;
    const auto table = model()->table();
    if (!table)
        return rows;
    // The header comes first, as in the rows given to setTable(), so both can be compared
    // directly.
    rows << table->columns()->strings();
    for (int i = 0; i < table->count(); ++i)
        rows << table->row(i)->strings();
    return rows;
}

app::model::GraphicsElement* PageTest::addElement(const QString& type, const QString& column,
                                                  const QPointF& at)
{
    editor()->addElement(at, column, type);
    settle();
    // Relies on the editor selecting what it has just added.
    return editor()->selectedElementRaw();
}

QList<app::model::GraphicsElement*> PageTest::elements(int page) const
{
    QList<app::model::GraphicsElement*> out;
    const auto pages = model()->pageTemplates();
    // value() gives null for a page out of range, which ends in an empty list.
    auto* templ = qobject_cast<app::model::PageTemplate*>(pages->get_itemsRaw().value(page));
    for (QObject* item : templ ? templ->get_itemsRaw() : QList<QObject*>())
        out << qobject_cast<app::model::GraphicsElement*>(item);
    return out;
}

QPoint PageTest::scenePoint(const QPointF& editorPoint) const
{
    return editor()->mapToScene(editorPoint).toPoint();
}

void PageTest::rightClick(const QPointF& editorPoint)
{
    QTest::mouseClick(window()->qmlWidget(), Qt::RightButton, Qt::NoModifier, scenePoint(editorPoint));
    settle();
}

QList<UiScript::sMenuItem> PageTest::lastMenu() const
{
    const auto& requests = const_cast<PageTest*>(this)->script().requests();
    // Searches from the newest request back, so dialogs asked for after the menu are passed over.
    for (int i = requests.size() - 1; i >= 0; --i) {
        if (requests[i].kind == UiScript::eKind::popupMenu)
            return requests[i].menu;
    }
    ADD_FAILURE() << "no popup menu was asked for";
    return {};
}

} // namespace pagetest
