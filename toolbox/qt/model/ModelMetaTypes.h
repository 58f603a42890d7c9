#pragma once

namespace toolbox::qt::model {

// Registers the model framework's types with the meta-type system: the pointer types of its
// model classes (so documents can build them by class name), the model shared pointer with its
// comparators and conversions from and to "toolbox::qt::model::DataStore*". Idempotent and
// thread-safe; call once at start-up before any model is built.
void registerModelMetaTypes();

} // namespace toolbox::qt::model
