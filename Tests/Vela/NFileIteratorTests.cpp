/*
 * Walks small temporary folder trees and checks which entries the iterator hands out and when it
 * stops. Most tests build the same tree and compare counts or sets, since only the order of the
 * levels is fixed, not the order within one. The filters and the depth limit are set before a walk
 * starts. GetFiles runs a whole walk at once, while Start and GetNextFile go step by step.
 */
#include "NFileIterator.h"
#include "NFileUtilities.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

namespace
{
// Paths relative to the folder, in the order handed out.
std::vector<std::string> Walk(NFileIterator& iterator, const TempFolder& tmp)
{
    std::vector<std::string> paths;
    // Cuts off the folder's path and the slash after it: below /t, the path /t/one/two loses three
    // characters and becomes one/two.
    for (const NFile& file : iterator.GetFiles(tmp.File()))
        paths.push_back(Text(file.GetPath()).substr(tmp.Path().size() + 1));
    return paths;
}

// Takes the half-open slice from..to as a set, so that entries of one level compare equal in
// whatever order the system lists them.
std::set<std::string> Set(const std::vector<std::string>& v, size_t from, size_t to)
{
    return std::set<std::string>(v.begin() + long(from), v.begin() + long(to));
}

// Five files and the three folders one, one/two and three make 8 entries: 4 on the first level, 3
// on the second and 1 on the third.
void MakeTree(const TempFolder& tmp)
{
    tmp.Write("a.gpx", "");
    tmp.Write("b.txt", "");
    tmp.Write("one/c.gpx.bak", "");
    tmp.Write("one/two/GPXDATA", "");
    tmp.Write("three/d", "");
}
} // namespace

TEST(NFileIterator, BreadthFirstByLevel)
{
    TempFolder tmp;
    MakeTree(tmp);
    NFileIterator iterator;
    std::vector<std::string> all = Walk(iterator, tmp);
    // The slices below rely on this size, so a mismatch must end the test.
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(Set(all, 0, 4), (std::set<std::string>{"a.gpx", "b.txt", "one", "three"}));
    EXPECT_EQ(Set(all, 4, 7), (std::set<std::string>{"one/c.gpx.bak", "one/two", "three/d"}));
    EXPECT_EQ(all[7], "one/two/GPXDATA");
    // Running out of entries ends the iteration by itself, without a Reset.
    EXPECT_FALSE(iterator.IsIterating());
}

TEST(NFileIterator, DepthLimits)
{
    TempFolder tmp;
    MakeTree(tmp);
    // The limit counts levels, giving 4, then 4 + 3, then 8 entries. Zero acts like 1, and -1
    // means no limit.
    const std::pair<int32_t, size_t> cases[] = {{0, 4}, {1, 4}, {2, 7}, {3, 8}, {-1, 8}};
    for (auto [depth, count] : cases)
    {
        NFileIterator iterator;
        iterator.SetMaxDepth(depth);
        EXPECT_EQ(Walk(iterator, tmp).size(), count) << depth;
    }
}

TEST(NFileIterator, PatternsAreUnanchoredAndIgnoreCase)
{
    TempFolder tmp;
    MakeTree(tmp);
    std::vector<NFile> found = NFileUtilities::GetFiles(tmp.File(), "gpx", "");
    std::set<std::string> names;
    for (const NFile& file : found)
        names.insert(Text(file.GetName()));
    // "two" fails the pattern but is still entered.
    EXPECT_EQ(names, (std::set<std::string>{"a.gpx", "c.gpx.bak", "GPXDATA"}));
    // With anchors only a.gpx is left, because c.gpx.bak does not end in .gpx.
    EXPECT_EQ(NFileUtilities::GetFiles(tmp.File(), "^.*\\.gpx$", "").size(), 1u);
    // The last argument is matched against the path, not the name. The folder "one" has no slash
    // after it, so only the three entries below it count.
    EXPECT_EQ(NFileUtilities::GetFiles(tmp.File(), "", "/one/").size(), 3u);
    // A pattern that does not compile gives an empty result, not every file.
    EXPECT_TRUE(NFileUtilities::GetFiles(tmp.File(), "[unclosed", "").empty());
}

TEST(NFileIterator, StopFlagEndsAfterTheCurrentFolder)
{
    TempFolder tmp;
    MakeTree(tmp);
    NFileIterator iterator;
    int calls = 0;
    // The flag is raised on the very first call, yet the filter still runs for the other three
    // entries.
    iterator.SetFileFilter(
        [&](const NFile&, bool* stop)
        {
            calls++;
            *stop = true;
            return true;
        });
    // Every entry of the start folder is examined and handed out, nothing
    // below it.
    EXPECT_EQ(Walk(iterator, tmp).size(), 4u);
    EXPECT_EQ(calls, 4);

    NFileIterator folders;
    // The rejected folder is still handed out but not entered, so its three descendants are
    // missing: 8 - 3 = 5.
    folders.SetFolderFilter([](const NFile& folder, bool*) { return Text(folder.GetName()) != "one"; });
    EXPECT_EQ(Walk(folders, tmp).size(), 5u);
}

TEST(NFileIterator, StartAndLifecycle)
{
    TempFolder tmp;
    tmp.Write("file", "");
    NFileIterator iterator;
    // The start must be an existing folder; a file or a missing path is refused and leaves the
    // iterator idle.
    EXPECT_EQ(iterator.Start(tmp.File("file")), kNErrParam);
    EXPECT_EQ(iterator.Start(tmp.File("missing")), kNErrParam);
    EXPECT_FALSE(iterator.IsIterating());
    EXPECT_TRUE(iterator.GetFiles(tmp.File("file")).empty());

    mkdir((tmp / "empty").c_str(), 0777);
    // An empty folder is a valid start, so the iterator counts as running although it has nothing
    // to give.
    ASSERT_EQ(iterator.Start(tmp.File("empty")), kNoErr);
    EXPECT_TRUE(iterator.IsIterating());
    // Starts out with a path, so the check below shows that a failed GetNextFile clears its
    // output.
    NFile out("/x");
    EXPECT_FALSE(iterator.GetNextFile(out));
    EXPECT_FALSE(out.IsValid());
    iterator.Reset();
    EXPECT_FALSE(iterator.IsIterating());
}

TEST(NFileIterator, LinkLoopsEnd)
{
    TempFolder tmp;
    tmp.Write("a/b/file", "");
    // "up" leads back to its own grandparent and "side" is a second way into a/b. Following them
    // without remembering the folders already listed would never end.
    ASSERT_EQ(symlink((tmp / "a").c_str(), (tmp / "a/b/up").c_str()), 0);
    ASSERT_EQ(symlink((tmp / "a/b").c_str(), (tmp / "side").c_str()), 0);
    NFileIterator iterator;
    std::vector<std::string> all = Walk(iterator, tmp);
    // a, side, a/b, side/file and side/up or a/b/file and a/b/up: each
    // folder is listed once.
    EXPECT_EQ(all.size(), 5u);
}
