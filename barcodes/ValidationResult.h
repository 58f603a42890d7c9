#pragma once

namespace BarcodesLib {

// The int codes that every Validate() returns. The library returns only the number; callers
// keep the texts they show for each code. InvalidAppId and UnbalancedBrackets are reserved and
// never returned.
namespace ValidationResult {
enum : int {
    Valid = 0,
    NotEnoughData = 1,
    InvalidCheckDigit = 2,
    TooMuchData = 3,
    IncorrectSymbols = 4,
    PriceIsInvalid = 5,
    PriceIsTooHigh = 6,
    InvalidCheck = 7,
    InvalidOptions = 8,
    InvalidEncoding = 9,
    InvalidDataFormat = 10,
    UnsupportedAppId = 11,
    InvalidAppId = 12,
    UnbalancedBrackets = 13,
    InvalidPattern = 14,
};
} // namespace ValidationResult

} // namespace BarcodesLib
