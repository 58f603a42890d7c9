#pragma once

namespace BarcodesLib {

// Special symbols of Code 128 by their numbers in the tables below; AUTO lets libzint choose the
// code sets.
enum class eCODE128 : int {
    CODE_C = 99,
    CODE_B = 100,
    START_A = 103,
    START_B = 104,
    START_C = 105,
    CODE_A = 106,
    AUTO = 108,
};

namespace Pattern {

// Row = symbol value: {set-A byte, set-B byte, set-C digit pair}. Rows 96 to 106 hold the numbers
// of the special symbols (FNC1-4, shift, code and start characters, stop).
extern const unsigned char g_Code128Values[107][3];

// The eleven modules ("1" bar, "0" space) of symbol values 0 to 105 (ISO/IEC 15417); row 106 is
// the stop character without its final two-module bar.
extern const char g_Code128Pattern[107][12];

} // namespace Pattern
} // namespace BarcodesLib
