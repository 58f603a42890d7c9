/*
 * Builds the small projects that the evaluation tests work on: a page template made from a
 * one-page PDF, the model's table, and elements placed by position in points. The constructor
 * fills in page and table, which the other methods then use, and evaluate() runs the snapshot
 * setup on both for one row.
 */
#include "EvaluationTestSupport.h"

#include "GenerationTestSupport.h"
#include "app/model/ImageElement.h"
#include "app/model/PageTemplate.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"

namespace evaltest {

using toolbox::paper::universal_t;

ServicesStarted::ServicesStarted()
{
    generationtest::startServices();
}

PageFixture::PageFixture(double width, double height)
{
    model->createFromPdf(pdfFile(QStringLiteral("evaluation-page.pdf"), width, height));
    // The PDF has one page, so the template wanted is the first.
    page = std::dynamic_pointer_cast<app::model::PageTemplate>(model->pageTemplates()->at(0));
    table = model->table();
}

void PageFixture::setRows(const QList<QStringList>& rows)
{
    table->setRows(rows);
}

std::shared_ptr<app::model::TextElement> PageFixture::addText(double x, double y)
{
    auto element = text();
    setPosition(*element, x, y);
    page->append(element);
    return element;
}

std::shared_ptr<app::model::ImageElement> PageFixture::addImage(double x, double y, const QString& folder)
{
    // The document makes the element from its class name and hands back a base type, hence the
    // cast.
    auto element = std::dynamic_pointer_cast<app::model::ImageElement>(
        document->construct(QStringLiteral("app::model::ImageElement")));
    element->setColumn(QStringLiteral("A"));
    element->setFolder(folder);
    setPosition(*element, x, y);
    page->append(element);
    return element;
}

app::editor::PageElementsSnapshot PageFixture::evaluate(int row)
{
    // A new snapshot for each call, so nothing carries over between evaluations.
    app::editor::PageElementsSnapshot snapshot;
    app::editor::PageElementsSnapshot::setup(snapshot, page, table, row);
    return snapshot;
}

void setPosition(app::model::GraphicsElement& element, double x, double y)
{
    element.position()->setX(universal_t(x, toolbox::physical::units::points));
    element.position()->setY(universal_t(y, toolbox::physical::units::points));
}

QString pdfFile(const QString& name, double width, double height)
{
    return generationtest::writeTempFile(name, generationtest::makePdf({{width, height}}));
}

} // namespace evaltest
