#pragma once

#include <functional>

namespace app::model {

// Makes every type that models, the project file and QML need known to Qt, once per process:
// the toolbox's types (lengths with their text converters, stream operators and comparators;
// model pointer names), the PDF values and colours, the message bus's argument types, the
// symbology's int converters and stream operators, and the pointer and shared-pointer names of
// the application's model classes ("app::model::TextElement*", "app::model::TextElementPtr",
// "app::model::TextElementConstPtr"). Later calls return at once. Call it at start-up, before
// any model exists.
void registerMetaTypes();

// The first two steps alone: the toolbox's types, and the PDF values and colours. Each
// registers once.
void registerToolboxMetaTypes();
void registerPdfMetaTypes();

// Steps of libraries above the model (user-interface pointer types and QML types) that
// registerMetaTypes runs last. Install before the first registerMetaTypes call.
void setUserInterfaceTypeRegistration(std::function<void()> step);

} // namespace app::model
