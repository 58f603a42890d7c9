#include "UserInterface/Registration.h"
#include "app/generation/ProblemList.h"

#include <QMetaType>

#include <gtest/gtest.h>

// The user-interface step of the model's registration names the pointer types the scene reads,
// its own and the library's classes alike, and may run again.
TEST(UiTypes, PointerNamesResolve)
{
    registerUserInterfaceTypes();
    registerUserInterfaceTypes();
    for (const char* name : {"Settings*", "QtErrorHandling*", "ColorConverter *", "app::model::GraphicsElement*",
                             "app::editor::ProblemList*", "app::model::ExportOptions*", "MainWindow*", "MainMenu*",
                             "ToolbarPresenter*", "UpdateCheckerPresenter*"}) {
        SCOPED_TRACE(name);
        const int id = QMetaType::type(name);
        EXPECT_NE(id, QMetaType::UnknownType);
        EXPECT_TRUE(QMetaType::typeFlags(id) & QMetaType::PointerToQObject);
    }
    EXPECT_EQ(QMetaType::type("app::editor::ProblemList*"), qMetaTypeId<app::editor::ProblemList*>());
}
