/*
 * Gives Qt's meta type system the names of the listener pointers, the animation time type, and the
 * raw and shared animation pointers, so that they can be found by name at run time.
 */
#include "toolbox/qt/UtilityMetaTypes.h"

#include "toolbox/qt/KeyPathListener.h"
#include "toolbox/qt/animation/Animation.h"
#include "toolbox/qt/animation/Key.h"
#include "toolbox/qt/animation/Timeline.h"
#include "toolbox/qt/animation/KeyInterpolator.h"

#include <QMetaType>

namespace toolbox::qt {

void registerUtilityMetaTypes()
{
    qRegisterMetaType<KeyPathListener*>("toolbox::qt::KeyPathListener*");
    qRegisterMetaType<KeyMultiListener*>("toolbox::qt::KeyMultiListener*");
    qRegisterMetaType<model::animation::time_t>("toolbox::qt::model::animation::time_t");

    using namespace model::animation;
    // The using directive shortens only the template arguments. Qt matches registered names as
    // strings, so these stay fully qualified. A raw pointer and a shared pointer to one class are
    // separate types, each needing its own entry.
    qRegisterMetaType<Key*>("toolbox::qt::model::animation::Key*");
    qRegisterMetaType<Animation*>("toolbox::qt::model::animation::Animation*");
    qRegisterMetaType<Timeline*>("toolbox::qt::model::animation::Timeline*");
    qRegisterMetaType<KeyPtr>("toolbox::qt::model::animation::KeyPtr");
    qRegisterMetaType<KeyConstPtr>("toolbox::qt::model::animation::KeyConstPtr");
    qRegisterMetaType<AnimationPtr>("toolbox::qt::model::animation::AnimationPtr");
    qRegisterMetaType<AnimationConstPtr>("toolbox::qt::model::animation::AnimationConstPtr");
    qRegisterMetaType<TimelinePtr>("toolbox::qt::model::animation::TimelinePtr");
    qRegisterMetaType<TimelineConstPtr>("toolbox::qt::model::animation::TimelineConstPtr");
}

} // namespace toolbox::qt
