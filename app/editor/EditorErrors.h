#pragma once

#include <exception>

namespace app::editor {

// Reports an exception caught at an event handler, slot or listener of the editor as an error
// event shown to the user (never fatal: the editor keeps running).
void reportEditorException(const std::exception& e, const char* where);

} // namespace app::editor
