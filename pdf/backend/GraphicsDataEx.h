#pragma once

#include <cstddef>
#include <string>

#include <qpdf/QPDFObjectHandle.hh>

namespace pdf::backend {

// The part of an object's graphics state that goes into an ExtGState resource: alphas, blend
// mode and overprint. Default-constructed it is the state that needs no resource.
struct GraphicsDataEx
{
    float fillAlpha = 1;
    float strokeAlpha = 1;
    int blendType = 0; // 0 normal
    std::string blendModeName;
    bool strokeOverprint = false;
    bool fillOverprint = false;
    int overprintMode = 0;

    // Both alphas fuzzily 1, normal blending, no overprint, overprint mode 0.
    bool empty() const;
    // Alphas compared fuzzily, everything else exactly.
    bool operator==(const GraphicsDataEx& other) const;
    bool operator!=(const GraphicsDataEx& other) const { return !(*this == other); }
    std::size_t hash() const;

    // A new direct ExtGState dictionary: "ca" and "CA" unless fuzzily 1, "BM" for a blend mode
    // other than normal, "OP" only when stroke overprint is on, "op" and "OPM" always, "Type".
    QPDFObjectHandle makeDictionary() const;

    // a and b are fuzzily equal when |a − b| × 100000 <= min(|a|, |b|).
    static bool fuzzyEqual(float a, float b);
};

struct GraphicsDataExHash
{
    std::size_t operator()(const GraphicsDataEx& data) const { return data.hash(); }
};

} // namespace pdf::backend
