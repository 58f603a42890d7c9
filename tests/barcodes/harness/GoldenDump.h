#pragma once

#include "barcodes/BarcodeData.h"

#include <string>

namespace barcodestest {

// The rows in the text form of the zint tool's --dump: per row, one hex digit per four modules
// (leftmost module in the high bit, the last digit padded with light modules), a blank after
// every eight modules.
std::string dumpOf(const BarcodesLib::BarcodeData& data);

// The fixture tests/data/barcodes/<name>.dump made by scripts/make-barcode-dumps.sh; empty when
// it is missing.
std::string readDumpFixture(const std::string& name);

// Expects `data` to be a successful encode whose rows match the fixture `name`.
void expectRowsMatchDump(const std::string& name, const BarcodesLib::BarcodeData& data);

} // namespace barcodestest
