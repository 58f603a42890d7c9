/*
 * Builds lists of recent file paths and compares the paths they keep with the short names shown
 * for them. Both lists run in parallel with the newest entry first, and a name depends on the
 * other paths in the list, so names are compared again after the list changes. Splitting a path
 * into its folders is tried by itself through a static function.
 */
#include "toolbox/qt/mru/PathsToConvenientNames.h"

#include <gtest/gtest.h>

#include <QDir>

using toolbox::qt::mru::PathsToConvenientNames;

TEST(PathsToConvenientNames, DisplayNames)
{
    struct Case {
        const char* name;
        QStringList paths;
        QStringList names;
    };
    // A composed name is used when it saves room. In the third case it would be ".../x/.../f.pdf",
    // 15 characters against the 12 of "/a/x/c/f.pdf", so the full path is shown.
    const Case cases[] = {
        {"unique file names show only the name",
         {"/home/joe/a.pdf", "/home/joe/b.pdf"},
         {"a.pdf", "b.pdf"}},
        {"shared folders become ...",
         {"/Users/joe/A/report.pdf", "/Users/joe/B/report.pdf", "/Users/joe/notes.pdf"},
         {".../A/report.pdf", ".../B/report.pdf", "notes.pdf"}},
        {"a composed name longer than the path shows the path",
         {"/a/x/c/f.pdf", "/a/y/c/f.pdf"},
         {"/a/x/c/f.pdf", "/a/y/c/f.pdf"}},
        {"a composed name as long as the path shows the path",
         {"/Volumes/Disk/f.pdf", "/Users/f.pdf"},
         {"/Volumes/Disk/f.pdf", "/Users/f.pdf"}},
        {"the same path twice",
         {"/home/joe/Jobs/card.pdf", "/home/joe/Jobs/card.pdf"},
         {".../card.pdf", ".../card.pdf"}},
        {"a deeper differing folder keeps its leading folders out",
         {"/srv/jobs/2024/spring/card.pdf", "/srv/jobs/2025/spring/card.pdf"},
         {".../2024/.../card.pdf", ".../2025/.../card.pdf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PathsToConvenientNames list(c.paths);
        EXPECT_EQ(list.paths(), c.paths);
        EXPECT_EQ(list.names(), c.names);
    }
}

TEST(PathsToConvenientNames, SplitPathToPieces)
{
    EXPECT_EQ(PathsToConvenientNames::SplitPathToPieces("/Users/joe/Jobs/card.pdf"),
              QStringList({"Users", "joe", "Jobs"}));
    // A file directly in the root has no folders, which gives an empty list.
    EXPECT_EQ(PathsToConvenientNames::SplitPathToPieces("/card.pdf"), QStringList());
    // The "." piece vanishes and ".." takes "b" with it, so only "a" and "c" remain.
    EXPECT_EQ(PathsToConvenientNames::SplitPathToPieces("/a/./b/../c/card.pdf"),
              QStringList({"a", "c"}));
    // Relative paths are taken against the current folder and end at the root.
    const QStringList cwd = QDir::currentPath().split('/', Qt::SkipEmptyParts);
    EXPECT_EQ(PathsToConvenientNames::SplitPathToPieces("card.pdf"), cwd);
    // The ".." steps must reach at least from the current folder up to the root. Those left over
    // at the root are dropped, so the result is the same wherever the test runs.
    EXPECT_EQ(PathsToConvenientNames::SplitPathToPieces("../../../../../../../../../../x/card.pdf"),
              QStringList({"x"}));
}

TEST(PathsToConvenientNames, AddMovesToFrontAndRemoveDropsEveryOccurrence)
{
    // The constructor keeps duplicates as given; the calls below show when they go.
    PathsToConvenientNames list({"/p/a.pdf", "/p/b.pdf", "/p/a.pdf"});
    // Only the added path moves. Both entries of a.pdf stay, so the size is still three.
    list.addFile("/p/b.pdf");
    EXPECT_EQ(list.paths(), QStringList({"/p/b.pdf", "/p/a.pdf", "/p/a.pdf"}));
    // Adding a path that is listed twice takes out both entries before it goes to the front, which
    // shrinks the list to two.
    list.addFile("/p/a.pdf");
    EXPECT_EQ(list.paths(), QStringList({"/p/a.pdf", "/p/b.pdf"}));
    EXPECT_EQ(list.names(), QStringList({"a.pdf", "b.pdf"}));

    // An empty path is ignored by both calls.
    list.addFile("");
    list.removeFile("");
    EXPECT_EQ(list.paths(), QStringList({"/p/a.pdf", "/p/b.pdf"}));

    list.removeFile("/p/a.pdf");
    EXPECT_EQ(list.paths(), QStringList({"/p/b.pdf"}));
    EXPECT_EQ(list.names(), QStringList({"b.pdf"}));
}

// Linux file systems tell Report.pdf and report.pdf apart: both stay listed.
TEST(PathsToConvenientNames, PathsDifferingInCaseAreDifferentFiles)
{
    PathsToConvenientNames list({"/p/report.pdf"});
    list.addFile("/p/Report.pdf");
    EXPECT_EQ(list.paths(), QStringList({"/p/Report.pdf", "/p/report.pdf"}));
    // Removal compares case too, so this matches neither entry.
    list.removeFile("/P/REPORT.PDF");
    EXPECT_EQ(list.paths().size(), 2);
}

TEST(PathsToConvenientNames, ClampKeepsTheNewest)
{
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths << QStringLiteral("/p/%1/f.pdf").arg(i);
    PathsToConvenientNames list(paths);
    list.clampTo(1);
    // The first path counts as the newest, so clamping cuts from the end.
    EXPECT_EQ(list.paths(), QStringList({"/p/0/f.pdf"}));
    // With the other four paths gone the file name is unique again and needs no folder.
    EXPECT_EQ(list.names(), QStringList({"f.pdf"}));
    list.clampTo(0);
    EXPECT_TRUE(list.paths().isEmpty());
    EXPECT_TRUE(list.names().isEmpty());
}
