#pragma once

#include "toolbox/qt/model/CommandModel.h"

#include <QVariant>

namespace toolbox::qt::model {

// A change of a plain attribute. Consecutive commands merge when both allow it and they were
// recorded for the same topmost model and the same key path.
class CommandChangeAttribute : public CommandModel
{
public:
    CommandChangeAttribute(const QString& text, DataStore* model, const QString& keyPath,
                           const QVariant& oldValue, const QVariant& newValue);

    int id() const override { return 0; }
    bool mergeWith(const QUndoCommand* other) override;

    const QVariant& oldValue() const { return before; }
    const QVariant& newValue() const { return after; }

protected:
    void apply() override;
    void cancel() override;

private:
    QVariant before;
    QVariant after;
};

} // namespace toolbox::qt::model
