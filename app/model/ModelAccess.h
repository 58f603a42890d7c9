#pragma once

#include "toolbox/error/Error.h"
#include "toolbox/paper/MultiUnit.h"
#include "toolbox/qt/model/DataStore.h"

#include <QQmlEngine>
#include <QVariant>

#include <cmath>
#include <memory>

namespace app::model {

using toolbox::qt::model::DataPropertyRef;

// The attribute's value as T, converted by QVariant when it holds another type; T() when the
// conversion fails.
template <typename T>
T readValue(DataPropertyRef ref)
{
    const QVariant& value = ref.owner->get_dataProperty(QString::fromLatin1(ref.name));
    if (value.userType() == qMetaTypeId<T>())
        return value.value<T>();
    QVariant converted = value;
    if (converted.convert(qMetaTypeId<T>()))
        return converted.value<T>();
    return T();
}

// The submodel held by the attribute; empty when none or of another class.
template <typename T>
std::shared_ptr<T> readSubmodel(DataPropertyRef ref)
{
    return std::dynamic_pointer_cast<T>(
        toolbox::qt::model::modelFromVariant(ref.owner->get_dataProperty(QString::fromLatin1(ref.name))));
}

// A raw pointer for QML that the QML engine never deletes.
template <typename T>
T* keptByCpp(const std::shared_ptr<T>& model)
{
    if (model)
        QQmlEngine::setObjectOwnership(model.get(), QQmlEngine::CppOwnership);
    return model.get();
}

// A length attribute value; NaN gives the invalid QVariant, which stands for no bound.
inline QVariant lengthVariant(double value, toolbox::physical::units::length unit)
{
    if (std::isnan(value))
        return QVariant();
    return QVariant::fromValue(toolbox::paper::universal_t(value, unit));
}

// What `action` returns; when it throws, the exception becomes an error event and the result is
// T(). For readers that QML calls and callbacks run by Qt, which no exception may cross.
template <typename T, typename Action>
T valueOrErrorEvent(Action&& action, const toolbox::error::location& where)
{
    try {
        return action();
    } catch (const std::exception& e) {
        toolbox::error::raiseStdExceptionEvent(e, where);
        return T();
    }
}

} // namespace app::model
