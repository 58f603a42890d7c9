/*
 * Checks that registerMetaTypes() makes the listener, animation, key and timeline types known
 * under their full names, as lookups by string need.
 */
#include "toolbox/MetaTypes.h"

#include <gtest/gtest.h>

#include <QMetaType>

TEST(UtilityMetaTypes, NamesAreKnownAfterRegistration)
{
    toolbox::registerMetaTypes();
    for (const char* name : {"toolbox::qt::KeyPathListener*",
                             "toolbox::qt::model::animation::time_t",
                             "toolbox::qt::model::animation::Key*",
                             "toolbox::qt::model::animation::Animation*",
                             "toolbox::qt::model::animation::Timeline*",
                             "toolbox::qt::model::animation::KeyPtr",
                             "toolbox::qt::model::animation::TimelineConstPtr"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(QMetaType::type(name), QMetaType::UnknownType);
    }
    // The alias has to resolve to the built-in unsigned int id, not to a type id of its own.
    EXPECT_EQ(QMetaType::type("toolbox::qt::model::animation::time_t"), QMetaType::UInt);
}
