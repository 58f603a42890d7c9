/*
 * Turns encoded rows into dump text and compares it with a fixture read from disk. The comparison
 * is of whole strings, so blanks, padding and the newline after the last row all count.
 */
#include "GoldenDump.h"

#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace barcodestest {

std::string dumpOf(const BarcodesLib::BarcodeData& data)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const auto& row : data.lines) {
        int nibble = 0;
        int inGroup = 0;
        const size_t width = row.size();
        for (size_t c = 0; c < width; ++c) {
            // The leftmost module ends up highest: dark, light, dark, dark gives 1011, written B.
            nibble = (nibble << 1) | (row[c] ? 1 : 0);
            if ((c + 1) % 4 == 0) {
                out += hex[nibble];
                nibble = 0;
                // The blank is left out at the end of a row, so a row of exactly eight modules has
                // none.
                if (++inGroup == 2 && c + 1 != width) {
                    out += ' ';
                    inGroup = 0;
                }
            }
        }
        // A row of 134 modules leaves two over; if both are dark, 3 is shifted by two to give C.
        if (width % 4 != 0)
            out += hex[nibble << (4 - width % 4)];
        out += '\n';
    }
    return out;
}

std::string readDumpFixture(const std::string& name)
{
    QFile file(testsupport::dataPath(QString::fromStdString("barcodes/" + name + ".dump")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

void expectRowsMatchDump(const std::string& name, const BarcodesLib::BarcodeData& data)
{
    SCOPED_TRACE(name);
    const std::string expected = readDumpFixture(name);
    // Stops here because an encode without rows also dumps as an empty string and would equal a
    // missing fixture.
    ASSERT_FALSE(expected.empty()) << "missing fixture";
    EXPECT_EQ(data.error, 0);
    EXPECT_EQ(dumpOf(data), expected);
}

} // namespace barcodestest
