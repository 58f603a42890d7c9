/*
 * Keeps a table as column names, held as model objects, plus data rows in one immutable, shared
 * cell storage. Edits of the rows build a new storage and pass it to changeCells, which swaps it
 * in through storeCells and registers an undo command holding the old and the new one; undo and
 * redo then go straight to storeCells. Rows handed out are views that keep the storage they were
 * made from. For saving, rows become the nested maps a list of model objects would give; loading
 * takes those maps, an item source or finished cells.
 */
#include "app/model/StringTable.h"

#include "app/model/ModelAccess.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/model/CommandModel.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/Grouper.h"
#include "toolbox/qt/model/Properties.h"
#include "toolbox/qt/model/Silencer.h"
#include "toolbox/qt/model/serializer/ItemSource.h"
#include "toolbox/qt/model/serializer/Xml.h"

namespace app::model {

using toolbox::qt::model::makeModel;
using toolbox::qt::model::variantFromModel;

namespace {

const QString kItems = QStringLiteral("items");
const QString kModelType = QStringLiteral("model_type");
const QString kValue = QStringLiteral("value");
const QString kRowType = QStringLiteral("app::model::StringList");
const QString kCellType = QStringLiteral("app::model::String");

// A value of another type counts as no items, so the callers' loops run zero times.
QVariantList asList(const QVariant& value)
{
    // An empty list comes back from the model XML as an empty text.
    return value.userType() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

// The stored items of a list must be of the one class the list holds; a damaged or crafted file
// is refused as a list of model objects would refuse it.
void checkItemType(const QVariantMap& item, const QString& expected, const char* list)
{
    // An entry that is not a map reaches this point as an empty map and is refused for lacking a
    // type.
    const auto type = item.constFind(kModelType);
    if (type == item.constEnd())
        throw toolbox::error::exception("Every item of sub-models list must have proper model type entry.", false);
    if (type->toString() != expected)
        throw toolbox::error::exception("Sub-models list " + std::string(list) + " can not hold items of type "
                                        + type->toString().toStdString() + ".");
}

QString storedText(const QVariant& value)
{
    if (!value.isValid())
        return QString();
    return value.toString();
}

// The map of data row `r` as a StringList of Strings gives it.
QVariantMap storedRow(const TableCells& cells, int r)
{
    QVariantList items;
    // Each row has its own width; a short row is written short, not padded to the header.
    const int width = cells.width(r);
    items.reserve(width);
    for (int c = 0; c < width; ++c) {
        QVariantMap cell;
        cell.insert(kValue, cells.cell(r, c));
        cell.insert(kModelType, kCellType);
        items.append(cell);
    }
    QVariantMap row;
    row.insert(kItems, items);
    row.insert(kModelType, kRowType);
    return row;
}

// The rows handed to a writer one at a time.
class StoredRows : public toolbox::qt::model::serializer::ItemSource
{
public:
    explicit StoredRows(std::shared_ptr<const TableCells> cells)
        : cells(std::move(cells))
    {
    }
    int count() const override { return cells->rowCount(); }
    QVariantMap item(int index) const override { return storedRow(*cells, index); }

private:
    // Shared ownership keeps these rows alive and unchanged while a writer walks them, even if the
    // table swaps its cells meanwhile.
    std::shared_ptr<const TableCells> cells;
};

// Appends the row a stored StringList map holds; `texts` is scratch space.
void appendStoredRow(TableCells::Builder& builder, const QVariant& entry, QStringList& texts)
{
    const QVariantMap row = entry.toMap();
    checkItemType(row, kRowType, "app::model::StringTable");
    // Callers pass the same list for row after row, so the previous row's texts must go first.
    texts.clear();
    for (const QVariant& cellEntry : asList(row.value(kItems))) {
        const QVariantMap cell = cellEntry.toMap();
        checkItemType(cell, kCellType, "app::model::StringList");
        texts.append(storedText(cell.value(kValue)));
    }
    // A row without cells is appended too, so the rows after it keep their numbers.
    builder.appendRow(texts);
}

} // namespace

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

// The inherited list of a view stays empty, so count, stringAt and strings must look at
// m_viewCells before they turn to it.
StringList::StringList(toolbox::qt::model::Document* document, std::shared_ptr<const TableCells> cells, int row)
    : SubmodelsList(document)
    , m_viewCells(std::move(cells))
    , m_viewRow(row)
{
}

bool StringList::validateItemType(std::shared_ptr<toolbox::qt::model::DataStore> item)
{
    // A null pointer fails the cast and is refused as well.
    return std::dynamic_pointer_cast<String>(item) != nullptr;
}

int StringList::count() const
{
    return m_viewCells ? m_viewCells->width(m_viewRow) : SubmodelsList::count();
}

QString StringList::stringAt(int index) const
{
    if (m_viewCells)
        return m_viewCells->cell(m_viewRow, index);
    if (index < 0 || index >= count())
        return QString();
    const auto item = std::dynamic_pointer_cast<String>(at(index));
    return item ? item->value() : QString();
}

void StringList::setStrings(const QStringList& texts)
{
    // The view must end before the items are set: while m_viewCells is there, count and stringAt
    // answer from the old cells, also to anyone reacting to the change.
    m_viewCells.reset();
    m_viewRow = -1;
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
    if (m_viewCells)
        return m_viewCells->row(m_viewRow);
    QStringList texts;
    const int n = count();
    texts.reserve(n);
    for (int i = 0; i < n; ++i)
        texts.append(stringAt(i));
    return texts;
}

// One change of a table's rows: the cells before and after, both immutable and shared.
class CommandChangeTableCells : public toolbox::qt::model::CommandModel
{
public:
    CommandChangeTableCells(StringTable* table, std::shared_ptr<const TableCells> before,
                            std::shared_ptr<const TableCells> after)
        : CommandModel(QStringLiteral("Change items"), table, QString())
        , before(std::move(before))
        , after(std::move(after))
    {
    }

protected:
    void apply() override { swapTo(after); }
    void cancel() override { swapTo(before); }

private:
    void swapTo(const std::shared_ptr<const TableCells>& cells)
    {
        // Calls storeCells rather than changeCells, which would register a new undo step while one
        // is being undone or redone. The cast holds because the constructor accepts nothing but a
        // StringTable.
        runOnModel([&](toolbox::qt::model::DataStore& model) { static_cast<StringTable&>(model).storeCells(cells); });
    }

