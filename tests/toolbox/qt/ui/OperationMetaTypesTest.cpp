/*
 * Registers the operation pointer types twice, since a repeated call must do no harm, and then
 * finds them by their full names.
 */
#include "toolbox/qt/ui/LongOperation.h"
#include "toolbox/qt/ui/OperationMetaTypes.h"
#include "toolbox/qt/ui/OperationResult.h"

#include <gtest/gtest.h>

#include <QMetaType>

TEST(OperationMetaTypes, NamesAreKnownAfterRegistration)
{
    toolbox::qt::ui::registerOperationMetaTypes();
    toolbox::qt::ui::registerOperationMetaTypes();
    for (const char* name : {"toolbox::qt::ui::OperationResult*", "toolbox::qt::ui::LongOperation*"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(QMetaType::type(name), QMetaType::UnknownType);
    }
    // The name must lead to the same id as the type itself.
    EXPECT_EQ(QMetaType::type("toolbox::qt::ui::LongOperation*"), qMetaTypeId<toolbox::qt::ui::LongOperation*>());
}
