/*
 * Supplies note texts with their placeholders filled in, and the rectangle and size calculations
 * of a sheet. Texts live in one process-wide table that set and get lock for each access, while
 * fmt and the helpers touch only what the caller passes in.
 */
#include "pdf/imposition/Translation.h"

#include "pdf/imposition/ImpositionRecords.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace pdf::imposition {

namespace translation {

namespace {

struct Table
{
    std::mutex mutex;
    std::map<std::string, std::string> texts;
};

Table& translationTable()
{
    // Built on first use, which C++ makes thread-safe, so other static initialisers may call in
    // too.
    static Table table;
    return table;
}

} // namespace

void set(const char* key, const std::string& text)
{
    Table& table = translationTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.texts[key ? key : ""] = text;
}

std::string get(const char* key)
{
    if (!key)
        return std::string();
    Table& table = translationTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.texts.find(key);
    // Returns a copy made under the lock, so a later set cannot change the caller's text.
    return found == table.texts.end() ? std::string(key) : found->second;
}

void fmt(std::string& text, const char* placeholder, int value)
{
    // An empty placeholder would match at position 0 forever.
    if (!placeholder || !*placeholder)
        return;
    const std::string needle(placeholder);
    const std::string replacement = std::to_string(value);
    // The search restarts at the beginning after each replacement; a value never contains the
    // placeholder's text unless the placeholder is made of digits, which would loop.
    if (replacement.find(needle) != std::string::npos)
        return;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle))
        text.replace(at, needle.size(), replacement);
}

} // namespace translation

namespace helpers {

bool computeSheetCropRect(const Sheet& sheet, RectTemplate<double>& rect)
{
    if (sheet.placements.empty())
        return false;
    // Starts from a real trim, since a zero rectangle would pull the origin into the union.
    RectTemplate<double> area = sheet.placements.front().trimRect;
    for (const PagePlacement& placement : sheet.placements) {
        area.left = std::min(area.left, placement.trimRect.left);
        area.bottom = std::min(area.bottom, placement.trimRect.bottom);
        area.right = std::max(area.right, placement.trimRect.right);
        area.top = std::max(area.top, placement.trimRect.top);
    }
    rect = area;
    return true;
}

SizeTemplate<double> computeMinimalSheetSize(const SizeTemplate<double>& sheetSize,
                                             const SizeTemplate<double>& gridSize,
                                             const RectTemplate<double>& margins)
{
    // Grid width 100 with margins of 10 on both sides needs 120; a sheet 110 wide limits it to
    // 110.
    return {std::min(gridSize.width + margins.left + margins.right, sheetSize.width),
            std::min(gridSize.height + margins.bottom + margins.top, sheetSize.height)};
}

} // namespace helpers
} // namespace pdf::imposition
