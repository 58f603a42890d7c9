/*
 * Builds the list of selectable ratios, prints it as labels in the same order, and limits an index
 * to such a list.
 */
#include "barcodes/generators/RatioValues.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace BarcodesLib {

void fillRatioValues(std::vector<double>& values, double first, double last, double step)
{
    // The negated comparisons also turn away NaN, with which the loop might not end.
    if (!(first < last) || !(step > 0))
        return;
    for (int i = 0;; ++i) {
        // Multiplying from `first` avoids the rounding error that repeated addition would build
        // up.
        const double value = i * step + first;
        values.push_back(value);
        // Tested after the append, so the end value is included. A step that misses `last` goes
        // past it: 2, 3 and 0.4 give 2.0, 2.4, 2.8 and 3.2.
        if (!(value < last))
            break;
    }
}

std::string ratioLabels(const std::vector<double>& values)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(2);
    for (size_t i = 0; i < values.size(); ++i)
        out << (i ? "," : "") << values[i];
    return out.str();
}

int clampIndex(int index, int count)
{
    // With 16 entries, -1 becomes 0 and 20 becomes 15.
    if (index < 0 || count <= 0)
        return 0;
    return index >= count ? count - 1 : index;
}

} // namespace BarcodesLib
