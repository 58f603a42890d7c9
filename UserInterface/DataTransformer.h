#pragma once

#include "toolbox/paper/MultiUnit.h"

#include <QVariant>

namespace toolbox::qt::ui {

// Turns a value between its model form and the form the user interface shows. The identity.
class DataTransformer
{
public:
    virtual ~DataTransformer();
    virtual QVariant toInterface(const QVariant& value) const;
    virtual QVariant toModel(const QVariant& value) const;
};

// A paper length (universal_t or multi_t) shown as a double in the manager's current unit.
//
// toInterface: the number held in the current unit, else converted from the value's own unit
// (universal_t) or from the best held source unit (multi_t); NaN when the value holds none.
// toModel: a new length holding only the current unit; a value that does not convert to a
// number gives 0. The caller keeps non-finite numbers away (a length cannot hold them).
template <typename Length>
class DataTransformer_CurrentUnits : public DataTransformer
{
public:
    QVariant toInterface(const QVariant& value) const override;
    QVariant toModel(const QVariant& value) const override;
};

extern template class DataTransformer_CurrentUnits<toolbox::paper::universal_t>;
extern template class DataTransformer_CurrentUnits<toolbox::paper::multi_t>;

} // namespace toolbox::qt::ui
