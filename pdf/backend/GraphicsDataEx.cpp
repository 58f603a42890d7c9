/*
 * Compares, hashes and writes out a set of graphics state parameters. Alphas are compared within a
 * relative tolerance and the other fields exactly; only the exact fields influence the hash, so
 * equal sets hash alike. The same tolerance decides whether an alpha counts as 1 and is left out
 * of the dictionary.
 */
#include "pdf/backend/GraphicsDataEx.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace pdf::backend {

namespace {

void combine(std::size_t& seed, std::size_t h)
{
    seed ^= h + 0x9e3779b9 + (seed << 6) + (seed >> 2);
}

// Fuzzy equality is not transitive, so no hash of an alpha's value agrees with it for every
// pair; the alphas are left out of the hash and only compared.
std::size_t hashAlpha(float)
{
    return 0;
}

} // namespace

bool GraphicsDataEx::fuzzyEqual(float a, float b)
{
    // The tolerance scales with the smaller magnitude: 1 and 0.999995 give about 0.5 and match, 1
    // and 0.9999 give about 10 and do not. Zero matches only zero.
    return std::fabs(a - b) * 100000.0f <= std::min(std::fabs(a), std::fabs(b));
}

bool GraphicsDataEx::empty() const
{
    // The mode name is not consulted, because makeDictionary writes it only for a non-zero
    // blendType.
    return fuzzyEqual(fillAlpha, 1) && fuzzyEqual(strokeAlpha, 1) && blendType == 0 &&
           !strokeOverprint && !fillOverprint && overprintMode == 0;
}

bool GraphicsDataEx::operator==(const GraphicsDataEx& o) const
{
    return fuzzyEqual(fillAlpha, o.fillAlpha) && fuzzyEqual(strokeAlpha, o.strokeAlpha) &&
           blendType == o.blendType && blendModeName == o.blendModeName &&
           strokeOverprint == o.strokeOverprint && fillOverprint == o.fillOverprint &&
           overprintMode == o.overprintMode;
}

std::size_t GraphicsDataEx::hash() const
{
    // Sets differing only in alpha share a hash and are told apart by operator==. A field hashed
    // here must be compared exactly there.
    std::size_t seed = 0;
    combine(seed, hashAlpha(fillAlpha));
    combine(seed, hashAlpha(strokeAlpha));
    combine(seed, std::hash<int>()(blendType));
    combine(seed, std::hash<std::string>()(blendModeName));
    combine(seed, std::hash<bool>()(strokeOverprint));
    combine(seed, std::hash<bool>()(fillOverprint));
    combine(seed, std::hash<int>()(overprintMode));
    return seed;
}

QPDFObjectHandle GraphicsDataEx::makeDictionary() const
{
    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    if (!fuzzyEqual(fillAlpha, 1))
        dictionary.replaceKey("/ca", QPDFObjectHandle::newReal(fillAlpha, 5, true));
    if (!fuzzyEqual(strokeAlpha, 1))
        dictionary.replaceKey("/CA", QPDFObjectHandle::newReal(strokeAlpha, 5, true));
    if (blendType != 0)
        dictionary.replaceKey("/BM", QPDFObjectHandle::newName("/" + blendModeName));
    if (strokeOverprint)
        dictionary.replaceKey("/OP", QPDFObjectHandle::newBool(true));
    // Written even when false: in PDF a lone /OP governs filling too, so stroke overprint would
    // otherwise spread to fills.
    dictionary.replaceKey("/op", QPDFObjectHandle::newBool(fillOverprint));
    dictionary.replaceKey("/OPM", QPDFObjectHandle::newInteger(overprintMode));
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/ExtGState"));
    return dictionary;
}

} // namespace pdf::backend
