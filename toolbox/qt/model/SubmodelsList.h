#pragma once

#include "toolbox/qt/model/DataStore.h"

#include <QList>
#include <QObject>

namespace toolbox::qt::model {

// A model whose attribute "items" is an ordered list of submodels (a QVariantList of
// std::shared_ptr<DataStore>, never an empty pointer); the list owns its items and is their
// parent. Items are named "items[<position>]" in key paths.
class SubmodelsList : public DataStore
{
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> items READ get_itemsRaw NOTIFY itemsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    Q_INVOKABLE explicit SubmodelsList(toolbox::qt::model::Document* document);

    void dataPropertyUpdated(const QString& name) override;
    void deserializeProperty(const QString& name, sDataPropertyInfo& info, const QVariant& stored,
                             bool resetFirst) override;
    QVariant serializeProperty(const QString& name, const sDataPropertyInfo& info) override;
    // For "items": no conversion and no clamping; throws toolbox::error::exception when an
    // entry holds no model.
    bool assignProperty(const QString& name, sDataPropertyInfo& info, const QVariant& value) override;
    void resetProperty(const QString& name) override;
    void resetToDefault() override;
    QString submodelName(const DataStore* child) override;
    void enumerateSubmodels(std::set<std::shared_ptr<DataStore>>& out, bool recursive) override;

    // Parent bookkeeping after "items" changed.
    virtual void updateItems(const QList<QVariant>& oldItems, const QList<QVariant>& newItems);
    // Run after an item was inserted or replaced, inside the same undo group.
    virtual void setupItem(std::shared_ptr<DataStore> item);
    // Whether the item may enter the list, by insertion or when read from a file.
    virtual bool validateItemType(std::shared_ptr<DataStore> item);
    // Builds a model of that class (Document::construct, which throws for an unknown class)
    // and appends it.
    Q_INVOKABLE virtual bool append(QString typeName);
    virtual bool append(std::shared_ptr<DataStore> item);
    // Inserts at position index + 1, clamped to the list (-1: first). False for an empty or
    // refused item. One undo group "New element" with setupItem's changes.
    virtual bool insertAfter(int index, std::shared_ptr<DataStore> item);
    // Throws toolbox::error::exception for an index outside the list. Undo group "Replace element".
    virtual bool replace(int index, std::shared_ptr<DataStore> item);

    QVariantList get_items() const;
    QVariant get_itemsVariant() const;
    void set_items(const QList<QVariant>& items);
    QList<QObject*> get_itemsRaw() const { return raw; }

    Q_INVOKABLE int count() const;
    // Throws toolbox::error::exception for an index outside 0 .. count() - 1.
    std::shared_ptr<DataStore> at(int index) const;
    // Removes up to `count` items from `index`; nothing for count <= 0 or index outside the list.
    Q_INVOKABLE void erase(int index, int count);
    Q_INVOKABLE void erase(int index) { erase(index, 1); }
    Q_INVOKABLE int indexOf(toolbox::qt::model::DataStore* item) const;

signals:
    void itemsChanged();
    void countChanged();

protected:
    DataPropertyRef itemsRef;

private:
    QList<QObject*> raw;
};

} // namespace toolbox::qt::model
