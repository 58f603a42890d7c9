/*
 * Composes and applies affine matrices; then() multiplies this matrix by n, so translation(1, 0)
 * followed by scaling(2, 2) sends x = 0 to 2.
 */
#include "pdf/Transform2D.h"

namespace pdf {

Transform2D Transform2D::then(const Transform2D& n) const
{
    return {a * n.a + b * n.c,       a * n.b + b * n.d,       c * n.a + d * n.c,
            c * n.b + d * n.d,       e * n.a + f * n.c + n.e, e * n.b + f * n.d + n.f};
}

PointTemplate<double> Transform2D::map(const PointTemplate<double>& p) const
{
    return {a * p.x + c * p.y + e, b * p.x + d * p.y + f};
}

bool Transform2D::isIdentity() const
{
    return *this == Transform2D{};
}

} // namespace pdf
