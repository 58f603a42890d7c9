#pragma once

#include "barcodes/IDrawable.h"
#include "barcodes/ValidationResult.h"

namespace BarcodesLib {

// One symbology. Options are reached by dynamic_cast to the option interfaces (a null result
// means the generator lacks the option). Nothing is cached: size(), draw() and Validate() encode
// the current data anew. Data problems are ValidationResult codes, never exceptions; data that
// Validate() rejects is still drawn in its repaired form.
//
// Each concrete class also has static uniqueId() and uniqueName() (const char*) and a
// non-virtual make() that encodes. One object is used by one thread at a time.
class IGenerator : public IDrawable
{
public:
    ~IGenerator() override = default;

    // A ValidationResult code for the current data and options.
    virtual int Validate() const = 0;
};

} // namespace BarcodesLib
