/*
 * Checks the whole-file helpers of NFileUtilities: loading and saving data and strings, and
 * creating temporary files. Input is placed in a TempFolder, passed through the helper and
 * compared byte for byte with the file. Saves are also checked for what must stay the same, namely
 * the mode, links, the old contents after a failure and the number of entries in the folder.
 */
#include "NFileUtilities.h"
#include "TempFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
NData Bytes(const std::string& s) { return NData(NIndex(s.size()), s.data()); }

std::string String(const NData& d)
{
    // Empty data returns early, so GetBytes is not called when there is no byte 0.
    return d.IsEmpty() ? std::string()
                       : std::string(reinterpret_cast<const char*>(d.GetBytes(0)), size_t(d.GetSize()));
}

// An extra entry after a save reveals a working file left behind.
size_t CountEntries(const TempFolder& tmp) { return tmp.File().GetChildren().size(); }
} // namespace

TEST(NFileUtilities, GetFileData)
{
    TempFolder tmp;
    tmp.Write("empty", "");
    // The explicit length 3 keeps the zero byte and the b after it; without it the string would
    // end after a.
    tmp.Write("data", std::string("a\0b", 3));
    // A missing file, a folder and an empty file give the same empty result, so callers cannot
    // tell them apart by it.
    EXPECT_TRUE(NFileUtilities::GetFileData(tmp.File("missing")).IsEmpty());
    EXPECT_TRUE(NFileUtilities::GetFileData(tmp.File()).IsEmpty());
    EXPECT_TRUE(NFileUtilities::GetFileData(tmp.File("empty")).IsEmpty());
    EXPECT_EQ(String(NFileUtilities::GetFileData(tmp.File("data"))), std::string("a\0b", 3));
}

