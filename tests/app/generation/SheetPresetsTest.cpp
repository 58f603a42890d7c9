/*
 * Checks how sheet presets are read from XML, found by size and loaded from a system and a user
 * file. Entries go into a vector that the caller owns, and the lookups return an index into it, or
 * -1 when nothing fits. Where a name occurs twice the first entry wins, so the system file takes
 * precedence over the user file.
 */
#include "app/generation/SheetPresets.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using toolbox::paper::universal_t;
using namespace toolbox::physical::units;
using namespace sheet_presets_detail;

namespace {

QString writeResource(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    return testsupport::writeFileIn(dir.path(), name, text);
}

} // namespace

TEST(SheetPresets, ParsesEntriesAndKeepsTheFirstName)
{
    std::vector<SheetPreset> presets;
    // Six entries leave three. "NoSize" has no size, "Broken" lacks the colon in one alternative
    // and the second number in the other, and the second "A4" repeats a name. The element's tag
    // does not matter.
    parsePresets(R"(<presets>
        <p name="A4" size="mm:210x297|in:8.27x11.69"/>
        <sheet name="Small" size="cm:21x29.7"/>
        <x name="NoSize"/>
        <x name="Broken" size="mm210x297|mm:100"/>
        <x name="A4" size="pt:1x1"/>
        <x name=" Spaced " size=" points :595x842"/>
    </presets>)", presets);
    ASSERT_EQ(presets.size(), 3u);
    EXPECT_EQ(presets[0].name, "A4");
    // The unit comes from the last alternative, yet the millimetres below are those of the first:
    // converting 8.27 inches would give 210.058, not 210.
    EXPECT_EQ(presets[0].width.unit(), inches);
    EXPECT_DOUBLE_EQ(static_cast<double>(presets[0].width.number(millimeters)), 210);
    EXPECT_EQ(presets[1].width.unit(), centimeters);
    EXPECT_DOUBLE_EQ(static_cast<double>(presets[1].width.number(centimeters)), 21);
    EXPECT_DOUBLE_EQ(static_cast<double>(presets[1].height.number(centimeters)), 29.7);
    // Spaces around the unit are ignored, and "points" is accepted as well as "pt".
    EXPECT_EQ(presets[2].width.unit(), points);

    EXPECT_THROW(parsePresets("<presets><p", presets), std::runtime_error);
    std::vector<SheetPreset> partial;
    EXPECT_THROW(parsePresets(R"(<r><p name="one" size="mm:1x1"/><p name="two" size="furlong:1x1"/></r>)", partial),
                 std::runtime_error);
    // An unknown unit throws, unlike a malformed size, which is skipped. Entries read before the
    // error stay in the vector.
    EXPECT_EQ(partial.size(), 1u);
}

TEST(SheetPresets, FindsWithinTwoPointsInEitherOrientation)
{
    std::vector<SheetPreset> presets;
    parsePresets(R"(<r><p name="A4" size="pt:595x842"/><p name="Card" size="mm:85.6x54"/></r>)", presets);
    EXPECT_EQ(findSheetPreset(presets, universal_t(596, points), universal_t(843, points)), 0);
    // The limit itself is outside: 597 - 595 is exactly 2 and finds nothing, while the difference
    // of 1 above is accepted.
    EXPECT_EQ(findSheetPreset(presets, universal_t(597, points), universal_t(843, points)), -1);
    EXPECT_EQ(findSheetPreset(presets, universal_t(842, points), universal_t(595, points)), -1);
    EXPECT_EQ(findSheetPresetAnyOrientation(presets, universal_t(842, points), universal_t(595, points)), 0);
    EXPECT_EQ(findSheetPresetAnyOrientation(presets, universal_t(54, millimeters), universal_t(85.6, millimeters)), 1);
    // The conversion is kept, the preset's own unit too.
    EXPECT_TRUE(presets[1].width.holds(points));
    EXPECT_EQ(presets[1].width.unit(), millimeters);
}

TEST(SheetPresets, LoadingLogsFailuresAndCopiesTheUserFile)
{
    QTemporaryDir dir;
    const QString system = writeResource(dir, "system.xml", R"(<r><p name="A4" size="pt:595x842"/></r>)");
    // This "A4" must lose to the system file's, while "Mine" is added after it.
    const QString userTemplate = writeResource(dir, "template.xml",
                                               R"(<r><p name="A4" size="pt:1x1"/><p name="Mine" size="mm:10x20"/></r>)");
    // The folder "local" does not exist yet, so loading has to create it before it copies the
    // template there.
    const QString userFile = dir.filePath("local/sheet-types.xml");
    std::vector<SheetPreset> presets;
    loadPresets(presets, system, userFile, userTemplate);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].name, "A4");
    EXPECT_DOUBLE_EQ(static_cast<double>(presets[0].width.number(points)), 595);
    EXPECT_EQ(presets[1].name, "Mine");
    EXPECT_TRUE(QFile::exists(userFile));

    // Neither file readable: nothing, and no exception.
    loadPresets(presets, dir.filePath("missing.xml"), dir.filePath("nowhere/x.xml"), dir.filePath("missing.xml"));
    // The two presets of the first load are gone, so loading replaces the contents of the vector.
    EXPECT_TRUE(presets.empty());
    // A broken system file still lets the user file load.
    const QString broken = writeResource(dir, "broken.xml", "<r><p");
    loadPresets(presets, broken, userFile, userTemplate);
    ASSERT_EQ(presets.size(), 2u);
    // With nothing read from the system file, the user file's own "A4" of 1 point is no longer a
    // duplicate. That file is the copy made by the first load.
    EXPECT_DOUBLE_EQ(static_cast<double>(presets[0].width.number(points)), 1);
}
