// The image step: the file named by the row, from the source-file cache, sized by the fit mode.
#include "app/generation/PageElementsSnapshot.h"

#include "app/generation/PdfServices.h"
#include "app/generation/SourceManager.h"
#include "app/model/ImageElement.h"
#include "toolbox/error/Error.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace app::editor {

namespace {

using app::model::ImageElement;

// A 1 cm square holds the place of a file that cannot be placed.
const QRectF placeholder(0, 0, 28.3465, 28.3465);

// Scales the file's size by one factor, except for FitStretch, which takes the element's size as
// it is. A 200 x 100 file in a 50 x 50 element gives 50 x 25 for FitProportional and
// FitHorizontal, but 100 x 50 for FitVertical, which sticks out sideways.
QSizeF fittedSize(ImageElement::FitMode fit, const QSizeF& file, const QSizeF& element)
{
    const double sw = file.width();
    const double sh = file.height();
    const double ew = element.width();
    const double eh = element.height();
    double s = 1;
    switch (fit) {
    case ImageElement::FitProportional:
        s = std::min(eh / sh, ew / sw);
        break;
    case ImageElement::FitVertical:
        s = eh / sh;
        break;
    case ImageElement::FitHorizontal:
        s = ew / sw;
        break;
    case ImageElement::FitStretch:
        return element;
    case ImageElement::None:
        return file;
    }
    return {sw * s, sh * s};
}

} // namespace

// Failures to find or measure the file end as a placeholder and, as a rule, a problem on the
// record, so one bad image doesn't stop the rest of the page.
void PageElementsSnapshot::setupImageSnapshot(ElementSnapshot& record, const ImageElement& element,
                                              const RowValues& rowValues)
{
    record.kind = ElementSnapshot::Image;
    const QString name = rowValues.value(element.column()).toString();
    // An absolute name is taken as it is and the folder is ignored. An unknown column reads as an
    // empty name.
    const QString path = name.isEmpty() ? QString() : QDir(element.folder()).absoluteFilePath(name);
    record.file = path;

    QSizeF fileSize;
    try {
        // Thrown to reach the handler below, which the failures share.
        if (path.isEmpty())
            throw toolbox::error::exception("File name is not defined");
        if (!QFileInfo::exists(path))
            throw toolbox::error::exception(QStringLiteral("File '%1' does not exist").arg(path).toStdString());
        const std::shared_ptr<pdf::SourceManager> cache = PdfServices::instance().sourceManager();
        if (!cache)
            throw toolbox::error::exception("The source-file cache has been shut down.");
        record.source = cache->source(path);
        fileSize = record.source->size();
    } catch (const std::exception& e) {
        // An entry whose size failed is of no use to the painters.
        record.source.reset();
        record.content = placeholder;
        // The one silent case is an empty name on an element that allows it; a named file that
        // fails is reported regardless of that setting.
        if (!path.isEmpty() || !element.allowEmptyPaths())
            record.problems << QString::fromUtf8(e.what());
        return;
    }

    // Without a size there is nothing to fit into, so the fit mode is ignored.
    if (!element.hasSize()) {
        record.content = QRectF(QPointF(0, 0), fileSize);
        return;
    }
    const std::shared_ptr<app::model::UniVector2> size = element.elementSize();
    const QSizeF elementSize(double(size->x().toPoints()), double(size->y().toPoints()));
    // The content starts at the origin here; setup() works out its place in the reserved space
    // through anchorOffset().
    record.content = QRectF(QPointF(0, 0), fittedSize(element.fit(), fileSize, elementSize));
}

} // namespace app::editor