TEST(NFileUtilities, SetFileDataReplacesWhole)
{
    TempFolder tmp;
    // The old text is longer than the new one, so a save that only overwrote the start would leave
    // a visible tail.
    tmp.Write("file", "a much longer old text");
    chmod((tmp / "file").c_str(), 0640);
    NFile file = tmp.File("file");
    EXPECT_EQ(NFileUtilities::SetFileData(file, Bytes("new")), kNoErr);
    EXPECT_EQ(tmp.Read("file"), "new");
    struct stat info;
    ASSERT_EQ(stat((tmp / "file").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_FALSE(file.IsOpen());

    EXPECT_EQ(NFileUtilities::SetFileData(tmp.File("created"), Bytes("made")), kNoErr);
    EXPECT_EQ(tmp.Read("created"), "made");
    EXPECT_EQ(NFileUtilities::SetFileData(tmp.File("created"), NData()), kNoErr);
    EXPECT_EQ(tmp.Read("created"), "");

    // Through a link, the link's target is saved.
    ASSERT_EQ(symlink("file", (tmp / "link").c_str()), 0);
    EXPECT_EQ(NFileUtilities::SetFileData(tmp.File("link"), Bytes("via link")), kNoErr);
    EXPECT_TRUE(tmp.File("link").IsLink());
    EXPECT_EQ(tmp.Read("file"), "via link");

    EXPECT_EQ(NFileUtilities::SetFileData(tmp.File("no/folder"), Bytes("x")), kNErrPermission);
    EXPECT_EQ(NFileUtilities::SetFileData(tmp.File(), Bytes("x")), kNErrPermission);
    // The three entries are file, created and link; the two failed saves added nothing.
    EXPECT_EQ(CountEntries(tmp), 3u);
}

TEST(NFileUtilities, FailedSaveKeepsTheOldFile)
{
    TempFolder tmp;
    tmp.Write("file", "old contents");
    NFile holder = tmp.File("file");
    // An open reader is enough to make the save fail.
    ASSERT_EQ(holder.Open(kNFilePermissionRead), kNoErr);
    EXPECT_EQ(NFileUtilities::SetFileData(tmp.File("file"), Bytes("new")), kNErrPermission);
    holder.Close();

    // A file-size limit makes the write fail part way, as a full disk would.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process. Ignored, it lets the write beyond the limit fail with
    // an error instead.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = old;
    // Lowering just the soft limit to 1024 allows it to be raised again without privileges. The
    // 8192 bytes do not fit, and the limit is restored before the checks.
    limit.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    NStatus status = NFileUtilities::SetFileData(tmp.File("file"), Bytes(std::string(8192, 'x')));
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(status, kNErrDiskFull);
    EXPECT_EQ(tmp.Read("file"), "old contents");
    EXPECT_EQ(CountEntries(tmp), 1u);
}

TEST(NFileUtilities, FileStrings)
{
    TempFolder tmp;
    tmp.Write("utf16", std::string("\xff\xfeh\0i\0", 6));
    tmp.Write("bad", "\xff\xfe\xfd");
    // c3 opens a two-byte UTF-8 sequence, but 28 cannot continue it, so the result is an empty
    // string.
    tmp.Write("bad8", "\xc3\x28\xff");
    EXPECT_EQ(Text(NFileUtilities::GetFileString(tmp.File("utf16"))), "hi");
    EXPECT_TRUE(NFileUtilities::GetFileString(tmp.File("bad8")).IsEmpty());
    EXPECT_TRUE(NFileUtilities::GetFileString(tmp.File("missing")).IsEmpty());

    EXPECT_EQ(NFileUtilities::SetFileString(tmp.File("out"), "caf\xc3\xa9"), kNoErr);
    EXPECT_EQ(tmp.Read("out"), "caf\xc3\xa9");
    EXPECT_EQ(NFileUtilities::SetFileString(tmp.File("out16"), "ab", kNStringEncodingUTF16BE,
                                            kNStringIncludeByteOrderMark),
              kNoErr);
    // The mark fe ff comes first, then a and b with their high zero byte in front: six bytes in
    // total.
    EXPECT_EQ(tmp.Read("out16"), std::string("\xfe\xff\0a\0b", 6));
    EXPECT_EQ(Text(NFileUtilities::GetFileString(tmp.File("out16"))), "ab");
}

TEST(NFileUtilities, TemporaryFilesAreCreatedExclusively)
{
    TempFolder tmp;
    NFile folder = tmp.File();
    tmp.Write("Temp.tmp", "");
    tmp.Write("a.gpx", "");
    tmp.Write("a 1.gpx", "");
    // The target does not exist, but the link still occupies the name Temp 1.tmp and must not be
    // written through.
    ASSERT_EQ(symlink("/nonexistent", (tmp / "Temp 1.tmp").c_str()), 0);

    struct Case
    {
        const char *name, *expected;
    };
    // The rows share one folder and depend on their order: the first plain creates the file that
    // makes the second become plain 1. The number goes before the last dot, so .profile turns into
    // " 1.profile".
    const Case cases[] = {
        {"", "Temp 2.tmp"},   {"a.gpx", "a 2.gpx"},     {"plain", "plain"},
        {"plain", "plain 1"}, {".profile", ".profile"}, {".profile", " 1.profile"},
    };
    for (const Case& c : cases)
    {
        NFile file = NFileUtilities::GetTemporaryFile(folder, c.name);
        EXPECT_EQ(Text(file.GetName()), c.expected) << c.name;
        EXPECT_TRUE(file.IsFile() && !file.IsLink());
    }
    EXPECT_FALSE(NFileUtilities::GetTemporaryFile(tmp.File("missing"), "x").IsValid());

    ScopedEnv temp("TMPDIR", tmp.Path());
    NFile inPrivate = NFileUtilities::GetTemporaryFile("save.plist");
    EXPECT_EQ(Text(inPrivate.GetName()), "save.plist");
    // Without a folder argument the file goes into a private folder below TMPDIR, hence two
    // parents up to tmp.
    EXPECT_EQ(Text(inPrivate.GetParent().GetParent().GetPath()), tmp.Path());
    struct stat info;
    ASSERT_EQ(stat(inPrivate.GetPath().GetUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST(NFileUtilities, CurrentDirectory)
{
    NFile cwd = NFileUtilities::GetCurrentDirectory();
    EXPECT_TRUE(cwd.IsDirectory());
}
