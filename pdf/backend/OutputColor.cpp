/*
 * Holds a colour as a colour-space object together with the family read from it and its component
 * values. The constructor sends the object through familyOf, and an object that comes back Unknown
 * leaves the colour null, so a colour that is not null has a known family. Copies share one
 * constant record through a pointer, so copying is cheap and no copy can alter another.
 */
#include "pdf/backend/OutputColor.h"

#include <map>
#include <stdexcept>
#include <string>

namespace pdf::backend {

namespace {

// One static empty vector, so that getValues can return a reference for a null colour too.
const std::vector<float>& noValues()
{
    static const std::vector<float> empty;
    return empty;
}

OutputColor::eFamily familyByName(const std::string& name)
{
    using F = OutputColor::eFamily;
    static const std::map<std::string, F> families{
        {"/DeviceGray", F::DeviceGray}, {"/DeviceRGB", F::DeviceRGB},
        {"/DeviceCMYK", F::DeviceCMYK}, {"/CalGray", F::CalGray},
        {"/CalRGB", F::CalRGB},         {"/Lab", F::Lab},
        {"/ICCBased", F::ICCBased},     {"/Separation", F::Separation},
        {"/DeviceN", F::DeviceN},       {"/Indexed", F::Indexed},
        {"/Pattern", F::Pattern},
    };
    // Names are matched with their leading slash, the way qpdf returns them; one not in the table
    // gives Unknown.
    const auto it = families.find(name);
    return it == families.end() ? F::Unknown : it->second;
}

} // namespace

OutputColor::OutputColor() = default;

OutputColor::OutputColor(QPDFObjectHandle colorSpaceObject, const std::vector<float>& values)
{
    const eFamily family = familyOf(colorSpaceObject);
    if (family == eFamily::Unknown)
        return;
    m_data = std::make_shared<const Data>(Data{colorSpaceObject, family, values});
}

OutputColor OutputColor::null()
{
    return OutputColor();
}

// Accepts a bare name or an array that starts with a family name. For example, /DeviceRGB and
// [/DeviceRGB] both give DeviceRGB, while a bare /CalRGB gives Unknown because its dictionary is
// missing.
OutputColor::eFamily OutputColor::familyOf(QPDFObjectHandle object)
{
    if (!object.isInitialized())
        return eFamily::Unknown;
    if (object.isName()) {
        const eFamily family = familyByName(object.getName());
        // Only the families that need no parameters stand as a bare name.
        switch (family) {
        case eFamily::DeviceGray:
        case eFamily::DeviceRGB:
        case eFamily::DeviceCMYK:
        case eFamily::Pattern: return family;
        default: return eFamily::Unknown;
        }
    }
    if (!object.isArray() || object.getArrayNItems() < 1)
        return eFamily::Unknown;
    QPDFObjectHandle first = object.getArrayItem(0);
    if (!first.isName())
        return eFamily::Unknown;
    const eFamily family = familyByName(first.getName());
    const int count = object.getArrayNItems();
    switch (family) {
    case eFamily::DeviceGray:
    case eFamily::DeviceRGB:
    case eFamily::DeviceCMYK:
    case eFamily::Pattern: return family;
    case eFamily::CalGray:
    case eFamily::CalRGB:
    case eFamily::Lab:
        // The count is tested first, so that entry 1 is read only when the array has one.
        return count >= 2 && object.getArrayItem(1).isDictionary() ? family : eFamily::Unknown;
    case eFamily::ICCBased:
        return count >= 2 && object.getArrayItem(1).isStream() ? family : eFamily::Unknown;
    case eFamily::Separation:
        // The colorant is a name; a string is read the same way.
        return count >= 4 && (object.getArrayItem(1).isName() || object.getArrayItem(1).isString())
                   ? family
                   : eFamily::Unknown;
    case eFamily::DeviceN:
        return count >= 4 && object.getArrayItem(1).isArray() ? family : eFamily::Unknown;
    // Only the length is checked here: the family name, the base space, the highest index and the
    // lookup table.
    case eFamily::Indexed: return count >= 4 ? family : eFamily::Unknown;
    default: return eFamily::Unknown;
    }
}

bool OutputColor::isNull() const
{
    return !m_data;
}

// Test isNull first: this accessor throws for a null colour, while family and getValues answer
// with Unknown and an empty vector.
QPDFObjectHandle OutputColor::getColorSpaceObject() const
{
    if (!m_data)
        throw std::runtime_error("Requesting internal array of a shallow PDFiumColor object.");
    return m_data->colorSpaceObject;
}

OutputColor::eFamily OutputColor::family() const
{
    return m_data ? m_data->family : eFamily::Unknown;
}

const std::vector<float>& OutputColor::getValues() const
{
    return m_data ? m_data->values : noValues();
}

} // namespace pdf::backend
