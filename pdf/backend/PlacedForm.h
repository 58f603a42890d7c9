#pragma once

#include "pdf/backend/PageObject.h"

namespace pdf::backend {

// A Form XObject of the output document placed on a page: the form's object, its matrix and
// the clip in the object's graphics state. It carries no colours.
struct PlacedForm : PageObject
{
    PlacedForm() : PageObject(eKind::Form) {}

    QPDFObjGen form;
};

} // namespace pdf::backend
