#pragma once

#include "pdf/PointTemplate.h"

namespace pdf {

// An affine transform in PDF matrix convention: (x, y) maps to (a·x + c·y + e, b·x + d·y + f).
// Default-constructed it is the identity.
struct Transform2D
{
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double e = 0;
    double f = 0;

    static Transform2D translation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
    static Transform2D scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

    // This transform applied first, `next` second.
    Transform2D then(const Transform2D& next) const;
    PointTemplate<double> map(const PointTemplate<double>& p) const;
    bool isIdentity() const;

    bool operator==(const Transform2D& o) const
    {
        return a == o.a && b == o.b && c == o.c && d == o.d && e == o.e && f == o.f;
    }
    bool operator!=(const Transform2D& o) const { return !(*this == o); }
};

} // namespace pdf
