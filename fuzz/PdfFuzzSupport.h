#pragma once

#include "FuzzSupport.h"

#include "pdf/PdfMetaTypes.h"

namespace fuzzsupport {

// Start-up of the fuzzers of the PDF layer: as in the program, Qt's GUI types (read from data
// streams too) need an application, and PDF values must be known to the type system.
inline void startPdfFuzzing()
{
    startLastingGuiApplication();
    silence();
    pdf::registerMetaTypes();
}

} // namespace fuzzsupport
