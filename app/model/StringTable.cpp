#include "app/model/StringTable.h"

#include "app/model/ModelAccess.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/Grouper.h"
#include "toolbox/qt/model/Properties.h"
#include "toolbox/qt/model/Silencer.h"

namespace app::model {

using toolbox::qt::model::makeModel;
using toolbox::qt::model::variantFromModel;

String::String(toolbox::qt::model::Document* document)
    : String(document, QString())
{
}

String::String(toolbox::qt::model::Document* document, const QString& value)
    : DataStore(document)
{
    toolbox::qt::model::registerStringProperty(this, "value", value);
}

QString String::value() const
{
    return readValue<QString>(valueRef);
}

void String::setValue(const QString& text)
{
    set_dataProperty(QStringLiteral("value"), text);
}

StringList::StringList(toolbox::qt::model::Document* document)
    : SubmodelsList(document)
{
}

bool StringList::validateItemType(std::shared_ptr<toolbox::qt::model::DataStore> item)
{
    return std::dynamic_pointer_cast<String>(item) != nullptr;
}

QString StringList::stringAt(int index) const
{
    if (index < 0 || index >= count())
        return QString();
    const auto item = std::dynamic_pointer_cast<String>(at(index));
    return item ? item->value() : QString();
}

void StringList::setStrings(const QStringList& texts)
{
    QVariantList items;
    items.reserve(texts.size());
    for (const QString& text : texts) {
        // Made with its text, so building the row records nothing but the one list change.
        items.append(variantFromModel(makeModel<String>(document(), text)));
    }
    set_items(items);
}

QStringList StringList::strings() const
{
    QStringList texts;
    const int n = count();
    texts.reserve(n);
    for (int i = 0; i < n; ++i)
        texts.append(stringAt(i));
    return texts;
}

StringTable::StringTable(toolbox::qt::model::Document* document)
    : SubmodelsList(document)
{
    toolbox::qt::model::registerSubmodelProperty(this, "columns", makeModel<StringList>(document));
}

bool StringTable::validateItemType(std::shared_ptr<toolbox::qt::model::DataStore> item)
{
    return std::dynamic_pointer_cast<StringList>(item) != nullptr;
}

void StringTable::setRows(const QList<QStringList>& rows)
{
    QStringList names;
    QVariantList items;
    {
        std::shared_ptr<toolbox::qt::model::silencer> quiet;
        if (!rows.isEmpty()) {
            quiet = document()->silencer();
            names = rows.first();
        }
        for (int i = 1; i < rows.size(); ++i) {
            auto row = makeModel<StringList>(document());
            row->setStrings(rows.at(i));
            items.append(variantFromModel(row));
        }
    }
    std::shared_ptr<toolbox::qt::model::grouper> group;
    if (document()->isUndoEnabled())
        group = document()->guardedUndoGrouping(QString());
    if (auto header = columns())
        header->setStrings(names);
    set_items(items);
}

std::shared_ptr<StringList> StringTable::columns() const
{
    return readSubmodel<StringList>(columnsRef);
}

StringList* StringTable::columnsRaw() const
{
    return keptByCpp(columns());
}

std::shared_ptr<StringList> StringTable::row(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return std::dynamic_pointer_cast<StringList>(at(index));
}

} // namespace app::model
