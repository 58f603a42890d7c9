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
    // The object only stands for a form already in the file while this page is written, so it
    // is named in the page's own resources, never in the document's.
    bool standIn = false;
};

} // namespace pdf::backend
