#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace toolbox::qt::model {

class DataStore;

// A model paired with one of its attribute keys: a plain key ("position"), an indexed key
// ("items[2]") or an empty key for the model itself. The model is not owned.
//
// Key paths are dotted parts walked from a model, e.g. pageTemplates.items[0].items[3].position;
// see KeyPathPart for the part syntax. Errors are toolbox::error::exception (not fatal).
struct access_point
{
    using step_t = QPair<DataStore*, QString>;
    using steps_t = QList<step_t>;

    DataStore* model = nullptr;
    QString key;

    // Empty key: the model as "toolbox::qt::model::DataStore*"; indexed key: the list entry
    // (throws when the index lies outside the list); plain key: the attribute's value.
    QVariant value() const;
    // Sets the attribute through set_dataProperty (recorded for undo). Throws for an empty or
    // indexed key.
    void setValue(const QVariant& value) const;
    // The registered bounds for a plain key; invalid otherwise.
    QVariant minBound() const;
    QVariant maxBound() const;
    // The attribute's property type for a plain key; the model pointer type otherwise.
    int metaTypeId() const;

    // The same attribute seen from the topmost model: that model and the full path.
    static access_point traceKeyPath(DataStore* model, const QString& key);
    // Walks `path` from `model`, one step per part visited; true when every branch reached its
    // end. Throws for a name that is not an attribute of its model, or a negative index.
    static bool traceWholeOrPartialPath(DataStore* model, const QString& path, steps_t& steps);
    // As above; a walk that does not reach its end throws "Given key path does not exists.".
    static steps_t traceWholePath(DataStore* model, const QString& path);
    // The last step of traceWholePath, or (model, empty key).
    static access_point keyPathValue(DataStore* model, const QString& path);
    static bool keyPathIsValid(DataStore* model, const QString& path);
};

} // namespace toolbox::qt::model
