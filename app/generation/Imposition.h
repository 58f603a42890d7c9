#pragma once

#include "pdf/SizeTemplate.h"
#include "pdf/imposition/ImpositionRecords.h"
#include "toolbox/paper/MultiUnit.h"

#include <QObject>

#include <memory>
#include <vector>

namespace app::model {
class DocumentModel;
class ExportOptions;
} // namespace app::model

namespace pdf {

class IPDFDocument;

// Plans the N-up sheets of a document of generated pages: a grid of rows x columns cells with
// the export options' gaps and margins, each page's trim stretched onto its cell. Geometry only;
// the page streamer writes the sheets. Stateless; runs on the generation worker.
class Imposition : public QObject
{
    Q_OBJECT

public:
    explicit Imposition(QObject* parent = nullptr);

    // A page side PDF readers take without a user unit, in points (200 inches).
    static constexpr double maxSheetSide = 14400;

    // Throws toolbox::error::exception for a null or empty document, pages of different sizes
    // ("N-up needs pages of one size: ..."), a zero-size page, or a sheet side beyond
    // maxSheetSide (checkSheetSize). The export options keep the gaps at 0 or more.
    std::vector<std::shared_ptr<imposition::Sheet>> impose(
        const std::shared_ptr<IPDFDocument>& document,
        const std::shared_ptr<app::model::DocumentModel>& model);

    // The sheet of the options' grid, gaps and margins around cells of `cell` size, in points.
    static SizeTemplate<double> sheetSize(const app::model::ExportOptions& options, const SizeTemplate<double>& cell);
    // Throws toolbox::error::exception naming the size when a side exceeds maxSheetSide.
    static void checkSheetSize(const SizeTemplate<double>& sheet);
};

} // namespace pdf

// A length property of a model by name; the empty length when the property holds none.
toolbox::paper::universal_t readLengthProperty(const QObject* model, const char* name);
