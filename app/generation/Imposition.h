#pragma once

#include "pdf/imposition/ImpositionRecords.h"
#include "toolbox/paper/MultiUnit.h"

#include <QObject>

#include <memory>
#include <vector>

namespace app::model {
class DocumentModel;
}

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

    // Throws toolbox::error::exception for a null or empty document, pages of different sizes
    // ("N-up needs pages of one size: ..."), or a zero-size page. A negative gap counts as 0 both
    // in the layout and in the sheet size (logged once per call).
    std::vector<std::shared_ptr<imposition::Sheet>> impose(
        const std::shared_ptr<IPDFDocument>& document,
        const std::shared_ptr<app::model::DocumentModel>& model);
};

} // namespace pdf

// A length property of a model by name; the empty length when the property holds none.
toolbox::paper::universal_t readLengthProperty(const QObject* model, const char* name);
