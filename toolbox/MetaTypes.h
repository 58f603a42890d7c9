#pragma once

namespace toolbox {

// Makes the toolbox's own types known to Qt's meta-type system: names, QString converters,
// comparators (so QVariant equality and ordering use the types' own rules) and QDataStream
// operators. Only the first call registers; later calls return at once. Safe to call from any
// thread. The converters are unregistered by Qt at process exit.
void registerMetaTypes();

} // namespace toolbox
