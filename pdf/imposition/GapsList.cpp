/*
 * Turns user text into cyclic lists of gaps and of half-turn flags, and looks entries up by index.
 * Both parsers split the text with words, append what they read and stop at the first word they
 * reject. Parsing again therefore extends a list instead of replacing it. Lookups wrap around by
 * the list's size.
 */
#include "pdf/imposition/GapsList.h"

#include <algorithm>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace pdf::imposition {

namespace {

std::vector<std::string> words(const std::string& text)
{
    std::istringstream stream(text);
    // The classic locale keeps the splitting independent of the program's global locale.
    stream.imbue(std::locale::classic());
    std::vector<std::string> result;
    std::string word;
    while (stream >> word)
        result.push_back(word);
    return result;
}

} // namespace

GapsList::GapsList(const char* text)
{
    if (text)
        Parse(text);
}

GapsList::GapsList(const std::string& text)
{
    Parse(text);
}

void GapsList::Parse(std::string text)
{
    // A comma never separates gaps: "5,10" is the single gap 5.1.
    std::replace(text.begin(), text.end(), ',', '.'); // a decimal comma
    for (const std::string& word : words(text)) {
        bool ok = false;
        const double value = stringToDouble(word, &ok);
        if (!ok)
            break;
        m_gaps.push_back(value < 0 ? 0.0 : value);
    }
}

double GapsList::stringToDouble(const std::string& token, bool* ok)
{
    bool valid = !token.empty();
    double value = 0;
    double placeValue = 1; // 10^(place of the next digit)
    bool pointSeen = false;
    int scanned = 0;
    // Reads from the last character to the first. For "12.5" the value goes 5, then 0.5 at the
    // point, then 2.5 and 12.5.
    for (std::size_t i = token.size(); valid && i-- > 0; ++scanned) {
        const char c = token[i];
        if (c >= '0' && c <= '9') {
            value += (c - '0') * placeValue;
            placeValue *= 10;
        } else if (c == '.') {
            if (pointSeen) {
                valid = false;
            } else {
                // Everything scanned so far lies after the point.
                for (int k = 0; k < scanned; ++k)
                    value /= 10;
                placeValue = 1;
                pointSeen = true;
            }
        } else if ((c == '+' || c == '-') && i == 0) {
            if (c == '-')
                value = -value;
        } else {
            valid = false;
        }
    }
    if (ok)
        *ok = valid;
    return valid ? value : 0.0;
}

double GapsList::GetGap(unsigned long i) const
{
    // The empty test also keeps the modulo from dividing by zero.
    return m_gaps.empty() ? 0.0 : m_gaps[i % m_gaps.size()];
}

double GapsList::GetTotalGap(unsigned long n) const
{
    if (m_gaps.empty())
        return 0;
    double total = 0;
    // Wraps like GetGap: "5 10" with n = 3 gives 5 + 10 + 5 = 20.
    for (unsigned long i = 0; i < n; ++i)
        total += GetGap(i);
    return total;
}

FlippingRules::FlippingRules(const char* text)
{
    if (text)
        parse(text);
}

FlippingRules::FlippingRules(const std::string& text)
{
    parse(text);
}

void FlippingRules::parse(std::string text)
{
    for (const std::string& word : words(text)) {
        if (word.empty() || word[0] < '0' || word[0] > '9')
            break;
        // atoi reads just the leading digits, so "2" sets the flag and "0.5" does not.
        m_flags.push_back(std::atoi(word.c_str()) != 0);
    }
}

bool FlippingRules::flip(int i) const
{
    // Negative indices are refused before the cast, which would make them huge.
    if (m_flags.empty() || i < 0)
        return false;
    return m_flags[static_cast<std::size_t>(i) % m_flags.size()];
}

} // namespace pdf::imposition
