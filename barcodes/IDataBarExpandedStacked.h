#pragma once

#include <string>

namespace BarcodesLib {

// The row width of GS1 DataBar Expanded Stacked, as an index into rowWidthValues(): 0 "Auto"
// (libzint's default), k from 1 to 10 for k pairs of data segments per row.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IDataBarExpandedStacked
{
public:
    virtual std::string rowWidthValues() const = 0;
    virtual int rowWidth() const = 0;
    // Stored and handed to libzint unchanged; libzint ignores a width outside 1 to 10.
    virtual void setRowWidth(int index) = 0;

protected:
    ~IDataBarExpandedStacked() = default;
};

} // namespace BarcodesLib
