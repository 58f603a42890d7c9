#pragma once

#include <string>

namespace BarcodesLib {

// The start and stop letters of a Codabar symbol, each chosen from "ABCD" by index.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IPrefSuffCharacters
{
public:
    virtual std::string getPrefCharacters() const = 0;
    virtual std::string getSuffCharacters() const = 0;
    virtual int getPref() const = 0;
    virtual int getSuff() const = 0;
    virtual void setPref(int index) = 0;
    virtual void setSuff(int index) = 0;

protected:
    ~IPrefSuffCharacters() = default;
};

} // namespace BarcodesLib
