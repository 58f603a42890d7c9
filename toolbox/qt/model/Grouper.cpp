/*
 * Pairs beginMacro with endMacro; the QPointer reads null once the stack is destroyed.
 */
#include "toolbox/qt/model/Grouper.h"

namespace toolbox::qt::model {

grouper::grouper(QUndoStack* stack_, const QString& text)
    : stack(stack_)
{
    stack->beginMacro(text);
}

grouper::~grouper()
{
    if (stack)
        stack->endMacro();
}

} // namespace toolbox::qt::model
