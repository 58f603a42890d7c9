#pragma once

#include <string>

namespace BarcodesLib {

// QR Code's mask pattern (chosen from a list, labels separated by ",") and the empty square
// that may be cleared in the middle of the symbol.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IQRCodeSpecific
{
public:
    virtual std::string bitMaskValues() const = 0;
    virtual int bitMaskIndex() const = 0;
    virtual void setBitMaskIndex(int index) = 0;
    virtual bool reserveEmptySpace() const = 0;
    virtual void setReserveEmptySpace(bool on) = 0;
    virtual bool centerEmptySpace() const = 0;
    virtual void setCenterEmptySpace(bool on) = 0;
    virtual int reduceEmptySpace() const = 0;
    virtual void setReduceEmptySpace(int modules) = 0;

protected:
    ~IQRCodeSpecific() = default;
};

} // namespace BarcodesLib
