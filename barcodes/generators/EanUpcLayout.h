#pragma once

#include "barcodes/BarcodeData.h"
#include "barcodes/CanvasFont.h"
#include "barcodes/FontProperties.h"

#include <functional>
#include <string>
#include <vector>

namespace BarcodesLib {

class Addon;
class BaseHumanReadableText;
class Drawer;
class ICanvas;
class ITextMeasurement;

// What the EAN/UPC generators (EAN-8, EAN-13, ISBN-13, UPC-A, NDC, UPC-E) share: digit repair,
// the long and short bars of one module row, the digits' fonts and the add-on.

bool isAsciiDigit(char c);
bool allAsciiDigits(const std::string& text);
// The ASCII digits of `text` in order (bytes 128 to 255 dropped too).
std::string digitsOnly(const std::string& text);
// digitsOnly(text), padded with "0" to `least` digits and cut to the first `most`.
std::string repairDigits(const std::string& text, size_t least, size_t most);
// repairDigits(text, dataDigits, dataDigits + 1) with its check digit: the last of dataDigits + 1
// digits is replaced by crc(the others); dataDigits digits get crc appended only when
// `addCheckDigit` is set.
std::string repairWithCheckDigit(const std::string& text, size_t dataDigits, bool addCheckDigit,
                                 const std::function<char(const std::string&)>& crc);
// `count` characters from `from`, or fewer at the end; empty past the end.
std::string textPart(const std::string& text, size_t from, size_t count);
// Walks `pattern`: each "#" takes the next character of `digits` (nothing once they run out),
// every other character is copied.
std::string fillDigitPattern(const std::string& pattern, const std::string& digits);

// The not underlined font of a drawText call with the measured size and scale.
CanvasFont measuredFont(const std::string& family, const std::string& style, const FontProperties& measured);

// A range of modules [from, to) of a symbol's row; long ranges are the guard bars (and UPC-A's
// first and last digit), drawn with the long height.
struct BarRange
{
    int from, to;
    bool longBars;
};

// Draws each range of `row` with its left edge at x0 + from modules of `moduleWidth`, all from the
// top y; long ranges `longHeight` high, the others `shortHeight`. Each range is drawn on its own,
// so a guard never merges with a data bar.
void drawBarRanges(const Drawer& drawer, const std::vector<bool>& row, const std::vector<BarRange>& ranges,
                   double x0, double moduleWidth, double y, double longHeight, double shortHeight,
                   double widthAdjustment);

// The font of a digit line: `sample` fitted into `width` while the automatic text size is on,
// else measured at humanReadableTextSize(); underline 0.
FontProperties digitLineFont(const BaseHumanReadableText& text, const ITextMeasurement* measurement,
                             const std::string& sample, double width);

// The font of the add-on digits: addonTextSize(), or 0.8 times the main digits' size x scale
// while the add-on's automatic size is on; measured on "56789".
FontProperties addonDigitsFont(const Addon& addon, const ITextMeasurement* measurement, const FontProperties& main);

// The add-on's row. Only 2 or 5 ASCII digits are encoded: libzint makes 6 to 12 digits an EAN-8
// or EAN-13 symbol, never an add-on. Anything else gives error 6 and no rows without libzint.
BarcodeData encodeEanAddon(const std::string& digits);
bool hasAddon(const BarcodeData& addon);

// Draws an add-on whose left edge is xa and whose bars end at y + longHeight. With `font` (the
// add-on digits shown) the digits stand at the top y, 0.33 mm above the bars, centred over the
// whole add-on or, with addonJustify(), each in its own equal share of it.
void drawEanAddon(ICanvas* canvas, const Addon& options, const BarcodeData& addon, const std::string& text,
                  const FontProperties* font, double xa, double y, double moduleWidth, double longHeight,
                  double widthAdjustment);

} // namespace BarcodesLib
