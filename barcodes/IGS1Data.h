#pragma once

#include <string>
#include <vector>

namespace BarcodesLib {

// One GS1 element: an application identifier (AI) such as "01" and its value without brackets.
// `status` is the element's ValidationResult as last computed by setGS1Items() or Validate();
// whatever a caller puts there is overwritten when the items are stored.
struct GS1Item
{
    int status;
    std::string ai;
    std::string value;
};

// The element list of the GS1 generators, which have no main text.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IGS1Data
{
public:
    // A copy of the list, statuses included.
    virtual std::vector<GS1Item> gs1Items() const = 0;
    // Replaces the list and validates every element.
    virtual void setGS1Items(const std::vector<GS1Item>& items) = 0;
    // The element string as printed: each AI in "(" and ")", then its repaired value.
    virtual std::string fixedMainText() const = 0;

protected:
    ~IGS1Data() = default;
};

} // namespace BarcodesLib
