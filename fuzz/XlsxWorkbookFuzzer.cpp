#include "FuzzSupport.h"
#include "XlsxFuzzSupport.h"

#include "app/data/xlsx/NumberFormat.h"
#include "app/data/xlsx/XlsxWorkbook.h"
#include "toolbox/error/Error.h"

#include <QMap>

#include <cstddef>
#include <cstdint>

// Any bytes either fail to load or read with a clean exception, or give a workbook whose every
// sheet reads (or fails cleanly) and whose every cell format either parses or fails cleanly.
// Input starting with "PK" is a whole package; any other gives the parts of a package whose
// relationships are fixed (XlsxFuzzSupport.h).

namespace {

using app::data::xlsx::NumberFormat;
using app::data::xlsx::XlsxWorkbook;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::startCoreApplication(argc, argv);
    fuzzsupport::silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<int>(size));
    XlsxWorkbook book;
    try {
        if (input.startsWith("PK")) {
            book.loadData(input, QStringLiteral("fuzz.xlsx"));
        } else {
            // The workbook keeps the reader for its sheets.
            book.load([parts = xlsxfuzz::fixedParts(input)](const QString& name) -> std::optional<QByteArray> {
                const auto it = parts.constFind(name);
                return it == parts.constEnd() ? std::nullopt : std::optional<QByteArray>(*it);
            });
        }
    } catch (const toolbox::error::exception&) {
        return 0;
    }
    for (const QString& title : book.sheetTitles()) {
        try {
            for (const auto& row : book.readSheet(title).rows)
                for (const auto& cell : row.cells) {
                    try {
                        NumberFormat(book.numberFormatCode(cell.style)).format(cell.number, book.date1904());
                    } catch (const toolbox::error::exception&) {
                    }
                }
        } catch (const toolbox::error::exception&) {
        }
    }
    return 0;
}
