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

namespace imposition {
class IGenerator;
class SheetBuilder;
} // namespace imposition

// The sheets of one imposition, each planned when asked for, so that the plan of a run holds
// nothing per page or sheet. Used by one thread at a time.
class SheetPlan
{
public:
    SheetPlan(std::shared_ptr<imposition::IGenerator> generator, std::unique_ptr<imposition::SheetBuilder> builder,
              const SizeTemplate<double>& sheetSize);
    ~SheetPlan();
    SheetPlan(SheetPlan&&) noexcept;
    SheetPlan& operator=(SheetPlan&&) noexcept;

    std::size_t count() const { return m_count; }
    // Sheet `index` (below count()).
    std::shared_ptr<imposition::Sheet> sheet(std::size_t index) const;

private:
    std::shared_ptr<imposition::IGenerator> m_generator;
    std::unique_ptr<imposition::SheetBuilder> m_builder;
    SizeTemplate<double> m_sheetSize;
    std::size_t m_count = 0;
};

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
    // The same checks; the sheets are planned as the plan is read.
    SheetPlan plan(const std::shared_ptr<IPDFDocument>& document,
                   const std::shared_ptr<app::model::DocumentModel>& model);

    // The sheet of the options' grid, gaps and margins around cells of `cell` size, in points.
    static SizeTemplate<double> sheetSize(const app::model::ExportOptions& options, const SizeTemplate<double>& cell);
    // Throws toolbox::error::exception naming the size when a side exceeds maxSheetSide.
    static void checkSheetSize(const SizeTemplate<double>& sheet);
};

} // namespace pdf

// A length property of a model by name; the empty length when the property holds none.
toolbox::paper::universal_t readLengthProperty(const QObject* model, const char* name);
