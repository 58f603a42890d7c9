#pragma once

#include <string>
#include <vector>

namespace BarcodesLib {

// The wide-to-narrow ratios that the two-width symbologies offer.

// Appends first + i * step for i = 0, 1, ... and stops after the first value that is not below
// `last`; appends nothing when `first` is not below `last`. (2.25, 3.0, 0.05) gives the 16 values
// 2.25 to 3.00.
void fillRatioValues(std::vector<double>& values, double first, double last, double step);

// The values as labels with two decimals and a point whatever the locale, separated by ",".
std::string ratioLabels(const std::vector<double>& values);

// `index` clamped to the indexes of a list of `count` entries (0 for an empty list), so that an
// index from a stored project never reads outside the list.
int clampIndex(int index, int count);

} // namespace BarcodesLib
