#include "ImportFuzzSupport.h"

#include "app/data/ImporterCSV.h"

#include <cstddef>
#include <cstdint>

// The CSV import as the import popup drives it: a file opened, the preview read, the delimiter
// changed and the preview read again. The first byte chooses the delimiters; the rest is the file.

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    importfuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const char* const delimiters[] = {",", ";", "\t", "::", " ", ""};
    const int count = int(sizeof(delimiters) / sizeof(delimiters[0]));
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
    {
        app::data::ImporterCSV importer;
        if (importer.openFile(importfuzz::writeInput(bytes, QStringLiteral("data.csv")))) {
            importfuzz::readTable(importer);
            importer.setDelimiter(QString::fromLatin1(delimiters[data[0] % count]));
            importfuzz::readTable(importer);
            if (data[0] & 0x80) {
                // A second file adds its lines.
                importer.openFile(importfuzz::writeInput(bytes, QStringLiteral("data.csv")));
                importer.setDelimiter(QString::fromLatin1(delimiters[(data[0] >> 3) % count]));
                importfuzz::readTable(importer);
            }
        }
    }
    importfuzz::releaseOldTables();
    return 0;
}
