#pragma once

#include <string>
#include <vector>

namespace pdf::imposition {

// A cyclic list of gaps between neighbouring cells, in points, parsed from numbers separated by
// white space ("5 10,5"). Negative values are stored as 0. The first word that is not a plain
// decimal number (no exponent, no grouping) ends the list; the values before it stay.
class GapsList
{
public:
    GapsList() = default;
    GapsList(const char* text);
    GapsList(const std::string& text);

    void Parse(std::string text);
    // Optional sign, digits, at most one decimal point; anything else sets *ok to false.
    static double stringToDouble(const std::string& token, bool* ok);

    double GetGap(unsigned long i) const;          // 0 for an empty list
    double GetTotalGap(unsigned long n) const;     // gaps 0 .. n-1
    unsigned long GetItemsCount() const { return static_cast<unsigned long>(m_gaps.size()); }

private:
    std::vector<double> m_gaps;
};

// A cyclic list of per-cell flags that turn a cell by 180 degrees ("0 1": every odd cell).
class FlippingRules
{
public:
    FlippingRules() = default;
    FlippingRules(const char* text);
    FlippingRules(const std::string& text);

    // Stops at the first word that does not start with an ASCII digit.
    void parse(std::string text);
    bool flip(int i) const; // false for empty rules

private:
    std::vector<bool> m_flags;
};

} // namespace pdf::imposition
