#pragma once

// Installs the services of the document and its output into the service locator: the document
// factory (a new SCDocument on the locator's undo stack), the rendering strategy (from the
// system information) and the PDF library's start and stop (PdfServices). Called once by the
// executable's start-up step before the locator is first used; tests may call it as well.
void installDocumentServices();
