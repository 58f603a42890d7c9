#pragma once

#include "barcodes/IFix.h"
#include "barcodes/IGS1Data.h"
#include "barcodes/IGenerator.h"

#include <string>
#include <vector>

namespace BarcodesLib {

// The data side of the generators that take a list of GS1 elements: storing, validating and
// repairing the elements against the AI table, and the two forms of the element string. Both
// forms take the items in order, skip those with an empty AI, an empty value or an AI the table
// lacks, and write each other AI followed by its value repaired to the AI's pattern, with nothing
// between elements: the printed form puts the AI in "(" and ")", the encoder form in "[" and "]";
// the values' own characters, parentheses included, are the same in both.
//
// Validate() is const but rewrites the statuses; one object is used by one thread at a time.
class BaseGS1Data : public IGenerator, public IFix, public IGS1Data
{
public:
    ~BaseGS1Data() override;

    // NotEnoughData for an empty list (nothing could be drawn from it); else, after refreshing
    // every status, the status of the first failing element; else the trial encode decides
    // (an encode that fails with a code of no result of its own gives InvalidEncoding).
    int Validate() const override;
    // The libzint code of one encode of the current data; 0 on success.
    virtual int makeError() const = 0;
    // Repairs every value, empty ones included (a digit field is padded). The statuses keep
    // their codes until the next setGS1Items() or Validate().
    void Fix() override;
    // simpleText(), through its virtual slot.
    std::string fixedMainText() const override;
    std::vector<GS1Item> gs1Items() const override;
    void setGS1Items(const std::vector<GS1Item>& items) override;
    // The printed form of the element string; empty when no item takes part.
    virtual std::string simpleText() const;

    // 0 for an empty AI with an empty value; UnsupportedAppId for an AI the table lacks;
    // NotEnoughData for an empty value; else the result of matching the value to the AI's pattern.
    static int validateElement(const std::string& ai, const std::string& value);
    // `value` repaired to the AI's pattern; unchanged for an AI the table lacks.
    static std::string fixElement(const std::string& ai, const std::string& value);

protected:
    // The encoder form of the element string, handed to libzint.
    std::string encoderText() const;

private:
    std::string elementString(char open, char close) const;

    mutable std::vector<GS1Item> m_items;
};

} // namespace BarcodesLib
