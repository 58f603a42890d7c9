#pragma once

#include "toolbox/paper/MultiUnit.h"

#include <QString>
#include <QStringList>

#include <vector>

// A named sheet size. Width and height keep one number per unit the presets file gave.
struct SheetPreset
{
    QString name;
    toolbox::paper::multi_t width;
    toolbox::paper::multi_t height;
};

// The process-wide presets: the built-in file ":/presets_sizes.xml", then the user-editable
// "<local data folder>/sheet-types.xml" (made from ":/sheet-types.xml" when missing). A name
// already present is not added again, so built-in presets win. Loaded at the first call; failures
// are logged and keep what was read.
std::vector<SheetPreset>& sheetPresets();
QStringList sheetPresetNames();
// The first preset within 2 points (sum of both differences) of the size; -1 when none.
int findSheetPreset(const toolbox::paper::universal_t& width, const toolbox::paper::universal_t& height);
// The same, then with width and height swapped.
int findSheetPresetAnyOrientation(const toolbox::paper::universal_t& width,
                                  const toolbox::paper::universal_t& height);

namespace sheet_presets_detail {

// Appends the presets of one XML text to `presets`. Throws std::runtime_error "Can't parse xml
// file with sheet presets" for XML that is not well-formed and the unit parser's error for an
// unknown unit; presets appended before stay.
void parsePresets(const QByteArray& xml, std::vector<SheetPreset>& presets);
// Empties `presets` and loads both files; the paths are parameters so that tests can point them
// elsewhere.
void loadPresets(std::vector<SheetPreset>& presets, const QString& systemResource,
                 const QString& userFile, const QString& userTemplateResource);
// The lookups over a given list (the public ones use sheetPresets()).
int findSheetPreset(std::vector<SheetPreset>& presets, const toolbox::paper::universal_t& width,
                    const toolbox::paper::universal_t& height);
int findSheetPresetAnyOrientation(std::vector<SheetPreset>& presets,
                                  const toolbox::paper::universal_t& width,
                                  const toolbox::paper::universal_t& height);

} // namespace sheet_presets_detail
