#pragma once

#include "app/editor/Grid.h"
#include "app/generation/PageElementsSnapshot.h"
#include "app/model/DocumentModel.h"
#include "app/model/ExportOptions.h"
#include "app/model/GraphicsElement.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <set>

namespace toolbox::qt::model {
class MultiListener;
}

namespace app::model {
class PageTemplate;
}

namespace app::editor {

// The page editor view (QML "StubcraftEditorItem"): one page template of the document model
// evaluated for one row of its table, painted over the artwork page with problem markers and
// the selection frames. Re-evaluates after a change of the table, the page list or any registered
// attribute of the page's elements (evaluatedAttributePaths; undo and redo included), coalesced
// to one evaluation per event-loop turn. A drag of an element only repaints and
// re-evaluates once when it ends; a move from elsewhere (a panel, an undo) re-evaluates.
//
// Page and row indices are clamped to -1 .. count - 1; without a page template the snapshot is
// empty and paint draws the background only. No slot, listener or invokable lets an exception
// out: failures become error events (evaluation) or a false result (paste). GUI thread only;
// painting shares the source-file cache with a generation worker, which the cache serialises.
class Item : public Grid
{
    Q_OBJECT
    Q_PROPERTY(app::model::DocumentModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage NOTIFY currentPageChanged)
    Q_PROPERTY(int currentRow READ currentRow WRITE setCurrentRow NOTIFY currentRowChanged)
    Q_PROPERTY(app::model::GraphicsElement* selectedElement READ selectedElementRaw WRITE setSelectedElement
                   NOTIFY selectedElementChanged)
    Q_PROPERTY(QStringList fonts READ fonts CONSTANT)
    Q_PROPERTY(QString selectedElementProblems READ selectedElementProblems NOTIFY selectedElementProblemsChanged)
    Q_PROPERTY(bool ready READ ready WRITE setReady)

public:
    explicit Item(QQuickItem* parent = nullptr);
    ~Item() override;

    app::model::DocumentModel* model() const { return m_model.data(); }
    // A new model (null included) drops the tool and the page's listeners and shows page 0.
    void setModel(app::model::DocumentModel* model);
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);
    bool ready() const { return m_ready; }
    void setReady(bool ready) { m_ready = ready; }

    // The QML engine never deletes it.
    app::model::GraphicsElement* selectedElementRaw() const;
    std::shared_ptr<app::model::GraphicsElement> selectedElement() const { return m_selectedElement; }
    // Only an element of the current snapshot is selected; anything else clears the selection.
    void setSelectedElement(app::model::GraphicsElement* element);
    QString selectedElementProblems() const { return m_selectedElementProblems; }
    // Installed font families and those of the document's text elements, sorted; made once.
    QStringList fonts();

    // The template at currentPage; null outside the list or without a model.
    std::shared_ptr<app::model::PageTemplate> currentPageTemplate() const;
    const PageElementsSnapshot& snapshot() const { return m_snapshot; }
    // The topmost element whose reserved rectangle holds the page point (not its outline).
    std::shared_ptr<app::model::GraphicsElement> elementAt(const QPointF& pagePoint) const;
    // Index of the element's record in the snapshot, -1 when none holds it.
    int recordIndex(const app::model::GraphicsElement* element) const;

    Q_INVOKABLE void zoomToFit();
    // "fit", "in", "out" (any case); anything else zooms to 100 % (physical dpi / 72).
    Q_INVOKABLE void zoomTo(const QString& what);
    Q_INVOKABLE void selectByPoint(const QPointF& pos);
    Q_INVOKABLE void selectByIndex(int idx);
    Q_INVOKABLE QStringList fontStyles(const QString& family) const;
    // The style a text takes when its family becomes `family` while it asks for `wanted`
    // (styleInFamily: `wanted`, else the family's upright normal-weight style, else its first).
    Q_INVOKABLE QString fontStyleFor(const QString& family, const QString& wanted) const;

    // Editing commands, each one undo step on the current page (ItemCommands.cpp). Elements
    // that are null or not on the current page are ignored.
    Q_INVOKABLE void addElement(const QPointF& pos, const QString& column, const QString& type);
    Q_INVOKABLE void deleteElement(app::model::GraphicsElement* el);
    Q_INVOKABLE bool copyElement(app::model::GraphicsElement* el);
    Q_INVOKABLE bool canPasteElement() const;
    // False, with nothing inserted and no undo step, for a clipboard that holds no element of a
    // pasteable class or whose map does not fill one.
    Q_INVOKABLE bool pasteElement(app::model::GraphicsElement* nextTo);
    // Owned by the QML engine.
    Q_INVOKABLE app::model::CloningOptions* createCloningModel();
    Q_INVOKABLE void cloneElement(app::model::GraphicsElement* el, app::model::CloningOptions* opts);
    Q_INVOKABLE void setFont(app::model::GraphicsElement* el, const QString& family, const QString& style);

    void paint(QPainter* painter) override;
    bool hitTest(const QPointF& pagePoint) override;
    QSharedPointer<ITool> createTool(const QPointF& pagePoint, Qt::KeyboardModifiers modifiers) override;

    // Drops the selection with its signal and a repaint (the pan tool's click).
    void clearSelection();

signals:
    void modelChanged();
    void currentPageChanged();
    void currentRowChanged();
    void selectedElementChanged();
    void selectedElementProblemsChanged();
    // After every re-evaluation.
    void elementsChanged();

public slots:
    void rebuildSnapshots();

private:
    void selectShared(const std::shared_ptr<app::model::GraphicsElement>& element);
    void updateSelectedElementProblems();
    void installElementListeners();
    void positionChanged();
    void dragEnded();
    void onPagesChanged();
    // The page list and its templates, to tell a changed list from changes inside the pages.
    QVector<const void*> pageListIdentity() const;
    void paintPage(QPainter* painter);
    // The element's background, problem marker and content, in page units under `placement`
    // (the reserved rectangle's frame) and `content` (the content's frame).
    void paintElement(QPainter* painter, const ElementSnapshot& record, const QTransform& placement,
                      const QTransform& content);
    // The dotted frames of the selected element, magenta when it has problems.
    void paintSelection(QPainter* painter, const ElementSnapshot& record, const QTransform& placement,
                        const QTransform& content);
    // Reports a paint failure of `what` (the page, its artwork, an element) unless the same one
    // was told since the input last changed.
    void reportPaintFailure(const QString& what, const std::exception& e, const char* where);

    bool m_ready = false;
    QPointer<app::model::DocumentModel> m_model;
    int m_currentPage = -1;
    int m_currentRow = 0;
    std::shared_ptr<toolbox::qt::model::MultiListener> m_pagesListener;
    std::shared_ptr<toolbox::qt::model::MultiListener> m_tableListener;
    std::shared_ptr<toolbox::qt::model::MultiListener> m_artworkListener;
    std::shared_ptr<toolbox::qt::model::MultiListener> m_positionListener;
    std::shared_ptr<toolbox::qt::model::MultiListener> m_elementsListener;
    PageElementsSnapshot m_snapshot;
    std::shared_ptr<app::model::GraphicsElement> m_selectedElement;
    QString m_selectedElementProblems;
    QStringList m_fontsCache;
    bool m_fontsMade = false;
    // The template the element listeners watch.
    std::weak_ptr<app::model::PageTemplate> m_listenedPage;
    QVector<const void*> m_pageList;
    bool m_destroying = false;
    // An element drag is under way: its moves only repaint.
    bool m_dragging = false;
    bool m_reevaluationQueued = false;
    std::set<QString> m_reportedPaintFailures;
};

} // namespace app::editor
