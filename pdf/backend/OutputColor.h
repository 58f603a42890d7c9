#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <vector>

namespace pdf::backend {

// A colour ready for a page of an output document: the colour-space object that the colour
// manager wrote into that document (an indirect name or array), the family read from it, and
// the component values. A value type; copies share the colour. Null when it has no colour space.
class OutputColor
{
public:
    // Which colour of a page object an operator sets.
    enum eColorOperator { Fill = 0, Stroke = 1 };

    // Colour-space families, numbered as the content generator's operator table expects.
    enum class eFamily : int {
        Unknown = 0,
        DeviceGray = 1,
        DeviceRGB = 2,
        DeviceCMYK = 3,
        CalGray = 4,
        CalRGB = 5,
        Lab = 6,
        ICCBased = 7,
        Separation = 8,
        DeviceN = 9,
        Indexed = 10,
        Pattern = 11,
    };

    // A null colour.
    OutputColor();
    // A colour over `colorSpaceObject`; null when the object is not a colour space this backend
    // can name (an unknown family, or an array whose parameters are missing).
    OutputColor(QPDFObjectHandle colorSpaceObject, const std::vector<float>& values);

    static OutputColor null();
    // The family of a colour-space object, Unknown when it is none.
    static eFamily familyOf(QPDFObjectHandle colorSpaceObject);

    bool isNull() const;
    // The colour-space object. Throws std::runtime_error "Requesting internal array of a
    // shallow PDFiumColor object." for a null colour.
    QPDFObjectHandle getColorSpaceObject() const;
    // Unknown for a null colour.
    eFamily family() const;
    // The component values; empty for a null colour.
    const std::vector<float>& getValues() const;

private:
    struct Data
    {
        QPDFObjectHandle colorSpaceObject;
        eFamily family = eFamily::Unknown;
        std::vector<float> values;
    };
    std::shared_ptr<const Data> m_data;
};

} // namespace pdf::backend
