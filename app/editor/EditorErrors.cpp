#include "app/editor/EditorErrors.h"

#include "toolbox/error/Error.h"

#include <string>

namespace app::editor {

void reportEditorException(const std::exception& e, const char* where)
{
    toolbox::error::reportErrorEvent(e.what(), e.what(),
                                     toolbox::error::errorLocation(where, toolbox::error::currentThreadId()),
                                     toolbox::error::show);
}

void reportUnknownEditorException(const char* where)
{
    const std::string text = "Unknown error in the page editor.";
    toolbox::error::reportErrorEvent(text, text,
                                     toolbox::error::errorLocation(where, toolbox::error::currentThreadId()),
                                     toolbox::error::show);
}

} // namespace app::editor
