#pragma once

#include "toolbox/qt/model/CommandModel.h"

#include <QList>
#include <QVariant>

namespace toolbox::qt::model {

class SubmodelsList;

// A change of a submodels list's "items". Holds both item lists, so removed items stay alive
// while this command can restore them. Never merges.
class CommandChangeSubmodelsLists : public CommandModel
{
public:
    CommandChangeSubmodelsLists(const QString& text, SubmodelsList* list,
                                const QList<QVariant>& oldItems, const QList<QVariant>& newItems);

protected:
    void apply() override;
    void cancel() override;

private:
    QList<QVariant> before;
    QList<QVariant> after;
};

} // namespace toolbox::qt::model
