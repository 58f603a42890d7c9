/*
 * Supplies a small document model with pages, elements and colours for tests that walk or change
 * colours. A fixture registers the types, creates the document on an undo stack and installs a
 * root whose property holds the page list. Pages and elements are then added through the fixture,
 * which creates each model for that document before appending it to its parent.
 */
#include "SpotTestModels.h"

#include "pdf/Color.h"
#include "pdf/ColorUtility.h"
#include "pdf/PdfMetaTypes.h"
#include "toolbox/MetaTypes.h"
#include "toolbox/qt/model/Detached.h"
#include "toolbox/qt/model/Properties.h"

namespace spottest {

using namespace toolbox::qt::model;

Element::Element(Document* document)
    : DataStore(document)
{
    // Black is the starting value, with no lower or upper bound, so a new element has a colour
    // even if a test sets none.
    registerDataProperty("color", QVariant::fromValue(pdf::ColorUtility::fromStandardColor(pdf::eColor::CmykBlack)),
                         boundNone(), boundNone(), plainValue);
    registerDataProperty("backgroundColor", QVariant::fromValue(pdf::ColorUtility::fromStandardColor(pdf::eColor::CmykWhite)),
                         boundNone(), boundNone(), plainValue);
}

TextElement::TextElement(Document* document)
    : Element(document)
{
}

Decoration::Decoration(Document* document)
    : DataStore(document)
{
    registerDataProperty("color", QVariant::fromValue(pdf::ColorUtility::fromStandardColor(pdf::eColor::CmykBlack)),
                         boundNone(), boundNone(), plainValue);
}

Page::Page(Document* document)
    : SubmodelsList(document)
{
}

Pages::Pages(Document* document)
    : SubmodelsList(document)
{
}

Root::Root(Document* document)
    : DataStore(document)
{
    registerSubmodelProperty(this, "pageTemplates", makeModel<Pages>(document));
}

std::shared_ptr<Pages> Root::pages()
{
    // The cast gives null if the property holds another kind of model, and callers here use the
    // result without checking it.
    return std::dynamic_pointer_cast<Pages>(modelFromVariant(get_dataProperty(QStringLiteral("pageTemplates"))));
}

Fixture::Fixture()
    : stack(new QUndoStack)
{
    // A static initialiser runs once per process however many fixtures are built. It comes first
    // because the models created below keep their values and submodels in variants.
    static const bool registered = [] {
        toolbox::registerMetaTypes();
        pdf::registerMetaTypes();
        qRegisterMetaType<Element*>();
        qRegisterMetaType<TextElement*>();
        qRegisterMetaType<Decoration*>();
        qRegisterMetaType<Page*>();
        qRegisterMetaType<Pages*>();
        qRegisterMetaType<Root*>();
        return true;
    }();
    (void)registered;
    // The order matters: the document takes the stack, and the root is created for an existing
    // document before being installed in it.
    document = std::make_unique<Document>(std::make_shared<detached::vh>(), Document::validators_list_t(), stack);
    root = makeModel<Root>(document.get());
    document->setRoot(root);
}

std::shared_ptr<Page> Fixture::addPage()
{
    auto page = makeModel<Page>(document.get());
    root->pages()->append(page);
    return page;
}

std::shared_ptr<Element> Fixture::addElement(const std::shared_ptr<Page>& page, const pdf::ColorPtr& color)
{
    auto element = makeModel<TextElement>(document.get());
    // The colour is set before the element joins the page, so the page never holds it with the
    // default black.
    element->set_dataProperty(QStringLiteral("color"), QVariant::fromValue(color));
    page->append(element);
    return element;
}

} // namespace spottest
