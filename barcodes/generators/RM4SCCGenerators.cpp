/*
 * Filters, checks and encodes the data of the two codes, while PostalGenerator lays out and draws
 * the bars. The virtual symbology() is the switch between them: make() and Validate() ask it, so
 * the KIX class overrides only that and inherits the sample text and bar sizes. Validate() judges
 * the text as entered, but make() encodes the filtered text, so a text with a stray blank is
 * refused yet can still be drawn.
 */
#include "barcodes/generators/RM4SCCGenerators.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/PlainSymbol.h"

#include <zint.h>

#include <algorithm>
#include <iterator>

namespace BarcodesLib {

namespace {

const char* const kCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// libzint 2.11.1 refuses longer data.
constexpr size_t kMaxRoyalMail = 50;
// Compared with the length of the text as entered, before libzint adds anything.
constexpr size_t kMaxKix = 18;

bool inSet(char c)
{
    return contains(kCharacters, c);
}

} // namespace

// The tracker is 1.3 of the 5.1 mm bar height, which leaves 1.9 mm each for ascender and
// descender.
RM4SCCRoyalMailGenerator::RM4SCCRoyalMailGenerator()
    : PostalGenerator(sdDefLineWidth, sdDefLineHeight, sdGap, Rows::FourState, 1.3, "BX11LT1A")
{
}

RM4SCCRoyalMailGenerator::~RM4SCCRoyalMailGenerator() = default;

const char* RM4SCCRoyalMailGenerator::uniqueId()
{
    return "royalmail";
}

const char* RM4SCCRoyalMailGenerator::uniqueName()
{
    return "Royal Mail (RM4SCC)";
}

int RM4SCCRoyalMailGenerator::symbology() const
{
    return BARCODE_RM4SCC;
}

std::string RM4SCCRoyalMailGenerator::DoFixData(const std::string& text) const
{
    std::string fixed;
    std::copy_if(text.begin(), text.end(), std::back_inserter(fixed), inSet);
    // The filter keeps the order of the characters: "BX1 1LT" becomes "BX11LT". The fallback gives
    // the encoder at least one character.
    return fixed.empty() ? "0" : fixed;
}

BarcodeData RM4SCCRoyalMailGenerator::make() const
{
    return encodePlainSymbol(symbology(), DATA_MODE, fixedMainText());
}

int RM4SCCRoyalMailGenerator::Validate() const
{
    const std::string text = mainText();
    if (text.empty())
        return ValidationResult::NotEnoughData;
    // Tested before the length, so a text that is both too long and has a foreign character
    // reports the character.
    if (!std::all_of(text.begin(), text.end(), inSet))
        return ValidationResult::IncorrectSymbols;
    if (text.size() > (symbology() == BARCODE_KIX ? kMaxKix : kMaxRoyalMail))
        return ValidationResult::TooMuchData;
    return ValidationResult::Valid;
}

RM4SCCKlantIndexGenerator::~RM4SCCKlantIndexGenerator() = default;

int RM4SCCKlantIndexGenerator::symbology() const
{
    return BARCODE_KIX;
}

const char* RM4SCCKlantIndexGenerator::uniqueId()
{
    return "kix";
}

const char* RM4SCCKlantIndexGenerator::uniqueName()
{
    return "KIX Code";
}

} // namespace BarcodesLib
