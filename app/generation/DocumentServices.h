#pragma once

// Installs the services of the document and its output into the runtime: the type registration
// the global initialiser runs (app::model::registerMetaTypes), and in the service locator the
// document factory (a new SCDocument on the locator's undo stack), the rendering strategy (from
// the system information) and the PDF library's start and stop (PdfServices). Called once by the
// executable before it makes the application; tests may call it as well.
void installDocumentServices();
