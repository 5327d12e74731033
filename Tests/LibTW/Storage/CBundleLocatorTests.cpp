/*
 * Builds a tree of folders, files and symbolic links, compares what CBundleLocator finds in it
 * with a fixed list, and checks the removal of duplicates from a file list. Both path lists are
 * sorted before the comparison, so the order of a search is not tested.
 */
#include "CBundleLocator.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

TEST(CBundleLocator, FindsBundlesWithoutEnteringThem)
{
    TempFolder folder;
    folder.Write("Maps/Europe.twmap/Contents/Info.plist", "x");
    folder.Write("Maps/Europe.twmap/Inner.twmap/Info.plist", "x");
    folder.Write("Maps/deep/er/Asia.twmap/Info.plist", "x");
    // Absent from the expected list: the extension is matched by case.
    folder.Write("Maps/Upper.TWMAP/Info.plist", "x");
    folder.Write("Maps/file.twmap", "a file bundle");
    folder.Write("Other/Target.twmap/Info.plist", "x");
    // The link's own name has no extension. The bundle is found through its target and reported
    // under the target's path, outside the searched folder.
    ASSERT_EQ(symlink((folder / "Other/Target.twmap").c_str(), (folder / "Maps/link").c_str()), 0);
    // A link back to an ancestor must not loop.
    ASSERT_EQ(symlink((folder / "Maps").c_str(), (folder / "Maps/deep/loop").c_str()), 0);

    // A folder listed twice must not double the results, and a missing one is passed over.
    std::vector<NFile> folders = {folder.File("Maps"), folder.File("Maps"), folder.File("Missing")};
    std::vector<NFile> found = CBundleLocator().FindFiles(folders, "twmap");
    std::vector<std::string> paths;
    for (const NFile& file : found)
        paths.push_back(Text(file.GetPath()));
    std::vector<std::string> expected = {folder / "Maps/Europe.twmap", folder / "Maps/deep/er/Asia.twmap",
                                         folder / "Maps/file.twmap", folder / "Other/Target.twmap"};
    std::sort(expected.begin(), expected.end());
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, expected);
    EXPECT_TRUE(CBundleLocator().FindFiles({folder.File("Missing")}, "twmap").empty());
}

TEST(CBundleLocator, RemoveDuplicateFiles)
{
    std::vector<NFile> files = {NFile("/b"), NFile("/a"), NFile("/b"), NFile("/c"), NFile("/a")};
    std::vector<NFile> ordered = files;
    CBundleLocator::RemoveDuplicateFiles(ordered, true);
    EXPECT_EQ(ordered, (std::vector<NFile>{NFile("/b"), NFile("/a"), NFile("/c")}));
    // Without keeping the order, the result comes back sorted.
    CBundleLocator::RemoveDuplicateFiles(files, false);
    EXPECT_EQ(files, (std::vector<NFile>{NFile("/a"), NFile("/b"), NFile("/c")}));
}
