#pragma once

namespace BarcodesLib {

// Switch for the symbology's start and stop characters; each generator says what it changes.
// Reached from a generator by dynamic_cast; null means the generator lacks the option.
// Never deleted through this interface.
class IStartStopCharacters
{
public:
    virtual bool isEnabledStartStopCharacters() const = 0;
    virtual void setEnabledStartStopCharacters(bool on) = 0;

protected:
    ~IStartStopCharacters() = default;
};

} // namespace BarcodesLib
