#pragma once

#include "barcodes/BarHeight.h"
#include "barcodes/BarcodeData.h"
#include "barcodes/BaseSimpleText.h"
#include "barcodes/Generator1D.h"
#include "barcodes/ICheckDigit.h"
#include "barcodes/IFix.h"
#include "barcodes/IFullASCIICharSet.h"
#include "barcodes/IGenerator.h"
#include "barcodes/IStartStopCharacters.h"
#include "barcodes/MainText.h"

#include <string>

namespace BarcodesLib {

// Code 39 (ISO/IEC 16388), or Code 39 Full ASCII when that option is on, with an optional mod 43
// check character that the generator appends itself. The character rules are Code39Charset's;
// the data may weigh 74 (the repair keeps 73). One text line under the bars shows the data as
// encoded, check character included, framed by "*" while the start/stop option is on. Data libzint
// rejects (or empty data) is drawn as a 25-module placeholder row. Lengths in mm.
class Code39Generator : public IGenerator,
                        public BaseSimpleText,
                        public MainText,
                        public Generator1D,
                        public BarHeight,
                        public IFix,
                        public ICheckDigit,
                        public IStartStopCharacters,
                        public IFullASCIICharSet
{
public:
    static constexpr double sdDefLineWidth = 0.254;
    static constexpr double sdDefLineHeight = 8.799;
    static constexpr double sdDefWidth = 12.954;
    static constexpr double sdDefHeight = 8.0;
    static constexpr double sdMinCustomHeight = 6.6;
    static constexpr double sdMaxCustomHeight = 99.0;

    Code39Generator();
    ~Code39Generator() override;

    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // NotEnoughData for empty data, IncorrectSymbols for a character outside the mode's set,
    // TooMuchData above a weight of 74, else the result of a trial encode.
    int Validate() const override;
    // fixedText(): the data as encoded, check character included.
    std::string fixedMainText() const override;
    // Stores the repaired data without the generated check character, so that repeating Fix()
    // changes nothing and the check character is never doubled.
    void Fix() override;
    bool isEnabledStartStopCharacters() const override;
    void setEnabledStartStopCharacters(bool on) override;
    bool addCheckDigit() const override;
    void setAddCheckDigit(bool on) override;
    bool fullASCII() const override;
    void setFullASCII(bool on) override;
    std::string simpleText() const override;

    static const char* uniqueId();
    static const char* uniqueName();

    // Encodes fixedText(); the placeholder row when libzint gives none.
    BarcodeData make() const;
    // DoFixData(mainText()) and, with the check option on, its check character.
    std::string fixedText() const;
    // The valid characters of `text` (upper-cased in standard mode), cut where the input's
    // running weight passes 73.
    std::string DoFixData(const std::string& text) const;
    // The text line: `text` framed by "*" while the start/stop option is on; empty stays empty.
    std::string processText(const std::string& text) const;
    bool isBadChar(char c) const;
    int sizeOfChar(char c) const;
    // The mod 43 check character of `text`; characters outside the 43-character table count 0.
    char crc(const std::string& text) const;

private:
    Size barsSize(const BarcodeData& data) const;

    bool m_startStopCharacters = true;
    bool m_addCheckDigit = false;
    bool m_fullASCII = false;
};

} // namespace BarcodesLib
