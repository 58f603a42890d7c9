#pragma once

namespace toolbox::qt {

// Registers the pointer and value types of the key-path listeners and the animation model with
// Qt's type system. Called once from toolbox::registerMetaTypes().
void registerUtilityMetaTypes();

} // namespace toolbox::qt
