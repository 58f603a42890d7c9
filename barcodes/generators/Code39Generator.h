#pragma once

#include "barcodes/ICheckDigit.h"
#include "barcodes/IStartStopCharacters.h"
#include "barcodes/generators/Code39FamilyGenerator.h"

#include <string>

namespace BarcodesLib {

// Code 39 (ISO/IEC 16388), or Code 39 Full ASCII when that option is on, with an optional mod 43
// check character that the generator appends itself. The character rules are Code39Charset's;
// the data may weigh 74 (the repair keeps 73). One text line under the bars shows the data as
// encoded, check character included, framed by "*" while the start/stop option is on. Data libzint
// rejects (or empty data) is drawn as a 25-module placeholder row. Lengths in mm.
// Validate refuses data above a weight of 74; the repair keeps 73. Fix stores the repaired data
// without the generated check character, so that repeating Fix() changes nothing and the check
// character is never doubled.
class Code39Generator : public Code39FamilyGenerator, public ICheckDigit, public IStartStopCharacters
{
public:
    Code39Generator();
    ~Code39Generator() override;

    // fixedText(): the data as encoded, check character included.
    std::string fixedMainText() const override;
    bool isEnabledStartStopCharacters() const override;
    void setEnabledStartStopCharacters(bool on) override;
    bool addCheckDigit() const override;
    void setAddCheckDigit(bool on) override;
    std::string simpleText() const override;

    static const char* uniqueId();
    static const char* uniqueName();

    // Encodes fixedText().
    BarcodeData make() const override;
    // DoFixData(mainText()) and, with the check option on, its check character.
    std::string fixedText() const;
    // The text line: `text` framed by "*" while the start/stop option is on; empty stays empty.
    std::string processText(const std::string& text) const;
    // The mod 43 check character of `text`; characters outside the 43-character table count 0.
    char crc(const std::string& text) const;

private:
    bool m_startStopCharacters = true;
    bool m_addCheckDigit = false;
};

} // namespace BarcodesLib
