/*
 * Loads named sheet sizes from XML and finds the one that matches a given width and height. The
 * list is built once, on first use, from a built-in resource followed by the user's file, and is
 * then shared by all lookups. Matching is done in points; a size given in other units is converted
 * at its first comparison and the result is stored in the preset. That is why the lookups take the
 * list as non-const.
 */
#include "app/generation/SheetPresets.h"

#include "app/runtime/FileUtils.h"
#include "app/runtime/StandardFolders.h"
#include "toolbox/logger/Logger.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using toolbox::physical::units::length;

void log(toolbox::logger::eLevel level, const QString& text)
{
    toolbox::logger::logstream(toolbox::logger::instance(), level, toolbox::logger::both)
        << text.toStdString();
}

// Gives the value in points, or NaN when it is empty or cannot be converted. NaN makes the
// comparison in findSheetPreset false, so such a preset is passed over without a special case.
double pointsOf(toolbox::paper::multi_t& value)
{
    if (value.isEmpty())
        return std::nan("");
    if (!value.holds(toolbox::physical::units::points)) {
        const auto converted = value.valueIn(toolbox::physical::units::points);
        if (std::isnan(static_cast<double>(converted)))
            return std::nan("");
        // Remember the conversion, keeping the preset's own unit.
        const length own = value.unit();
        // Setting a number also changes the current unit, so the own unit is read before this line
        // and set again after it.
        value.setNumber(converted, toolbox::physical::units::points);
        value.setNumber(value.number(own), own);
    }
    return static_cast<double>(value.number(toolbox::physical::units::points));
}

} // namespace

namespace sheet_presets_detail {

void parsePresets(const QByteArray& xml, std::vector<SheetPreset>& presets)
{
    QDomDocument document;
    if (!document.setContent(xml))
        throw std::runtime_error("Can't parse xml file with sheet presets");
    const QLocale c = QLocale::c();
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        // Comments, text nodes and elements without both attributes are skipped, not treated as
        // errors.
        if (element.isNull() || !element.hasAttribute("name") || !element.hasAttribute("size"))
            continue;
        SheetPreset preset;
        preset.name = element.attribute("name");
        bool complete = false;
        // The attribute holds entries separated by '|', each a unit name, a colon and two numbers
        // around a lower-case 'x'. An entry "unit:210x297" gives width 210 and height 297 in that
        // unit. An entry without the colon or the 'x' is skipped, and the others still count.
        for (const QString& entry : element.attribute("size").split('|', Qt::SkipEmptyParts)) {
            const int colon = entry.indexOf(':');
            if (colon < 0)
                continue;
            const QString dimensions = entry.mid(colon + 1);
            const int x = dimensions.indexOf('x');
            if (x < 0)
                continue;
            const length unit = toolbox::physical::units::parseUnitName(entry.left(colon).simplified());
            preset.width.setNumber(c.toDouble(dimensions.left(x).trimmed()), unit);
            preset.height.setNumber(c.toDouble(dimensions.mid(x + 1).trimmed()), unit);
            complete = true;
        }
        if (!complete)
            continue;
        // Names are compared exactly, with case, and also against presets from the same text, so
        // the first of two equal names wins.
        const bool known = std::any_of(presets.begin(), presets.end(),
                                       [&](const SheetPreset& p) { return p.name == preset.name; });
        if (!known)
            presets.push_back(preset);
    }
}

void loadPresets(std::vector<SheetPreset>& presets, const QString& systemResource,
                 const QString& userFile, const QString& userTemplateResource)
{
    presets.clear();
    // Each file has its own try block, so a failure in the built-in file does not keep the user's
    // file from loading.
    try {
        parsePresets(readFile(systemResource), presets);
    } catch (const std::exception& e) {
        log(toolbox::logger::error, QString("Failed to load system sheets presets file: ") + QString::fromUtf8(e.what()));
    }
    try {
        // Written only when missing, so the user's edits survive. If writing fails, the exception
        // also skips the parse below and the list keeps the built-in presets.
        if (!QFileInfo::exists(userFile)) {
            log(toolbox::logger::information, "Making user-editable sheets presets file at: " + userFile);
            writeFileMakingPath(userFile, readFile(userTemplateResource));
            log(toolbox::logger::information, "  - done");
        }
        parsePresets(readFile(userFile), presets);
    } catch (const std::exception& e) {
        log(toolbox::logger::error, QString("Failed to load user-editable sheets presets file: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace sheet_presets_detail

std::vector<SheetPreset>& sheetPresets()
{
    static std::vector<SheetPreset> presets = [] {
        std::vector<SheetPreset> loaded;
        sheet_presets_detail::loadPresets(loaded, ":/presets_sizes.xml",
                                          appLocalDataFolderPath() + "/sheet-types.xml",
                                          ":/sheet-types.xml");
        return loaded;
    }();
    return presets;
}

// Names come in list order, so an index from the lookups also fits this list.
QStringList sheetPresetNames()
{
    QStringList names;
    for (const SheetPreset& preset : sheetPresets())
        names << preset.name;
    return names;
}

int findSheetPreset(const toolbox::paper::universal_t& width, const toolbox::paper::universal_t& height)
{
    return sheet_presets_detail::findSheetPreset(sheetPresets(), width, height);
}

int sheet_presets_detail::findSheetPreset(std::vector<SheetPreset>& presets,
                                          const toolbox::paper::universal_t& width,
                                          const toolbox::paper::universal_t& height)
{
    const double w = static_cast<double>(width.toPoints());
    const double h = static_cast<double>(height.toPoints());
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const double pw = pointsOf(presets[i].width);
        const double ph = pointsOf(presets[i].height);
        // The first match in list order wins, not the nearest. A size of 595 x 842 against a
        // preset of 595.28 x 841.89 differs by 0.28 + 0.11 = 0.39 and matches; 1.5 off on both
        // sides makes 3.0 and does not.
        if (std::abs(pw - w) + std::abs(ph - h) <= 2.0)
            return static_cast<int>(i);
    }
    return -1;
}

int findSheetPresetAnyOrientation(const toolbox::paper::universal_t& width,
                                  const toolbox::paper::universal_t& height)
{
    return sheet_presets_detail::findSheetPresetAnyOrientation(sheetPresets(), width, height);
}

int sheet_presets_detail::findSheetPresetAnyOrientation(std::vector<SheetPreset>& presets,
                                                        const toolbox::paper::universal_t& width,
                                                        const toolbox::paper::universal_t& height)
{
    // The whole list is searched upright before anything is swapped, so a later upright match
    // beats an earlier rotated one. The returned index does not tell which of the two passes
    // matched.
    const int found = findSheetPreset(presets, width, height);
    return found >= 0 ? found : findSheetPreset(presets, height, width);
}
