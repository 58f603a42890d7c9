#pragma once

#include "barcodes/BarcodeData.h"

#include "support/TestSupport.h"

#include <QFile>

#include <string>

namespace barcodestest {

// The rows in the text form of the zint tool's --dump: per row, one hex digit per four modules
// (leftmost module in the high bit, the last digit padded with light modules), a blank after
// every eight modules.
inline std::string dumpOf(const BarcodesLib::BarcodeData& data)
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

// A dump written by scripts/make-barcode-dumps.sh; empty when it is missing.
inline std::string readFixture(const std::string& name)
{
    QFile file(testsupport::dataPath(QString::fromStdString("barcodes/" + name + ".dump")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

} // namespace barcodestest
