#include "toolbox/qt/ui/OperationMetaTypes.h"

#include "toolbox/qt/ui/LongOperation.h"
#include "toolbox/qt/ui/OperationResult.h"

#include <QMetaType>

namespace toolbox::qt::ui {

void registerOperationMetaTypes()
{
    // Registering a name again changes nothing, so a second call is harmless.
    qRegisterMetaType<OperationResult*>("toolbox::qt::ui::OperationResult*");
    qRegisterMetaType<LongOperation*>("toolbox::qt::ui::LongOperation*");
}

} // namespace toolbox::qt::ui
