#include "barcodes/Mutex.h"
#include "barcodes/ZintBridge.h"
#include "barcodes/generators/Code93Generator.h"

#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <zint.h>

#include <functional>
#include <string>

using namespace BarcodesLib;

namespace {

// The rows in the text form of the zint tool's --dump: per row, one hex digit per four modules
// (leftmost module in the high bit, the last digit padded with light modules), a blank after
// every eight modules.
std::string dumpOf(const BarcodeData& data)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const auto& row : data.lines) {
        int nibble = 0;
        int inGroup = 0;
        const size_t width = row.size();
        for (size_t c = 0; c < width; ++c) {
            nibble = (nibble << 1) | (row[c] ? 1 : 0);
            if ((c + 1) % 4 == 0) {
                out += hex[nibble];
                nibble = 0;
                if (++inGroup == 2 && c + 1 != width) {
                    out += ' ';
                    inGroup = 0;
                }
            }
        }
        if (width % 4 != 0)
            out += hex[nibble << (4 - width % 4)];
        out += '\n';
    }
    return out;
}

std::string readFixture(const std::string& name)
{
    QFile file(testsupport::dataPath(QString::fromStdString("barcodes/" + name + ".dump")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// Encodes as a generator's make() does, under the process-wide lock.
BarcodeData directEncode(int symbology, const std::string& text)
{
    MutexLocker lock(getGlobalMutex());
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = symbology;
    symbol->input_mode = UNICODE_MODE;
    return processSymbol(symbol, text, noRetry);
}

BarcodeData code93(const std::string& text, bool fullASCII)
{
    Code93Generator g;
    g.setFullASCII(fullASCII);
    g.setMainText(text);
    return g.make();
}

} // namespace

// The fixtures come from scripts/make-barcode-dumps.sh; the module rows must match them exactly.
TEST(GoldenDumps, RowsMatchTheReferenceEncoder)
{
    const struct { const char* fixture; std::function<BarcodeData()> encode; } cases[] = {
        {"code93-BARCODE", [] { return code93("BARCODE", false); }},
        {"code93-symbols", [] { return code93("TEST-93 $/+%.", false); }},
        {"code93-fullascii", [] { return code93("Code 93 {ok}!", true); }},
        {"addon-12", [] { return makeAddonBarcodeData("12"); }},
        {"addon-12345", [] { return makeAddonBarcodeData("12345"); }},
        {"datamatrix-ABC", [] { return directEncode(BARCODE_DATAMATRIX, "ABC"); }},
        {"qr-HELLO", [] { return directEncode(BARCODE_QRCODE, "HELLO WORLD"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string expected = readFixture(c.fixture);
        ASSERT_FALSE(expected.empty()) << "missing fixture";
        const BarcodeData data = c.encode();
        EXPECT_EQ(data.error, 0);
        EXPECT_EQ(dumpOf(data), expected);
    }
}

TEST(GoldenDumps, DumpFormatPadsTheLastDigit)
{
    BarcodeData data;
    data.lines = {{true, false, true, true, false, false, false, false, true, true}, {true}};
    EXPECT_EQ(dumpOf(data), "B0 C\n8\n");
}
