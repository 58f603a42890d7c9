#pragma once

#include "app/editor/Item.h"
#include "app/model/BarcodeElement.h"
#include "app/model/ImageElement.h"
#include "app/model/PageTemplate.h"
#include "app/model/SCDocument.h"
#include "app/model/TextElement.h"

#include <QImage>
#include <QQuickWidget>
#include <QSharedPointer>
#include <QString>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace editortest {

// Meta types, document services, the PDF library, the scene's registration and the DejaVu
// fonts (idempotent); the PDF services end with the test program.
void startServices();

// A PDF with one page per (width, height); `content` is drawn on every page.
QByteArray makePdf(const std::vector<std::pair<double, double>>& pages, const std::string& content = std::string());
// Written to a temporary file that lives as long as the test program; its path.
QString writeTemp(const QString& name, const QByteArray& bytes);

// Stores "measurement" (the tests keep a private settings store).
void setMeasurement(const QString& unit);

// A project from a two-page PDF (400 x 300 pt, a blue square at 50..150 x 150..250 in page
// units on each page) with the table {A, B} / {one, x} / {two, y}, and an editor item filling
// a 600 x 500 QQuickWidget, ready, showing page 0 and row 0. The undo stack starts empty.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Appended to the page (silently); DejaVu Sans Book 12 pt, column "A", with a reserved size
    // of w x h pt centred at (x, y) pt when w > 0.
    std::shared_ptr<app::model::TextElement> addText(double x, double y, double w = 0, double h = 0,
                                                     const QString& column = QStringLiteral("A"), int page = 0);
    std::shared_ptr<app::model::BarcodeElement> addBarcode(double x, double y, int page = 0);
    std::shared_ptr<app::model::ImageElement> addImage(double x, double y, double w, double h, const QString& folder);
    void setPosition(app::model::GraphicsElement& element, double x, double y,
                     toolbox::physical::units::length unit = toolbox::physical::units::points);

    // Runs pending events (deferred listeners) a few turns.
    void settle();
    // Shows the page at zoom 1 with the page origin at item (20.5, 20.5), so that one page
    // point is one pixel and page edges fall on pixel centres.
    void showAtZoomOne();
    // The item point of a page point.
    QPointF itemPoint(const QPointF& pagePoint) const;

    // Mouse input on the widget, at item points.
    void press(const QPointF& at);
    void moveTo(const QPointF& at);
    void release(const QPointF& at);
    void click(const QPointF& at);
    void drag(const QPointF& from, const QPointF& to, int steps = 4);

    // The item painted into an image of its size; saved as <name>.png under the screenshot
    // folder when a name is given.
    QImage paintItem(const QString& name = QString());

    QSharedPointer<QUndoStack> stack;
    std::unique_ptr<app::model::SCDocument> document;
    std::shared_ptr<app::model::DocumentModel> model;
    std::shared_ptr<app::model::PageTemplate> page;
    std::unique_ptr<QQuickWidget> widget;
    app::editor::Item* item = nullptr;
};

// The length stored in a component, as text ("1.5_in").
QString lengthText(const toolbox::paper::universal_t& value);

} // namespace editortest
