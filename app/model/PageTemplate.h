#pragma once

#include "pdf/RectTemplate.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QImage>
#include <QSizeF>
#include <QVariantList>

#include <memory>
#include <mutex>

namespace pdf {
class IPDFPage;
class ISourceProvider;
} // namespace pdf

namespace app::model {

class DocumentModel;

// A list of graphics elements, in drawing order.
class ElementsList : public toolbox::qt::model::SubmodelsList
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit ElementsList(toolbox::qt::model::Document* document);

    void setupItem(std::shared_ptr<toolbox::qt::model::DataStore> item) override;
    bool validateItemType(std::shared_ptr<toolbox::qt::model::DataStore> item) override;

    // {"id": class name, "name": label} for Barcode, Image, Text, in that order.
    Q_INVOKABLE QVariantList supportedTypeNames() const;
};

// One page of the artwork with the elements placed on it. Size, image and thumbnail come from
// the page `index` of the artwork of the document model that holds the template.
class PageTemplate : public ElementsList
{
    Q_OBJECT
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
    Q_PROPERTY(double width READ width CONSTANT)
    Q_PROPERTY(double height READ height CONSTANT)
    Q_PROPERTY(QSizeF size READ size CONSTANT)
    Q_PROPERTY(QImage image READ imageForQml CONSTANT)
    Q_PROPERTY(QImage thumbnail READ thumbnailForQml CONSTANT)

public:
    Q_INVOKABLE explicit PageTemplate(toolbox::qt::model::Document* document);
    // Releases the cached page.
    ~PageTemplate() override;

    int index() const;
    void setIndex(int value);

    // The source-file cache's permanent entry for this page, made on first use. Throws when the
    // template belongs to no document model or the artwork cannot be loaded.
    std::shared_ptr<pdf::ISourceProvider> cachedPage();
    void releaseCachedPage();
    std::shared_ptr<pdf::IPDFPage> pdfPage();

    // The crop box as displayed (rotation applied), in points; (0, 0, 100, 100) with an error
    // logged when the page cannot be read.
    pdf::RectTemplate<double> pageRect();
    QSizeF size();
    double width();
    double height();
    // The cached page's base preview (throws as cachedPage).
    QImage image();
    // The preview scaled to 256 pixels on its longer side (the width when square); made once.
    QImage thumbnail();

    // Swaps the element at `index` with its neighbour before it (up) or after it; returns the
    // new index, or -1 when either is outside the list. One undo step.
    Q_INVOKABLE int moveElement(int index, bool up);

signals:
    void indexChanged();

private:
    // The property readers: a failure becomes an error event and a null image, never an
    // exception into QML.
    QImage imageForQml();
    QImage thumbnailForQml();

    // The document model whose page list holds this template.
    DocumentModel* owningModel() const;

    toolbox::qt::model::DataPropertyRef indexRef{this, "index"};
    std::shared_ptr<pdf::ISourceProvider> m_cachedPage;
    // The generation's threads and the GUI thread may ask for the page at once.
    std::mutex m_cachedPageMutex;
    QImage m_thumbnail;
};

// The page templates of a document model.
class PagesList : public toolbox::qt::model::SubmodelsList
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit PagesList(toolbox::qt::model::Document* document);

    bool validateItemType(std::shared_ptr<toolbox::qt::model::DataStore> item) override;
};

// Makes a PageTemplate in the list's document and appends it; empty when the list refuses it.
std::shared_ptr<PageTemplate> appendPageTemplate(PagesList& list);

} // namespace app::model
