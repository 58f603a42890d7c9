/*
 * Passes a caught exception on as a shown error event, using e.what() for both texts and adding
 * the place and current thread.
 */
#include "app/editor/EditorErrors.h"

#include "toolbox/error/Error.h"

namespace app::editor {

void reportEditorException(const std::exception& e, const char* where)
{
    toolbox::error::reportErrorEvent(e.what(), e.what(),
                                     toolbox::error::errorLocation(where, toolbox::error::currentThreadId()),
                                     toolbox::error::show);
}

} // namespace app::editor
