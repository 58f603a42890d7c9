#pragma once

#include "ProgramFixture.h"

#include "app/editor/Item.h"
#include "app/model/DocumentModel.h"
#include "app/model/GraphicsElement.h"

#include <QList>
#include <QPointF>
#include <QStringList>
#include <QVariant>

namespace pagetest {

// The main window with a project of a two-page landscape PDF open on the editor page, the drag
// hint on and an empty table.
class PageTest : public shelltest::WindowTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    QQuickItem* page() const { return item(QStringLiteral("editorPage")); }
    app::editor::Item* editor() const;
    app::model::DocumentModel* model() const;
    int undoCount() const;

    // Evaluates JavaScript in the editor page's scope (its functions, `editor`, `app`, `Ui`).
    QVariant onPage(const QString& script);
    // The same in the scope of the named object of the scene.
    QVariant onObject(const QString& objectName, const QString& script);

    // Replaces the table (header row first) without an undo step.
    void setTable(const QList<QStringList>& rows);
    QList<QStringList> tableRows() const;

    // Adds an element through the editor at an item point of the editor; returns it selected.
    app::model::GraphicsElement* addElement(const QString& type, const QString& column,
                                            const QPointF& at = QPointF(200, 150));
    // The element list of a page template.
    QList<app::model::GraphicsElement*> elements(int page = 0) const;
    // The editor point as a point of the hosting widget.
    QPoint scenePoint(const QPointF& editorPoint) const;
    void rightClick(const QPointF& editorPoint);
    // The last popup menu asked for.
    QList<UiScript::sMenuItem> lastMenu() const;
    void closePopups();
    // Focuses a text field, replaces its text by typing and presses Return.
    void typeInto(QQuickItem* field, const QString& text);
};

} // namespace pagetest