    // Both states are held by pointer, so a step copies no rows, but the replaced cells stay in
    // memory as long as the command does.
    std::shared_ptr<const TableCells> before;
    std::shared_ptr<const TableCells> after;
};

StringTable::StringTable(toolbox::qt::model::Document* document)
    : SubmodelsList(document)
{
    toolbox::qt::model::registerSubmodelProperty(this, "columns", makeModel<StringList>(document));
}

bool StringTable::validateItemType(std::shared_ptr<toolbox::qt::model::DataStore> item)
{
    return std::dynamic_pointer_cast<StringList>(item) != nullptr;
}

// The cells are built completely before the header or the rows change, so a failure while building
// leaves the table as it was. An empty list clears both the column names and the rows.
void StringTable::setRows(QList<QStringList> rows)
{
    QStringList names;
    TableCells::Builder builder;
    if (!rows.isEmpty()) {
        names = rows.takeFirst();
        builder.reserveRows(rows.size());
    }
    // Each row is dropped once stored: when the caller moved its rows in, the texts are held
    // once, in the rows or in the cells, never in both.
    while (!rows.isEmpty())
        builder.appendRow(rows.takeFirst());
    std::shared_ptr<const TableCells> cells = builder.finish();

    // The header and the rows record separate changes; the group joins them into one undo step and
    // has to live until changeCells has returned.
    std::shared_ptr<toolbox::qt::model::grouper> group;
    if (document()->isUndoEnabled())
        group = document()->guardedUndoGrouping(QString());
    if (auto header = columns())
        header->setStrings(names);
    changeCells(std::move(cells));
}

std::shared_ptr<StringList> StringTable::columns() const
{
    return readSubmodel<StringList>(columnsRef);
}

StringList* StringTable::columnsRaw() const
{
    return keptByCpp(columns());
}

int StringTable::count() const
{
    return m_cells->rowCount();
}

std::shared_ptr<StringList> StringTable::row(int index) const
{
    // The range check and the view use the same storage through this local pointer, and the view
    // then shares its ownership.
    const std::shared_ptr<const TableCells> current = m_cells;
    if (index < 0 || index >= current->rowCount())
        return nullptr;
    return std::make_shared<StringList>(document(), current, index);
}

QString StringTable::cell(int row, int column) const
{
    return m_cells->cell(row, column);
}

QStringList StringTable::rowStrings(int row) const
{
    return m_cells->row(row);
}

std::shared_ptr<const TableCells> StringTable::cells() const
{
    return m_cells;
}

std::shared_ptr<StringTable> StringTable::copyInto(toolbox::qt::model::Document* target) const
{
    auto copy = makeModel<StringTable>(target);
    // Silences the target document so that filling in the column names records nothing there. The
    // rows go in through storeCells, which never records.
    auto quiet = target->silencer();
    if (auto header = copy->columns())
        header->setStrings(columns() ? columns()->strings() : QStringList());
    copy->storeCells(m_cells);
    return copy;
}

bool StringTable::append(std::shared_ptr<toolbox::qt::model::DataStore> item)
{
    // Passing count() is one more than the last index; insertAfter limits the position, so with 3
    // rows the new one lands at position 3, the end.
    return insertAfter(count(), std::move(item));
}

bool StringTable::insertAfter(int index, std::shared_ptr<toolbox::qt::model::DataStore> item)
{
    auto list = std::dynamic_pointer_cast<StringList>(item);
    if (!list)
        return false;
    // The position is kept within 0 to count(): index -1 inserts at the front, and an index past
    // the end appends.
    const int position = std::max(0, std::min(index + 1, count()));
    if (position == count()) {
        // Appending starts from the present cells, so the existing rows need not be taken out as
        // texts one by one.
        TableCells::Builder builder(*m_cells);
        builder.appendRow(list->strings());
        changeCells(builder.finish());
        return true;
    }
    TableCells::Builder builder;
    builder.reserveRows(count() + 1);
    // With rows A, B, C and position 1, the loop appends A, then the new row before B, then C. The
    // cells in use are not touched, so views and undo steps that hold them stay valid.
    for (int r = 0; r <= count(); ++r) {
        if (r == position)
            builder.appendRow(list->strings());
        if (r < count())
            builder.appendRow(m_cells->row(r));
    }
    changeCells(builder.finish());
    return true;
}

bool StringTable::replace(int index, std::shared_ptr<toolbox::qt::model::DataStore> item)
{
    // The index is checked before the item: a bad index throws, while an item of another class
    // returns false and changes nothing.
    if (index < 0 || index >= count())
        throw toolbox::error::exception("Index " + std::to_string(index) + " is outside the sub-models list of "
                                        + std::to_string(count()) + " items.");
    auto list = std::dynamic_pointer_cast<StringList>(item);
    if (!list)
        return false;
    TableCells::Builder builder;
    builder.reserveRows(count());
    // The texts come from strings(), so the new row may be an ordinary list or a view, even a view
    // of this table.
    for (int r = 0; r < count(); ++r)
        builder.appendRow(r == index ? list->strings() : m_cells->row(r));
    changeCells(builder.finish());
    return true;
}

void StringTable::erase(int index, int number)
{
    if (number <= 0 || index < 0 || index >= count())
        return;
    // Limits the number to the rows left instead of adding first, so a huge number cannot
    // overflow. With 5 rows, index 3 and number 10, end is 3 + 2 = 5 and rows 0 to 2 remain.
    const int end = index + std::min(number, count() - index);
    TableCells::Builder builder;
    builder.reserveRows(count() - (end - index));
    for (int r = 0; r < count(); ++r)
        if (r < index || r >= end)
            builder.appendRow(m_cells->row(r));
    changeCells(builder.finish());
}

QVariant StringTable::serializeProperty(const QString& name, const sDataPropertyInfo& info)
{
    if (name != kItems)
        return SubmodelsList::serializeProperty(name, info);
    // The map a list of StringLists of Strings gives, so stored projects read the same.
    const std::shared_ptr<const TableCells> current = m_cells;
    // Within an active scope the writer gets a source that makes each row's map on request, which
    // avoids holding maps for the whole table at once. Elsewhere the full list is built. Both come
    // from storedRow, so their rows have the same form.
    if (toolbox::qt::model::serializer::ItemSourceScope::active())
        return QVariant::fromValue<toolbox::qt::model::serializer::ItemSourcePtr>(std::make_shared<StoredRows>(current));
    QVariantList rows;
    rows.reserve(current->rowCount());
    for (int r = 0; r < current->rowCount(); ++r)
        rows.append(storedRow(*current, r));
    return rows;
}

void StringTable::deserializeProperty(const QString& name, sDataPropertyInfo& info, const QVariant& stored,
                                      bool resetFirst)
{
    if (name != kItems) {
        SubmodelsList::deserializeProperty(name, info, stored, resetFirst);
        return;
    }
    // Cells built by the registered reader are taken over as they are; their rows were checked in
    // appendStoredRow when they were read.
    if (stored.userType() == qMetaTypeId<std::shared_ptr<const TableCells>>()) {
        changeCells(stored.value<std::shared_ptr<const TableCells>>());
        return;
    }
    TableCells::Builder builder;
    QStringList texts;
    if (stored.userType() == qMetaTypeId<toolbox::qt::model::serializer::ItemSourcePtr>()) {
        // A map made for a writer and read back before it got there.
        if (const auto source = stored.value<toolbox::qt::model::serializer::ItemSourcePtr>()) {
            builder.reserveRows(source->count());
            for (int i = 0; i < source->count(); ++i)
                appendStoredRow(builder, source->item(i), texts);
        }
    } else {
        const QVariantList entries = asList(stored);
        builder.reserveRows(entries.size());
        for (const QVariant& entry : entries)
            appendStoredRow(builder, entry, texts);
    }
    // Reached after every row has passed its type checks: a refused row throws earlier and leaves
    // the present cells in place.
    changeCells(builder.finish());
}

void StringTable::registerStoredRowsReader()
{
    using toolbox::qt::model::serializer::Xml;
    // Registered under this class name and "items". The reader's result is a variant holding
    // finished cells, the form deserializeProperty takes without going through row maps.
    Xml::registerListReader(QString::fromLatin1(staticMetaObject.className()), kItems, [] {
        struct Rows
        {
            TableCells::Builder builder;
            QStringList texts;
        };
        // The row callback and the finishing callback share this state, which lives as long as
        // either does. Each call of the factory makes a new one, so the rows of two tables do not
        // mix.
        auto rows = std::make_shared<Rows>();
        return Xml::ListReader{[rows](const QVariantMap& row) { appendStoredRow(rows->builder, row, rows->texts); },
                               [rows] { return QVariant::fromValue(rows->builder.finish()); }};
    });
}

void StringTable::resetProperty(const QString& name)
{
    if (name != kItems) {
        SubmodelsList::resetProperty(name);
        return;
    }
    // Goes through changeCells, so clearing the rows can be undone like other edits.
    changeCells(TableCells::empty());
}

void StringTable::changeCells(std::shared_ptr<const TableCells> cells)
{
    const std::shared_ptr<const TableCells> before = m_cells;
    // Compares the storage, not the texts: setting the same cells again announces and records
    // nothing, whereas equal rows in a newly built storage count as a change.
    if (cells == before)
        return;
    // The new cells are in place before the undo action is registered; the old ones survive in
    // `before`, which the command takes over.
    storeCells(cells);
    // The function captures local variables by reference and is valid just during this call; the
    // command it makes holds its own pointers.
    if (!isSilent())
        registerUndoAction(QString(), [&](const std::pair<toolbox::qt::model::DataStore*, QString>&)
                                          -> toolbox::qt::model::CommandModel* {
            return new CommandChangeTableCells(this, before, cells);
        });
}

void StringTable::storeCells(std::shared_ptr<const TableCells> cells)
{
    // A null pointer becomes the empty storage, so m_cells is never null and the readers use it
    // unchecked. The swap comes before the announcement, so whoever reacts to it reads the new
    // rows.
    m_cells = cells ? std::move(cells) : TableCells::empty();
    // Announced as a change of "items": count, the change signals and the path to the root.
    dataPropertyUpdated(kItems);
}

} // namespace app::model
