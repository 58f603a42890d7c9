#pragma once

#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace app::model {

// One cell or one column name.
class String : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)

public:
    Q_INVOKABLE explicit String(toolbox::qt::model::Document* document);
    // `value` is the initial value and the default.
    String(toolbox::qt::model::Document* document, const QString& value);

    QString value() const;
    void setValue(const QString& text);

signals:
    void valueChanged();

private:
    toolbox::qt::model::DataPropertyRef valueRef{this, "value"};
};

// One row of the table, or the column names.
class StringList : public toolbox::qt::model::SubmodelsList
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit StringList(toolbox::qt::model::Document* document);

    bool validateItemType(std::shared_ptr<toolbox::qt::model::DataStore> item) override;

    // The text at `index`; "" outside the list or for an item that is not a String (a
    // hand-edited file may hold rows shorter than the header).
    Q_INVOKABLE QString stringAt(int index) const;
    // Replaces all items by new Strings holding `texts`, as one change of "items".
    void setStrings(const QStringList& texts);
    QStringList strings() const;
};

// The data: column names and rows of cells, in file order. Rows are stored as given, not made
// rectangular.
class StringTable : public toolbox::qt::model::SubmodelsList
{
    Q_OBJECT
    Q_PROPERTY(app::model::StringList* columns READ columnsRaw NOTIFY columnsChanged)

public:
    Q_INVOKABLE explicit StringTable(toolbox::qt::model::Document* document);

    bool validateItemType(std::shared_ptr<toolbox::qt::model::DataStore> item) override;

    // Row 0 gives the column names, the others the data rows; one undo step when the document
    // records undo.
    void setRows(const QList<QStringList>& rows);

    std::shared_ptr<StringList> columns() const;
    StringList* columnsRaw() const;
    // Data row `index` (0-based); empty outside the table.
    std::shared_ptr<StringList> row(int index) const;

signals:
    void columnsChanged();

private:
    toolbox::qt::model::DataPropertyRef columnsRef{this, "columns"};
};

} // namespace app::model
