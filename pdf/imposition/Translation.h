#pragma once

#include "pdf/RectTemplate.h"
#include "pdf/SizeTemplate.h"

#include <string>

namespace pdf::imposition {

struct Sheet;

// Text templates of the imposition notes. Nothing stores a template today, so `get` returns
// its key.
namespace translation {

void set(const char* key, const std::string& text);
std::string get(const char* key);
// Replaces every occurrence of `placeholder` by the decimal form of `value`.
void fmt(std::string& text, const char* placeholder, int value);

} // namespace translation

namespace helpers {

// The union of every placement's trim rectangle (empty cells included); false and `rect`
// untouched when the sheet has no placements.
bool computeSheetCropRect(const Sheet& sheet, RectTemplate<double>& rect);
// Per dimension the smaller of the grid plus its margins and the sheet.
SizeTemplate<double> computeMinimalSheetSize(const SizeTemplate<double>& sheetSize,
                                             const SizeTemplate<double>& gridSize,
                                             const RectTemplate<double>& margins);

} // namespace helpers
} // namespace pdf::imposition
