#pragma once

#include "pdf/RectTemplate.h"
#include "pdf/Transform2D.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <string_view>

namespace pdf::backend {

// Builds the text of a content stream. Numbers are written in the C locale whatever the
// process locale is, with at most five decimals (six in fineMatrix) and no trailing zeros
// ("0.5", "-12", "0"); a value that is not finite is refused with toolbox::error::exception
// (fatal false) and nothing of it is written.
class ContentStreamWriter
{
public:
    ContentStreamWriter();

    // The number in content-stream form. Throws toolbox::error::exception
    // "Cannot write a number that is not finite into a content stream." for NaN and infinities.
    static std::string formatNumber(double value);
    // The name without its slash, with every byte outside '!'..'~' and every delimiter or '#'
    // written as #xx.
    static std::string encodeName(std::string_view name);
    // A box as a PDF array [left bottom right top] of reals formatted like formatNumber, which
    // it throws for a value that is not finite.
    static QPDFObjectHandle boxArray(const RectTemplate<double>& box);

    ContentStreamWriter& number(double value);
    ContentStreamWriter& integer(long long value);
    // "a b c d e f".
    ContentStreamWriter& matrix(const Transform2D& m);
    // "a b c d e f" with at most six decimals, for a matrix that scales small units (barcode
    // modules) up, where the fifth decimal would shift the far edge of a symbol.
    ContentStreamWriter& fineMatrix(const Transform2D& m);
    // "x y".
    ContentStreamWriter& point(double x, double y);
    // "l b m l t l r t l r b l h": an axis-parallel rectangle as a closed figure, clockwise from
    // its bottom left corner with y up; of the eight ways round, the one whose repeated numbers
    // the compression of page content takes up best.
    ContentStreamWriter& closedBox(double left, double bottom, double right, double top);
    // "/" and the encoded name.
    ContentStreamWriter& name(std::string_view name);
    // Operators, blanks and newlines, written as given.
    ContentStreamWriter& raw(std::string_view text);

    const std::string& data() const { return m_data; }
    std::size_t size() const { return m_data.size(); }
    // Drops everything written after the first `size` bytes.
    void truncate(std::size_t size);
    std::string take();

private:
    std::string m_data;
};

} // namespace pdf::backend
