/*
 * Tests two file helpers: CDataBucket, which holds appended bytes in memory and moves them to a
 * temporary file at a set size, and CAutoCloseFile, which maps ranges of a file and closes it
 * after an idle delay. The spill tests point TMPDIR at their own folder and inspect the modes of
 * what appears there. The mapping tests run on the manual clock, and each pointer from Map must go
 * back through Release before the file can close.
 */
#include "CAutoCloseFile.h"
#include "CDataBucket.h"

#include "NMainLoop.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

TEST(CDataBucket, SmallDataStaysInMemory)
{
    TempFolder folder;
    CDataBucket bucket;
    ASSERT_EQ(bucket.Append(10, "0123456789"), kNoErr);
    EXPECT_FALSE(bucket.IsSpilled());
    EXPECT_EQ(bucket.GetSize(), 10);
    ASSERT_EQ(bucket.CopyTo(folder.File("out")), kNoErr);
    EXPECT_EQ(folder.Read("out"), "0123456789");
}

TEST(CDataBucket, SpillsAtTheThresholdAndCopiesInPieces)
{
    TempFolder folder;
    ScopedEnv own("TMPDIR", folder.Path());
    CDataBucket bucket;
    bucket.SetSpillSize(3 * kCDataBucketCopySize);
    std::string expected;
    std::string piece(700000, 0);
    for (int i = 0; i < 6; i++)
    {
        // The pattern differs from piece to piece and repeats every 251 bytes, which matches no
        // power of two, so swapped or shifted parts show up.
        for (size_t j = 0; j < piece.size(); j++)
            piece[j] = char(i * 31 + j % 251);
        ASSERT_EQ(bucket.Append(int64_t(piece.size()), piece.data()), kNoErr);
        expected += piece;
        // The spill must happen in the very append that reaches the threshold, not in the one
        // after it.
        EXPECT_EQ(bucket.IsSpilled(), expected.size() >= size_t(3 * kCDataBucketCopySize)) << i;
    }
    EXPECT_EQ(bucket.GetByteCount(), int64_t(expected.size()));
    NFile spill = bucket.GetSpillFile();
    // The spill file lives in a private folder and is readable by its owner only.
    struct stat info;
    ASSERT_EQ(stat(spill.GetPath().GetUTF8(), &info), 0);
    // The mask covers all rights of group and others.
    EXPECT_EQ(info.st_mode & 077, 0u);
    ASSERT_EQ(stat(spill.GetParent().GetPath().GetUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(spill.GetName().StartsWith("DataBucket"));

    ASSERT_EQ(bucket.CopyTo(folder.File("out")), kNoErr);
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of data.
    EXPECT_TRUE(folder.Read("out") == expected);
    // Appends go on at the end after a copy.
    ASSERT_EQ(bucket.Append(3, "end"), kNoErr);
    ASSERT_EQ(bucket.CopyTo(folder.File("out")), kNoErr);
    EXPECT_TRUE(folder.Read("out") == expected + "end");

    bucket.Clear();
    EXPECT_FALSE(spill.Exists());
    EXPECT_EQ(bucket.GetSize(), 0);
}

TEST(CDataBucket, NeverSpillsIntoAnUnsafeTemporaryFolder)
{
    // The program's usual temporary folder is taken by a link, then by a
    // folder others may enter: the spill goes to a fresh private folder.
    TempFolder folder;
    ScopedEnv tmp("TMPDIR", folder.Path());
    // Must match the folder name the bucket builds from the program name and the effective user
    // id, or the test would block a path nobody uses.
    std::string own = folder / (std::string(program_invocation_short_name) + "-" + std::to_string(geteuid()));
    std::string elsewhere = folder / "elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), own.c_str()), 0);
    // In round 0 the usual path is a link to another folder, in round 1 a real folder with mode
    // 0755.
    for (int round = 0; round < 2; round++)
    {
        CDataBucket bucket;
        bucket.SetSpillSize(4);
        ASSERT_EQ(bucket.Append(10, "0123456789"), kNoErr) << round;
        ASSERT_TRUE(bucket.IsSpilled());
        std::string parent = bucket.GetSpillFile().GetParent().GetPath().GetUTF8();
        EXPECT_NE(parent, own);
        struct stat info;
        // lstat does not follow links, so a parent that is itself a link would fail the next
        // check.
        ASSERT_EQ(lstat(parent.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 077, 0u);
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
        if (round == 0)
        {
            ASSERT_EQ(unlink(own.c_str()), 0);
            ASSERT_EQ(mkdir(own.c_str(), 0755), 0);
            // mkdir applies the umask, so the mode is set again to make sure others may enter.
            ASSERT_EQ(chmod(own.c_str(), 0755), 0);
        }
    }
}

namespace
{
class CDataBucketTest : public ::testing::Test
{
protected:
    void SetUp() override { NMainLoop::SetManualClock(100.0); }
    void TearDown() override { NMainLoop::ClearManualClock(); }
};

// Counts closes through the WillClose hook.
class CountingFile : public CAutoCloseFile
{
public:
    int closes = 0;

protected:
    void WillClose() override { closes++; }
};
} // namespace

TEST_F(CDataBucketTest, WholeFileViewClosesAfterTheDelay)
{
    TempFolder folder;
    std::string content(10000, 0);
    for (size_t i = 0; i < content.size(); i++)
        content[i] = char(i * 7);
    folder.Write("data", content);
    CountingFile file;
    file.SetFile(folder.File("data"));
    file.SetMapMode(kCAutoCloseMapWhole);
    file.SetCloseDelay(2.0);

    const uint8_t* a = file.Map(0, 100);
    const uint8_t* b = file.Map(5000, 100);
    ASSERT_NE(a, nullptr);
    // In whole-file mode both pointers lie in one mapping, at their file offsets.
    ASSERT_EQ(b, a + 5000);
    EXPECT_EQ(memcmp(b, content.data() + 5000, 100), 0);
    // Ranges outside the file are refused.
    EXPECT_EQ(file.Map(9990, 11), nullptr);
    EXPECT_EQ(file.Map(20000, 1), nullptr);
    EXPECT_EQ(file.Map(-1, 1), nullptr);
    EXPECT_NE(file.Map(9990, 10), nullptr);
    // The pointer from the last Map was not kept, but it equals a + 9990. Refused calls gave null
    // and need no release.
    file.Release(a + 9990);

    // Pointers out: the timer keeps the mapping.
    NMainLoop::RunFor(5.0);
    EXPECT_TRUE(file.IsOpen());
    file.Release(a);
    file.Release(b);
    // The delay of 2 s counts from the last release: still open after 1.5 s, closed by 2.5 s.
    NMainLoop::RunFor(1.5);
    EXPECT_TRUE(file.IsOpen());
    NMainLoop::RunFor(1.0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_GE(file.closes, 1);

    // A later Map opens it again.
    const uint8_t* c = file.Map(1, 1);
    ASSERT_NE(c, nullptr);
    // Byte i of the content is i * 7, so byte 1 is 7.
    EXPECT_EQ(*c, uint8_t(7));
    file.Release(c);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(CDataBucketTest, RegionViews)
{
    TempFolder folder;
    folder.Write("data", std::string(9000, 'r') + "tail");
    CAutoCloseFile file;
    file.SetFile(folder.File("data"));
    EXPECT_TRUE(file.IsFile());
    // 9000 is no multiple of a page size, so the pointer must be adjusted within its mapping. The
    // four bytes end exactly at the end of the file, and a fifth is refused.
    const uint8_t* tail = file.Map(9000, 4);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tail), 4), "tail");
    EXPECT_EQ(file.Map(9000, 5), nullptr);
    file.Close(); // a pointer is out: stays open
    EXPECT_TRUE(file.IsOpen());
    file.Release(tail);
    file.Close();
    EXPECT_FALSE(file.IsOpen());

    CAutoCloseFile missing;
    missing.SetFile(folder.File("missing"));
    EXPECT_EQ(missing.Map(0, 1), nullptr);
}
