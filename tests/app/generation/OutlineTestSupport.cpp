/*
 * Supplies what the outline tests share: fonts, text and barcode elements in a project document,
 * the evaluation of a text element for one data row, and ways to draw and compare the resulting
 * paths. A test makes an element from the fixture, may give it a size, evaluates it with a value,
 * and then renders or compares outlines. Rows made here and elements from the fixture both use
 * column "A", which is what ties a value to its element.
 */
#include "OutlineTestSupport.h"

#include "app/model/BarcodeElement.h"
#include "app/model/TextElement.h"
#include "app/runtime/Application.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>

#include <cmath>

namespace outlinetest {

void loadTestFonts()
{
    // A function-local static runs its initialiser once per process, so later fixtures reuse the
    // fonts already registered.
    static const bool loaded = [] {
        const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
        for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                 "DejaVuSansMono.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Italic.ttf"}) {
            QFontDatabase::addApplicationFont(dejavu + QLatin1String(file));
        }
        // "Barcode_OCRB" as the program adds it at start-up.
        registerApplicationFonts();
        return true;
    }();
    (void)loaded;
}

// Fonts are loaded before any element exists, so one that names "DejaVu Sans" does not get a
// substitute font.
ElementFixture::ElementFixture()
{
    loadTestFonts();
}

std::shared_ptr<app::model::TextElement> ElementFixture::text()
{
    // Elements are made by class name through the document, which returns a base type, hence the
    // cast.
    auto element = std::dynamic_pointer_cast<app::model::TextElement>(
        document->construct(QStringLiteral("app::model::TextElement")));
    element->setColumn(QStringLiteral("A"));
    element->setFontFamily(QStringLiteral("DejaVu Sans"));
    element->setFontStyle(QStringLiteral("Book"));
    element->setSize(10);
    return element;
}

std::shared_ptr<app::model::BarcodeElement> ElementFixture::barcode(int symbology)
{
    auto element = std::dynamic_pointer_cast<app::model::BarcodeElement>(
        document->construct(QStringLiteral("app::model::BarcodeElement")));
    element->setColumn(QStringLiteral("A"));
    element->setSymbology(app::model::BarcodeElement::Symbology(symbology));
    return element;
}

// Width and height count only while the element has a size, as evaluate() below shows, so the flag
// is set together with them.
void setSize(app::model::GraphicsElement& element, double width, double height, int flags)
{
    using toolbox::paper::universal_t;
    element.setHasSize(true);
    element.elementSize()->setX(universal_t(width, toolbox::physical::units::points));
    element.elementSize()->setY(universal_t(height, toolbox::physical::units::points));
    element.setAnchor(flags);
}

app::editor::RowValues row(const QString& value)
{
    return {{QStringLiteral("A"), QVariant(value)}};
}

// Builds the reserved area before the text step. It is centred on the origin: 40 x 20 pt gives -20
// to 20 and -10 to 10. A negative width or height is turned into the same positive rectangle by
// normalized(). Without a size, `reserved` keeps its default.
app::editor::ElementSnapshot evaluate(const app::model::TextElement& element, const QString& value)
{
    app::editor::ElementSnapshot record;
    if (element.hasSize()) {
        const double w = double(element.elementSize()->x().toPoints());
        const double h = double(element.elementSize()->y().toPoints());
        record.reserved = QRectF(-w / 2, -h / 2, w, h).normalized();
    }
    app::editor::PageElementsSnapshot::setupTextSnapshot(record, element, row(value));
    return record;
}

QImage render(const QPainterPath& outline, double pixelsPerPoint, double margin)
{
    const QRectF area = outline.boundingRect().adjusted(-margin, -margin, margin, margin);
    // Rounding up keeps the last partly covered pixel: 12.2 pt at 4 pixels per point is 48.8, so
    // 49 pixels.
    QImage image(int(std::ceil(area.width() * pixelsPerPoint)), int(std::ceil(area.height() * pixelsPerPoint)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Without anti-aliasing each pixel is either black or white, so tests can count or compare
    // pixels without a threshold.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.scale(pixelsPerPoint, pixelsPerPoint);
    // Set after the scale, so the shift is in points; it brings the corner of the margin to pixel
    // (0, 0).
    painter.translate(-area.topLeft());
    painter.fillPath(outline, Qt::black);
    return image;
}

// Compares the paths element by element, not by the shape they cover: the same outline begun at
// another point counts as different. Equal counts are checked first, which keeps the index valid
// for both paths.
bool samePath(const QPainterPath& a, const QPainterPath& b, double tolerance)
{
    if (a.fillRule() != b.fillRule() || a.elementCount() != b.elementCount())
        return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element p = a.elementAt(i);
        const QPainterPath::Element q = b.elementAt(i);
        if (p.type != q.type || std::abs(p.x - q.x) > tolerance || std::abs(p.y - q.y) > tolerance)
            return false;
    }
    return true;
}

} // namespace outlinetest
