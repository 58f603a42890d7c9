#pragma once

#include "ModelTestSupport.h"
#include "app/generation/PageElementsSnapshot.h"

#include <QImage>
#include <QPainterPath>

#include <memory>

namespace app::model {
class TextElement;
class BarcodeElement;
} // namespace app::model

namespace outlinetest {

// The DejaVu fonts added as application fonts, and the program's OCR fonts for the
// human-readable text of EAN-13 (idempotent).
void loadTestFonts();

// A project document to make elements in.
struct ElementFixture : modeltest::ProjectFixture
{
    ElementFixture();
    // "DejaVu Sans" "Book" 10 pt, column "A", no size, Singleline, anchor 0.
    std::shared_ptr<app::model::TextElement> text();
    // Column "A", the given symbology.
    std::shared_ptr<app::model::BarcodeElement> barcode(int symbology);
};

// Gives `element` a size of `width` x `height` points and the anchor `flags`.
void setSize(app::model::GraphicsElement& element, double width, double height, int flags);

// One row: `value` under the column "A".
app::editor::RowValues row(const QString& value);

// The text step for `value` under column "A".
app::editor::ElementSnapshot evaluate(const app::model::TextElement& element, const QString& value);

// The outline filled black on white, `pixelsPerPoint` pixels per point, with a white margin of
// `margin` points around its bounds.
QImage render(const QPainterPath& outline, double pixelsPerPoint, double margin);

// Paths with the same fill rule and elements within `tolerance` points.
bool samePath(const QPainterPath& a, const QPainterPath& b, double tolerance = 1e-6);

} // namespace outlinetest
