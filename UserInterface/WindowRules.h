#pragma once

#include <QString>

namespace declarative {

// Rules the window obeys that need no scene; QML asks them through the controller.

// Whether `url` may be handed to the desktop to open: an "https://" address (any case) with a
// host, and no blank or backslash anywhere. Local files and other schemes could start programs
// or open files on the user's machine.
bool isOpenableWebAddress(const QString& url);

// Whether saving the open project must ask for a new name rather than write `projectFile`: it
// has no file of its own (`needsName`), no name, a resource path (a sample, ":..."), or the name
// of its PDF artwork, which a save must never overwrite.
bool projectNeedsNewName(const QString& projectFile, bool needsName);

} // namespace declarative
