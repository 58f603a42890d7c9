#pragma once

namespace toolbox::qt::ui {

// Registers the long operation's and its result's pointer types with Qt's type system, under
// their full names, for QML and queued signals. Idempotent; the runtime's and the document
// model's registrations call it.
void registerOperationMetaTypes();

} // namespace toolbox::qt::ui
