#pragma once

namespace BarcodesLib {

// A one-line text under (or over) the bars and its gap to them in mm.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class ISimpleText
{
public:
    virtual bool simpleTextBelow() const = 0;
    virtual void setSimpleTextBelow(bool below) = 0;
    virtual double simpleTextDistance() const = 0;
    virtual void setSimpleTextDistance(double distance) = 0;

protected:
    ~ISimpleText() = default;
};

} // namespace BarcodesLib
