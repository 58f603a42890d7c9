#pragma once

#include "pdf/RectTemplate.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

// Page-attribute lookups over qpdf page dictionaries.
namespace pdf::backend::api {

// The key's value (references resolved) from the page dictionary or the nearest ancestor that
// has it, following "Parent" upwards. A null object when none has it, when a dictionary has no
// parent, or when a dictionary is met a second time (a cycle of Parent links).
QPDFObjectHandle getInheritedPageAttr(QPDFObjectHandle dictionary, const std::string& key);

// The inherited box `key` as a rectangle: an array of four numbers gives left, bottom, right,
// top, normalised so left <= right and bottom <= top; anything else gives (0, 0, 0, 0).
RectTemplate<double> getPageBox(QPDFObjectHandle dictionary, const std::string& key);

// The value getInheritedPageAttr finds; qpdf's handles are changeable, so this is the object
// itself, shared with the document.
QPDFObjectHandle getMutablePageAttr(QPDFObjectHandle dictionary, const std::string& key);

} // namespace pdf::backend::api
