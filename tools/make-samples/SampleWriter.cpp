/*
 * Turns a sample description into a project file and a preview image. The artwork is written to a
 * temporary PDF, which becomes the document's page; the table and the elements are then put on it.
 * Preflight has to pass before the project is saved, and only after that is the first row
 * generated, loaded again and drawn as the picture. Problems or failures met on the way end the
 * run with an exception.
 */
#include "SampleWriter.h"

#include "app/generation/GenerationPipeline.h"
#include "app/generation/PdfServices.h"
#include "app/generation/Preflight.h"
#include "app/generation/ProblemList.h"
#include "app/model/DocumentModel.h"
#include "app/model/ExportOptions.h"
#include "app/model/PageTemplate.h"
#include "app/model/ProjectFile.h"
#include "app/model/SCDocument.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "app/model/UniVector2.h"
#include "pdf/IPDFBitmap.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFLibrary.h"
#include "toolbox/error/Error.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>

namespace samples {

namespace {

using toolbox::paper::universal_t;
using toolbox::physical::units::points;

// The class name has to fit Element, since the cast gives null for an object of another type and
// the callers use the result directly.
template <typename Element>
std::shared_ptr<Element> construct(app::model::SCDocument& document, const char* className)
{
    return std::dynamic_pointer_cast<Element>(document.construct(QLatin1String(className)));
}

void place(app::model::GraphicsElement& element, const QString& column, const QPointF& position, int anchor,
           const pdf::ColorPtr& color)
{
    element.setColumn(column);
    element.position()->setX(universal_t(position.x(), points));
    element.position()->setY(universal_t(position.y(), points));
    element.setAnchor(anchor);
    // A null colour leaves the element with the one it was constructed with.
    if (color)
        element.setColor(color);
}

// One line per problem, for the text of an exception; an empty list gives an empty string.
QString problemsText(const app::editor::ProblemList& problems)
{
    QStringList lines;
    using Role = app::editor::ProblemList::Role;
    for (int i = 0; i < problems.rowCount(); ++i) {
        const QModelIndex index = problems.index(i);
        lines << QStringLiteral("row %1 element %2: %3")
                     .arg(problems.data(index, Role::RowRole).toInt())
                     .arg(problems.data(index, Role::ElementIndexRole).toInt())
                     .arg(problems.data(index, Role::ProblemRole).toString());
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

Written writeSample(const Sample& sample, const QString& folder, const QSize& previewSize)
{
    PdfServices& services = PdfServices::instance();
    // Holds the artwork and the generated row, and removes both when the function returns or
    // throws. Results that must last go to `folder` instead.
    QTemporaryDir work;
    if (!work.isValid())
        throw toolbox::error::exception("No temporary folder");
    const QString artworkPath = work.filePath(QStringLiteral("artwork.pdf"));
    // Has to be complete on disk before createFromPdf is given its path below.
    sample.artwork.write(*services.library(), artworkPath);

    app::model::SCDocument document(toolbox::qt::model::UndoStackPtr(new QUndoStack));
    const std::shared_ptr<app::model::DocumentModel> model = document.documentModel();
    model->createFromPdf(artworkPath);
    // The column names go in as the first row, ahead of the data: 15 data rows make a table of 16.
    // Elements pick their column by these names.
    model->table()->setRows(QList<QStringList>{sample.columns} + sample.rows);
    // The artwork has a single page, so the first template is the one that takes the elements.
    const auto page = std::dynamic_pointer_cast<app::model::PageTemplate>(model->pageTemplates()->at(0));

    for (const TextSpec& spec : sample.texts) {
        auto element = construct<app::model::TextElement>(document, "app::model::TextElement");
        place(*element, spec.column, spec.position, spec.anchor, spec.color);
        element->setFontFamily(QLatin1String(spec.font.family));
        element->setFontStyle(QLatin1String(spec.font.style));
        element->setSize(spec.font.size);
        page->append(element);
    }
    for (const BarcodeSpec& spec : sample.barcodes) {
        auto element = construct<app::model::BarcodeElement>(document, "app::model::BarcodeElement");
        place(*element, spec.column, spec.position,
              app::model::GraphicsElement::anchorLeft | app::model::GraphicsElement::anchorTop, spec.color);
        element->setSymbology(spec.symbology);
        element->setOverrideSymbolHeight(true);
        // Given in millimetres, while positions are in points; the unit travels with the value.
        element->setSymbolHeight(universal_t(spec.heightMm, toolbox::physical::units::millimeters));
        element->setScale(spec.scale);
        page->append(element);
    }

    app::editor::ProblemList problems;
    app::editor::preflightDocument(model, problems);
    // Checked before saving, so a sample with problems leaves no project file in `folder`.
    if (problems.rowCount() > 0)
        throw toolbox::error::exception(
            QStringLiteral("'%1' does not preflight clean:\n%2").arg(sample.name, problemsText(problems)).toStdString());

    Written written;
    written.project = QDir(folder).filePath(sample.name + QStringLiteral(".stubcraft"));
    // One fixed entry time, 1980-01-01 00:00 (the earliest a ZIP time holds), so that two runs of the
    // maker write the same bytes.
    app::model::saveProject(document, written.project, app::model::ProjectLimits(),
                            QDateTime(QDate(1980, 1, 1), QTime(0, 0)));

    // The preview is the first row as generation writes it.
    model->exportOptions()->setPartialExport(true);
    // Start 1 and count 1 restrict the output to one row, whose page is page 0 below. These
    // options are changed after the project was saved, so the saved file does not carry them.
    model->exportOptions()->setFirstRow(1);
    model->exportOptions()->setNumRows(1);
    const QString rowPath = work.filePath(QStringLiteral("row1.pdf"));
    auto generated = std::make_shared<app::editor::ProblemList>();
    // A saved file is not enough: a row that was written but reported a problem is refused too.
    if (generatePdf(services, rowPath, model, generated, nullptr) != GenerationOutcome::Saved
        || generated->rowCount() > 0)
        throw toolbox::error::exception(
            QStringLiteral("'%1': the first row did not generate cleanly:\n%2")
                .arg(sample.name, problemsText(*generated))
                .toStdString());
    const auto output = services.library()->loadDocument(rowPath.toStdString());
    // The smaller ratio wins, so neither side exceeds the preview. A page of 576 x 216 in 1152 x
    // 1000 pixels gives min(2, 4.63) = 2 and an image of 1152 x 432.
    const double scale = std::min(previewSize.width() / sample.artwork.width(),
                                  previewSize.height() / sample.artwork.height());
    // The conversion to RGB32 drops the alpha channel, so the PNG comes out opaque.
    const QImage preview = services
                               .drawPage(output->page(0), false,
                                         {qRound(sample.artwork.width() * scale), qRound(sample.artwork.height() * scale)},
                                         pdf::ePageBoxType::CropBox)
                         ->getImage()
                         .convertToFormat(QImage::Format_RGB32);
    written.preview = QDir(folder).filePath(sample.name + QStringLiteral(".png"));
    // For PNG the quality only steers compression: 0 asks for the smallest file and loses nothing.
    if (!preview.save(written.preview, "PNG", 0))
        throw toolbox::error::exception(QStringLiteral("Can not write '%1'").arg(written.preview).toStdString());
    return written;
}

} // namespace samples
