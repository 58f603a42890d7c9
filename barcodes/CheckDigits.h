#pragma once

#include <string>

namespace BarcodesLib {

// Check-digit and character helpers shared by the generators. The check-digit functions do not
// test their input: callers pass ASCII digits only.

// The GS1 modulo-10 check digit of `digits` (the data without its check digit): the rightmost
// character weighs 3, the one before it 1, and so on. An empty text gives '0'.
char computeCrcGS1(const std::string& digits);
char computeCrcEAN13(const std::string& digits);  // same as computeCrcGS1
char computeCrcUPCA(const std::string& digits);   // same as computeCrcGS1

// The plain digit-sum check digit: (10 - sum mod 10) mod 10.
char computeCrcModulo10(const std::string& digits);

// c - '0' for a digit, else c - 55 ('A' is 10, 'Z' 35).
int ctoi(char c);
// '0' + value for 0..9, else 55 + value (10 is 'A'); negative values take the second branch.
char itoc(int value);
// Whether `c` is one of the characters of the NUL-terminated `set` (never the terminating NUL).
bool contains(const char* set, char c);
// Index of the first `c` in `set`; 0 when `c` does not occur (the same answer as for set[0]).
int cpos(const char* set, char c);

} // namespace BarcodesLib
