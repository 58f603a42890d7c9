#pragma once

#include "pdf/Color.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QUndoStack>

#include <memory>

// A document model of the shape the spot-colour walks expect: a root with a "pageTemplates"
// list of page lists whose items are elements with "color" and "backgroundColor".
namespace spottest {

class Element : public toolbox::qt::model::DataStore
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit Element(toolbox::qt::model::Document* document);
};

class TextElement : public Element
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TextElement(toolbox::qt::model::Document* document);
};

// Has a "color" but is no element.
class Decoration : public toolbox::qt::model::DataStore
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit Decoration(toolbox::qt::model::Document* document);
};

class Page : public toolbox::qt::model::SubmodelsList
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit Page(toolbox::qt::model::Document* document);
};

class Pages : public toolbox::qt::model::SubmodelsList
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit Pages(toolbox::qt::model::Document* document);
};

class Root : public toolbox::qt::model::DataStore
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit Root(toolbox::qt::model::Document* document);
    std::shared_ptr<Pages> pages();
};

struct Fixture
{
    Fixture();
    std::shared_ptr<Page> addPage();
    std::shared_ptr<Element> addElement(const std::shared_ptr<Page>& page, const pdf::ColorPtr& color);

    toolbox::qt::model::UndoStackPtr stack;
    std::unique_ptr<toolbox::qt::model::Document> document;
    std::shared_ptr<Root> root;
};

} // namespace spottest
