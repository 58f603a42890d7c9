#pragma once

namespace BarcodesLib {

// Square symbol sizes only.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class ISquareSymbol
{
public:
    virtual bool squareSymbol() const = 0;
    virtual void setSquareSymbol(bool on) = 0;

protected:
    ~ISquareSymbol() = default;
};

} // namespace BarcodesLib
