#pragma once

#include "toolbox/qt/model/DataStore.h"

#include <memory>

namespace pdf {
class IPDFDocument;
}

namespace toolbox::qt::model {
class Blob;
class PathListener;
} // namespace toolbox::qt::model

namespace app::model {

class ExportOptions;
class PagesList;
class StringTable;

// The root of a project: the artwork PDF's bytes, the string table, the page templates and the
// export options. Holds the artwork loaded once per change of its bytes, shared by everyone.
class DocumentModel : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(toolbox::qt::model::Blob* pdfData READ pdfDataRaw NOTIFY pdfDataChanged)
    Q_PROPERTY(app::model::StringTable* table READ tableRaw NOTIFY tableChanged)
    Q_PROPERTY(app::model::PagesList* pageTemplates READ pageTemplatesRaw NOTIFY pageTemplatesChanged)
    Q_PROPERTY(app::model::ExportOptions* exportOptions READ exportOptionsRaw NOTIFY exportOptionsChanged)
    Q_PROPERTY(bool showBackgroundArtwork READ showBackgroundArtwork WRITE setShowBackgroundArtwork
                   NOTIFY showBackgroundArtworkChanged)

public:
    Q_INVOKABLE explicit DocumentModel(toolbox::qt::model::Document* document);
    ~DocumentModel() override;

    // Watches "pdfData.data": every change of the bytes outside a read reloads the artwork.
    void registered() override;
    // Reads the attributes, then loads the artwork once. Throws what the PDF library throws for
    // bytes that are no PDF, and toolbox::error::exception when page templates exist without
    // artwork or a template's page index is not a page of the artwork.
    void deserialize(const QVariantMap& map, bool resetFirst) override;
    // Why the page templates do not fit the artwork (templates without artwork, or a page index
    // the artwork lacks); empty when they fit. Loads the artwork; throws as pdfDocument does.
    QString pagesOutsideArtwork();

    // The artwork, loaded on first use from the PDF services' library. Null while the model
    // holds no PDF bytes; throws when the library is not started or cannot load the bytes
    // ("Can not open the project's artwork: <reason>").
    std::shared_ptr<pdf::IPDFDocument> pdfDocument();
    // Drops and reloads the artwork and releases every page template's cached page; nothing
    // while the model is being read.
    void reloadPdf();
    // A new project from a PDF file: the bytes, and one page template per page recorded as one
    // undo step. Throws toolbox::error::exception "Can not open file '<path>'." for a file that
    // cannot be read and "Can not open the artwork '<path>': <reason>" for one that is no PDF, is
    // damaged or encrypted or has no pages; either way the model and the undo stack are as they
    // were.
    void createFromPdf(const QString& path);

    std::shared_ptr<toolbox::qt::model::Blob> pdfData() const;
    std::shared_ptr<StringTable> table() const;
    void setTable(const std::shared_ptr<StringTable>& value);
    std::shared_ptr<PagesList> pageTemplates() const;
    void setPageTemplates(const std::shared_ptr<PagesList>& value);
    std::shared_ptr<ExportOptions> exportOptions() const;
    bool showBackgroundArtwork() const;
    void setShowBackgroundArtwork(bool value);

    toolbox::qt::model::Blob* pdfDataRaw() const;
    StringTable* tableRaw() const;
    PagesList* pageTemplatesRaw() const;
    ExportOptions* exportOptionsRaw() const;

signals:
    void pdfDataChanged();
    void tableChanged();
    void pageTemplatesChanged();
    void exportOptionsChanged();
    void showBackgroundArtworkChanged();

private:
    toolbox::qt::model::DataPropertyRef pdfDataRef{this, "pdfData"};
    toolbox::qt::model::DataPropertyRef tableRef{this, "table"};
    toolbox::qt::model::DataPropertyRef pageTemplatesRef{this, "pageTemplates"};
    toolbox::qt::model::DataPropertyRef exportOptionsRef{this, "exportOptions"};
    toolbox::qt::model::DataPropertyRef showBackgroundArtworkRef{this, "showBackgroundArtwork"};

    std::shared_ptr<pdf::IPDFDocument> m_document;
    // Loaded by createFromPdf before the bytes change, taken by the reload that change causes.
    std::shared_ptr<pdf::IPDFDocument> m_preloaded;
    std::shared_ptr<toolbox::qt::model::PathListener> m_listener;
};

} // namespace app::model
