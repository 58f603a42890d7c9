#pragma once

#include "pdf/backend/PageObject.h"

namespace pdf::backend {

// A Form XObject of the output document placed on a page: the form's object, its matrix and
// the clip in the object's graphics state. It carries no colours.
struct PlacedForm : PageObject
{
    PlacedForm() : PageObject(eKind::Form) {}

    QPDFObjGen form;
    // The form's object when known, so that writing the page needs no lookup in the document.
    QPDFObjectHandle object;
};

} // namespace pdf::backend
