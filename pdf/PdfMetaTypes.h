#pragma once

namespace pdf {

/// Registers the PDF value and colour pointer types with Qt's type system under
/// "pdf::NamePtr", "pdf::ReferencePtr", "pdf::StreamPtr" and "pdf::ColorPtr", with their
/// data-stream operators (so QVariants holding them can be written and read) and the colour's
/// text converters to and from QString. Safe to call more than once and from any thread; the
/// work is done on the first call.
void registerMetaTypes();

} // namespace pdf
