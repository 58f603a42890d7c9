#pragma once

#include "app/generation/ModuleRects.h"
#include "pdf/Color.h"
#include "pdf/OStreamParams.h"

#include <QMap>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <cstdint>
#include <memory>
#include <set>

#include <QPointF>
#include <QSet>
#include <QTransform>

namespace app::model {
class GraphicsElement;
class TextElement;
class BarcodeElement;
class ImageElement;
class PageTemplate;
class StringTable;
} // namespace app::model

namespace pdf {
class ISourceProvider;
}

namespace app::editor {

// One glyph of a text's outline: the same key is the same outline throughout the process, so
// the output writes each once and places it by reference.
struct PlacedShape
{
    std::uint64_t key = 0;
    std::shared_ptr<const std::vector<pdf::OStreamPathParams::Element>> outline;
    // Where the outline's origin lands, in shape units (see ElementSnapshot::shapeTransform).
    double x = 0;
    double y = 0;
};

// One element evaluated for one row. All geometry in points. A plain value: copies share the
// element, the colours and the cached source with the original (and with the document).
struct ElementSnapshot
{
    enum Kind : int { Text = 0, Barcode = 1, Image = 2 };

    int kind = Text;
    std::shared_ptr<app::model::GraphicsElement> element;
    std::uint8_t backgroundMode = 0;
    pdf::ColorPtr backgroundColor;
    pdf::ColorPtr color;
    // Text, or the text lines of a barcode, in content coordinates; empty for images.
    QPainterPath outline;
    // The bars and modules of a barcode; empty for texts and images.
    ModuleRects modules;
    // Glyphs of the outline placed by reference: drawn together they are the elements of
    // `outline` in `shapeRanges` ([first, end) element indices); the output draws the rest of
    // the outline as a path. shapeTransform maps shape units to content coordinates.
    std::vector<PlacedShape> shapes;
    std::vector<std::pair<int, int>> shapeRanges;
    QTransform shapeTransform;
    // Absolute path of the placed file (images only).
    QString file;
    std::shared_ptr<pdf::ISourceProvider> source;
    // In element coordinates: centred on the origin when the element has a size, else the
    // content rectangle.
    QRectF reserved;
    // In content coordinates: the outline's bounds or the placed file's rectangle.
    QRectF content;
    // In the order they were found.
    QStringList problems;

    // The whole filled shape in content coordinates: the outline with the modules' rectangles,
    // made on each call (the outline itself for texts).
    QPainterPath path() const;
};

// The cells of the evaluated row by column name (QVariant holding a QString).
using RowValues = QMap<QString, QVariant>;

// The evaluated elements of one page template for one row: index i is element i of the
// template. Callers keep one object and refill it, which keeps its capacity.
//
// The type-specific steps run on any thread; each caller owns its snapshot and its records.
class PageElementsSnapshot : public QVector<ElementSnapshot>
{
public:
    using QVector<ElementSnapshot>::QVector;

    // The text step: kind, outline (winding fill) and content of `record`, and the missing text
    // or font problem appended to its problems. A column missing from `rowValues` prints "???".
    // The record's `reserved` (set by the driver for an element with a size) is the pivot of the
    // correction to the point size the font system really gives.
    static void setupTextSnapshot(ElementSnapshot& record, const app::model::TextElement& element,
                                  const RowValues& rowValues);

    // The barcode step: kind, modules (bars in module units), outline (the text lines, odd-even
    // fill), symbol top-left at the origin, content, and the validation problem. Generators come from AppController::barcodeFactory(); a missing
    // column encodes the empty string. Throws toolbox::error::exception when the factory has no
    // generator for the symbology.
    static void setupBarcodeSnapshot(ElementSnapshot& record, const app::model::BarcodeElement& element,
                                     const RowValues& rowValues);

    // The evaluation driver and its geometry (ElementSnapshots.cpp, ImagePlacement.cpp).

    // Refills `snapshot` with one record per element of `pageTemplate` for data row `row` of
    // `table`, with the layout problems. A row outside the table evaluates with no cells. Throws
    // toolbox::error::exception for a null template, then for a null table (snapshot untouched);
    // exceptions of the type-specific steps pass through.
    static void setup(PageElementsSnapshot& snapshot, const std::shared_ptr<app::model::PageTemplate>& pageTemplate,
                      const std::shared_ptr<app::model::StringTable>& table, int row);

    // The image step: kind, file, source and content sized by the fit mode; a file that cannot
    // be placed is a problem and the 1 cm placeholder square.
    static void setupImageSnapshot(ElementSnapshot& record, const app::model::ImageElement& element,
                                   const RowValues& rowValues);

    // The shift that aligns the content inside the reserved rectangle by the element's anchor;
    // (0, 0) for an element without a size.
    static QPointF anchorOffset(const ElementSnapshot& record);
};

// The point of `rect` that the anchor bits `flags` name: an edge for a set bit (left before right,
// top before bottom), else the centre.
QPointF elementAnchorPoint(const QRectF& rect, int flags);
// Element coordinates to page coordinates.
QTransform elementPlacementTransform(const ElementSnapshot& record);
// Content coordinates to page coordinates: the anchor shift, then the placement.
QTransform elementOffsetTransform(const ElementSnapshot& record);
// Indices of the records whose spot colour shares its name with another object of `spotColors`
// that defines it differently (colors::spotColorsClash); equal clones are one colour.
QSet<int> findSpotColorClashes(const PageElementsSnapshot& snapshot, const std::set<pdf::ColorPtr>& spotColors);

} // namespace app::editor
