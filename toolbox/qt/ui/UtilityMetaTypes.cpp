/*
 * Registers pointer types and a time type with Qt's meta-type system, each under its fully
 * qualified name.
 */
#include "toolbox/qt/ui/UtilityMetaTypes.h"

#include "toolbox/qt/KeyPathListener.h"
#include "toolbox/qt/animation/KeyInterpolator.h"
#include "toolbox/qt/ui/LongOperation.h"
#include "toolbox/qt/ui/OperationResult.h"

#include <QMetaType>

namespace toolbox::qt {

void registerUtilityMetaTypes()
{
    // These two registrations also occur in registerOperationMetaTypes(); either function may run
    // first, because repeating a name for the same type changes nothing.
    qRegisterMetaType<ui::OperationResult*>("toolbox::qt::ui::OperationResult*");
    qRegisterMetaType<ui::LongOperation*>("toolbox::qt::ui::LongOperation*");
    qRegisterMetaType<KeyPathListener*>("toolbox::qt::KeyPathListener*");
    qRegisterMetaType<KeyMultiListener*>("toolbox::qt::KeyMultiListener*");
    qRegisterMetaType<model::animation::time_t>("toolbox::qt::model::animation::time_t");
}

} // namespace toolbox::qt
