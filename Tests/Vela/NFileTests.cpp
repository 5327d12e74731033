/*
 * Runs NFile, NFileUtilities and NWinFile against real files, first for path handling and then for
 * opening, sharing, sizing, renaming, exchanging, deleting and moving. Tests build their input in
 * a TempFolder, act through NFile objects and then check both the returned status and what is left
 * on disk. The helpers in the second unnamed namespace supply a folder on another device, plain
 * reads and existence checks outside NFile, and scoped changes that are undone by destructors.
 * Scoped objects are declared after the TempFolder they act on, so they are undone before that
 * folder goes.
 */
#include "NFile.h"
#include "NFileUtilities.h"
#include "NUTI.h"
#include "NWinFile.h"
#include "TempFolder.h"

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(NFile, PathArithmetic)
{
    struct Case
    {
        const char *path, *name, *extension, *noExtension, *parent;
    };
    // The last dot splits a name even when it comes first, so .profile has the extension profile
    // and an empty stem. A trailing slash means an empty name, and its parent is the path without
    // that slash. A bare name and the root are their own parents.
    const Case cases[] = {
        {"/maps/", "", "", "", "/maps"},
        {"/maps/a.gpx", "a.gpx", "gpx", "a", "/maps"},
        {"/home/.profile", ".profile", "profile", "", "/home"},
        {"/x/archive.tar.gz", "archive.tar.gz", "gz", "archive.tar", "/x"},
        {"/x/README", "README", "", "README", "/x"},
        {"bare", "bare", "", "bare", "bare"},
        {"/usr", "usr", "", "usr", "/"},
        {"/", "", "", "", "/"},
    };
    for (const Case& c : cases)
    {
        NFile file(c.path);
        EXPECT_EQ(Text(file.GetName()), c.name) << c.path;
        EXPECT_EQ(Text(file.GetName(kNFileNameDisplay)), c.name) << c.path;
        EXPECT_EQ(Text(file.GetExtension()), c.extension) << c.path;
        EXPECT_EQ(Text(file.GetName(kNFileNameNoExtension)), c.noExtension) << c.path;
        EXPECT_EQ(Text(file.GetParent().GetPath()), c.parent) << c.path;
    }
    // GetChild adds a slash only where the parent lacks one, so the first two lines give the same
    // path and the root does not produce //etc.
    EXPECT_EQ(Text(NFile("/maps/").GetChild("a.gpx").GetPath()), "/maps/a.gpx");
    EXPECT_EQ(Text(NFile("/maps").GetChild("a.gpx").GetPath()), "/maps/a.gpx");
    EXPECT_EQ(Text(NFile("/").GetChild("etc").GetPath()), "/etc");
    EXPECT_TRUE(NFile("/a") < NFile("/b"));
    EXPECT_FALSE(NFile().IsValid());
}

TEST(NFile, SafeChildStaysInsideTheFolder)
{
    NFile folder("/data");
    EXPECT_EQ(Text(folder.GetSafeChild("a.gpx").GetPath()), "/data/a.gpx");
    // A refused name yields an invalid NFile, not an error status, so callers have to test IsValid
    // before they use the result. Even "." is refused, although it would stay inside the folder.
    for (const char* name : {"", ".", "..", "../etc", "a/b", "/etc"})
        EXPECT_FALSE(folder.GetSafeChild(name).IsValid()) << name;
}

TEST(NFile, TestsAndSizes)
{
    TempFolder tmp;
    tmp.Write("a.txt", "hello");
    ASSERT_EQ(symlink((tmp / "a.txt").c_str(), (tmp / "link").c_str()), 0);
    ASSERT_EQ(symlink((tmp / "missing").c_str(), (tmp / "dangling").c_str()), 0);

    NFile file = tmp.File("a.txt"), folder = tmp.File(), link = tmp.File("link");
    EXPECT_TRUE(file.Exists() && file.IsFile() && !file.IsDirectory() && !file.IsLink() && file.IsWritable());
    EXPECT_TRUE(folder.IsDirectory() && !folder.IsFile());
    // IsFile looks through the link at its target while IsLink looks at the link itself, so both
    // hold here. Exists does not need a target either: the dangling link below counts as existing.
    EXPECT_TRUE(link.IsLink() && link.IsFile());
    EXPECT_TRUE(tmp.File("dangling").Exists());
    EXPECT_FALSE(tmp.File("missing").Exists() || tmp.File("missing").IsWritable());
    EXPECT_EQ(file.GetSize(), 5);
    // Folders and missing files both report size 0, so a zero size says nothing about whether a
    // file exists.
    EXPECT_EQ(folder.GetSize(), 0);
    EXPECT_EQ(tmp.File("missing").GetSize(), 0);
    EXPECT_EQ(Text(file.GetUTI().GetIdentifier()), "");
    // The type comes from the name alone: x.PNG was not created, and the upper-case extension
    // still matches.
    EXPECT_EQ(Text(tmp.File("x.PNG").GetUTI().GetIdentifier()), "public.png");
}

TEST(NFile, OpenReadWrite)
{
    TempFolder tmp;
    NFile folder = tmp.File(), missing = tmp.File("new.bin");
    // The second argument of Open decides whether a missing file is created. A folder fails either
    // way, but with a different status for reading than for writing.
    EXPECT_EQ(folder.Open(kNFilePermissionRead, false), kNErrNotFound);
    EXPECT_EQ(missing.Open(kNFilePermissionRead, false), kNErrNotFound);
    EXPECT_EQ(folder.Open(kNFilePermissionWrite, true), kNErrPermission);

    ASSERT_EQ(missing.Open(kNFilePermissionWrite, true), kNoErr);
    EXPECT_TRUE(missing.IsOpen());
    // The open handle keeps every other open out, in this process too.
    NFile second = tmp.File("new.bin");
    EXPECT_EQ(second.Open(kNFilePermissionRead, false), kNErrPermission);
    // Copying an NFile copies the path and not the open handle, so the copy starts closed and
    // closing it cannot affect the original.
    NFile copy(missing);
    EXPECT_FALSE(copy.IsOpen());

    int64_t done = -1;
    EXPECT_EQ(missing.Write(0, "", done), kNoErr);
    EXPECT_EQ(missing.Write(6, "abcdef", done), kNoErr);
    EXPECT_EQ(done, 6);
    EXPECT_EQ(missing.GetPosition(), 6);
    // Two bytes go to offset 1 of abcdef and replace b and c, which gives the aXYdef checked after
    // Close.
    EXPECT_EQ(missing.Write(2, "XY", done, 1, kNFileOriginStart), kNoErr);
    missing.Close();
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(tmp.Read("new.bin"), "aXYdef");

    // Appends land at the end whatever the position.
    ASSERT_EQ(missing.Open(kNFilePermissionReadAppend, false), kNoErr);
    // Offset 0 is asked for, yet the file becomes aXYdef! because the append mode decides where
    // the byte lands.
    EXPECT_EQ(missing.Write(1, "!", done, 0, kNFileOriginStart), kNoErr);
    char buffer[16] = {};
    EXPECT_EQ(missing.Read(3, buffer, done, 0, kNFileOriginStart), kNoErr);
    EXPECT_EQ(std::string(buffer, size_t(done)), "aXY");
    // The file has 7 bytes, so -2 from the end is offset 5 and just 2 of the 100 requested bytes
    // are there. A partial read is still a success; callers must look at done.
    EXPECT_EQ(missing.Read(100, buffer, done, -2, kNFileOriginEnd), kNoErr);
    EXPECT_EQ(std::string(buffer, size_t(done)), "f!");
    // The previous read stopped at the end of the file. With nothing left to deliver, the status
    // changes to kNErrExhaustedSrc and done is reset to 0.
    EXPECT_EQ(missing.Read(4, buffer, done), kNErrExhaustedSrc);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(missing.SetPosition(-5, kNFileOriginStart), kNErrParam);
    missing.Close();

    // A closed file cannot write: every byte missing is a short write.
    EXPECT_EQ(missing.Write(3, "abc", done), kNErrDiskFull);
    // This object was refused while the first one was open; after Close the same open succeeds.
    EXPECT_EQ(second.Open(kNFilePermissionRead, false), kNoErr);
}

// Readers share a file, in this process and others; a writer keeps it to
// itself, and a reader keeps writers out.
TEST(NFile, ReadersShareAFileThatAWriterKeepsToItself)
{
    TempFolder tmp;
    tmp.Write("shared", "text");
    NFile first = tmp.File("shared"), second = tmp.File("shared"), writer = tmp.File("shared");
    ASSERT_EQ(first.Open(kNFilePermissionRead, false), kNoErr);
    EXPECT_EQ(second.Open(kNFilePermissionRead, false), kNoErr);
    EXPECT_EQ(writer.Open(kNFilePermissionWrite, false), kNErrPermission);
    // Read-append counts as writing, so existing readers keep it out just like a plain writer.
    EXPECT_EQ(writer.Open(kNFilePermissionReadAppend, false), kNErrPermission);
    first.Close();
    second.Close();
    // Both readers have to be closed before a writer gets in; from then on the writer shuts out
    // new readers.
    ASSERT_EQ(writer.Open(kNFilePermissionWrite, false), kNoErr);
    EXPECT_EQ(first.Open(kNFilePermissionRead, false), kNErrPermission);
}

TEST(NFile, SetSizeAndCreate)
{
    TempFolder tmp;
    NFile file = tmp.File("sized");
    // SetSize creates the missing file, grows it to 100 bytes and leaves the object closed.
    // Repeating the same size is a success, and a smaller size cuts the file.
    EXPECT_EQ(file.SetSize(100), kNoErr);
    EXPECT_EQ(file.GetSize(), 100);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.SetSize(100), kNoErr);
    EXPECT_EQ(file.SetSize(3), kNoErr);
    EXPECT_EQ(file.GetSize(), 3);

    tmp.Write("kept", "contents");
    // CreateFile on an existing file succeeds and leaves its contents alone; it must not truncate.
    EXPECT_EQ(tmp.File("kept").CreateFile(), kNoErr);
    EXPECT_EQ(tmp.Read("kept"), "contents");

    NFile folder = tmp.File("sub");
    EXPECT_EQ(folder.CreateDirectory(), kNoErr);
    EXPECT_EQ(folder.CreateDirectory(), kNErrDuplicate);
    // Missing parent folders are not created on the way: no does not exist, so the call fails.
    EXPECT_EQ(tmp.File("no/such").CreateDirectory(), kNErrNotFound);
}

TEST(NFile, RenameNeverReplaces)
{
    TempFolder tmp;
    tmp.Write("a", "A");
    tmp.Write("b", "B");
    NFile file = tmp.File("a");
    // With false, Rename changes the path held by the object and leaves the disk alone. The file
    // is therefore still called a, and the object has to be pointed back at it below.
    EXPECT_EQ(file.Rename("c", false), kNoErr);
    EXPECT_EQ(Text(file.GetPath()), tmp / "c");
    EXPECT_EQ(tmp.Read("a"), "A");

    file = tmp.File("a");
    // On a failed rename the object must keep its old path, or later calls would work on the other
    // file.
    EXPECT_EQ(file.Rename("b", true), kNErrDuplicate);
    EXPECT_EQ(Text(file.GetPath()), tmp / "a");
    EXPECT_EQ(tmp.Read("b"), "B");
    EXPECT_EQ(tmp.File("missing").Rename("x", true), kNErrNotFound);

    // Renaming on disk closes an open file, so a caller that wants to go on reading must open it
    // again.
    ASSERT_EQ(file.Open(kNFilePermissionRead), kNoErr);
    EXPECT_EQ(file.SetExtension("gpx", true), kNoErr);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(Text(file.GetName()), "a.gpx");
    // An empty extension still leaves the dot. As false changes just the object, the file on disk
    // stays a.gpx, and the next step starts from that name.
    EXPECT_EQ(file.SetExtension("", false), kNoErr);
    EXPECT_EQ(Text(file.GetName()), "a.");

    file = tmp.File("a.gpx");
    NFile sub = tmp.File("sub");
    ASSERT_EQ(sub.CreateDirectory(), kNoErr);
    EXPECT_EQ(file.MoveTo(sub), kNoErr);
    EXPECT_EQ(tmp.Read("sub/a.gpx"), "A");
    // A second file with the name already moved into sub tests the clash; the earlier contents, A,
    // must survive there.
    tmp.Write("a.gpx", "again");
    NFile other = tmp.File("a.gpx");
    EXPECT_EQ(other.MoveTo(sub), kNErrDuplicate);
    EXPECT_EQ(tmp.Read("sub/a.gpx"), "A");
}

TEST(NFile, ExchangeSwapsOrLeavesBothAsTheyWere)
{
    TempFolder tmp;
    tmp.Write("a", "first");
    tmp.Write("b", "second");
    NFile a = tmp.File("a"), b = tmp.File("b");
    EXPECT_EQ(a.ExchangeWith(b), kNoErr);
    EXPECT_EQ(tmp.Read("a"), "second");
    EXPECT_EQ(tmp.Read("b"), "first");
    // The first file's name with _exg added must not stay behind after a successful exchange, nor
    // after the failed one below.
    EXPECT_FALSE(tmp.File("a_exg").Exists());

    // A missing partner fails without moving anything.
    EXPECT_EQ(a.ExchangeWith(tmp.File("missing")), kNErrNotFound);
    EXPECT_EQ(tmp.Read("a"), "second");
    EXPECT_FALSE(tmp.File("missing").Exists() || tmp.File("a_exg").Exists());
}

TEST(NFile, DeleteKeepsFoldersWithContents)
{
    TempFolder tmp;
    TempFolder outside;
    outside.Write("precious", "keep me");
    tmp.Write("tree/a", "1");
    tmp.Write("tree/sub/b", "2");
    tmp.Write("tree/sub/deeper/c", "3");
    // The link leads to a separate temporary folder, so a delete that followed links would destroy
    // the file precious there.
    ASSERT_EQ(symlink(outside.Path().c_str(), (tmp / "tree/sub/out").c_str()), 0);

    NFile tree = tmp.File("tree");
    // Delete does not recurse: a folder with contents is refused. A missing file gives the same
    // status, so the status does not tell the two cases apart.
    EXPECT_EQ(tree.Delete(), kNErrPermission);
    EXPECT_EQ(tmp.File("missing").Delete(), kNErrPermission);
    // DeleteContents empties the tree at all its levels but keeps the top folder. It also succeeds
    // on an already empty or missing folder, as checked below.
    EXPECT_EQ(tree.DeleteContents(), kNoErr);
    EXPECT_TRUE(tree.IsDirectory());
    EXPECT_TRUE(tree.GetChildren().empty());
    // The link went, not what it pointed to.
    EXPECT_EQ(outside.Read("precious"), "keep me");
    EXPECT_EQ(tree.DeleteContents(), kNoErr);
    EXPECT_EQ(tree.Delete(), kNoErr);
    EXPECT_FALSE(tree.Exists());
    EXPECT_EQ(tmp.File("missing").DeleteContents(), kNoErr);
}

TEST(NFile, DeleteThroughShellUsesTheTrash)
{
    TempFolder tmp;
    // Pointing XDG_DATA_HOME into the test folder keeps the deleted items out of the real trash of
    // whoever runs the test.
    ScopedEnv data("XDG_DATA_HOME", tmp / "data");
    tmp.Write("work/folder/x", "x");
    NFile folder = tmp.File("work/folder");
    EXPECT_EQ(folder.Delete(true), kNoErr);
    EXPECT_FALSE(folder.Exists());
    EXPECT_EQ(tmp.Read("data/Trash/files/folder/x"), "x");
    std::string info = tmp.Read("data/Trash/info/folder.trashinfo");
    // The check stops at DeletionDate= because the time after it differs from run to run.
    EXPECT_NE(info.find("[Trash Info]\nPath=" + (tmp / "work/folder") + "\nDeletionDate="),
              std::string::npos);

    // A plain file now takes the path of the trashed folder. The trash already holds that name, so
    // the new item becomes folder.2 and the first one stays as it was.
    tmp.Write("work/folder", "again");
    EXPECT_EQ(folder.Delete(true), kNoErr);
    EXPECT_EQ(tmp.Read("data/Trash/files/folder.2"), "again");
}

TEST(NFile, ChildrenSkipNamesThatAreNotText)
{
    TempFolder tmp;
    tmp.Write("plain", "");
    tmp.Write("caf\xc3\xa9", "");
    // The bytes ff and fe cannot occur in UTF-8, so this name has no text form and is left out of
    // the listing. Hidden files are listed.
    tmp.Write("bad\xff\xfename", "");
    tmp.Write(".hidden", "");
    std::vector<NFile> children = tmp.File().GetChildren();
    // A set makes the comparison independent of the order in which the folder is read.
    std::set<std::string> names;
    for (const NFile& child : children)
        names.insert(Text(child.GetName()));
    EXPECT_EQ(names, (std::set<std::string>{"plain", "caf\xc3\xa9", ".hidden"}));
    EXPECT_TRUE(tmp.File("plain").GetChildren().empty());
}

TEST(NFile, ResolveLink)
{
    TempFolder tmp;
    tmp.Write("target", "t");
    // The target is relative, so it has to be resolved against the folder of the link and not the
    // current directory.
    ASSERT_EQ(symlink("target", (tmp / "link").c_str()), 0);
    NFile plain = tmp.File("target");
    EXPECT_FALSE(plain.ResolveLink());
    NFile link = tmp.File("link");
    // GetResolved returns a new object and leaves link unchanged, which the last check confirms.
    // ResolveLink on a plain file returns false.
    NFile resolved = link.GetResolved();
    EXPECT_EQ(Text(resolved.GetName()), "target");
    EXPECT_TRUE(resolved.IsFile() && !resolved.IsLink());
    EXPECT_TRUE(link.IsLink());
}

TEST(NFile, SpecialFoldersFollowTheEnvironment)
{
    TempFolder tmp;
    ScopedEnv home("HOME", tmp.Path());
    ScopedEnv data("XDG_DATA_HOME", tmp / "xdg-data");
    ScopedEnv cache("XDG_CACHE_HOME", tmp / "xdg-cache");
    ScopedEnv config("XDG_CONFIG_HOME", tmp / "xdg-config");
    ScopedEnv temp("TMPDIR", tmp / "tmp");
    // Just the documents folder is configured, with $HOME to be expanded. The desktop has no entry
    // and falls back to Desktop below HOME.
    tmp.Write("xdg-config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    mkdir((tmp / "tmp").c_str(), 0777);

    EXPECT_EQ(Text(NFileUtilities::GetDirectory(kNLocationUser).GetPath()), tmp.Path());
    EXPECT_EQ(Text(NFileUtilities::GetDirectory(kNLocationDocuments).GetPath()), tmp / "Papers");
    EXPECT_EQ(Text(NFileUtilities::GetDirectory(kNLocationDesktop).GetPath()), tmp / "Desktop");
    EXPECT_EQ(Text(NFileUtilities::GetDirectory(kNLocationCache).GetPath()), tmp / "xdg-cache");
    // The test did not create Papers, so the lookup itself must have made it.
    EXPECT_TRUE(NFile((tmp / "Papers").c_str()).IsDirectory());
    // With the same flags, the two-level name comes back as a path that does not exist, while the
    // single name below it is there as a folder.
    NFile appData = NFileUtilities::GetDirectory(kNLocationApplicationData, "Tarnwick/Maps", false, true);
    EXPECT_EQ(Text(appData.GetPath()), tmp / "xdg-data/Tarnwick/Maps");
    EXPECT_FALSE(appData.Exists());
    NFile product = NFileUtilities::GetDirectory(kNLocationApplicationData, "Tarnwick", false, true);
    EXPECT_TRUE(product.IsDirectory());
    EXPECT_FALSE(NFileUtilities::GetDirectory(7).IsValid());

    // The temporary folder is the program's own, closed to others.
    NFile temporary = NFileUtilities::GetDirectory(kNLocationTemporary);
    EXPECT_EQ(Text(temporary.GetParent().GetPath()), tmp / "tmp");
    struct stat info;
    // lstat looks at the name itself, so a link to a folder would fail the S_ISDIR check. The mask
    // 077 keeps the group and other bits: 0700 gives 0, while 0755 would give 055.
    ASSERT_EQ(lstat(temporary.GetPath().GetUTF8(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u);

    // A name someone else planted is not used.
    std::string planted = Text(temporary.GetPath());
    rmdir(planted.c_str());
    // The link leads to a real folder, so a check that follows links would accept it. The lookup
    // has to notice the link and return a folder under a different name.
    ASSERT_EQ(symlink(tmp.Path().c_str(), planted.c_str()), 0);
    NFile fallback = NFileUtilities::GetDirectory(kNLocationTemporary);
    EXPECT_NE(Text(fallback.GetPath()), planted);
    EXPECT_FALSE(fallback.IsLink());
    EXPECT_TRUE(fallback.IsDirectory());
}

TEST(NFile, EjectRefusesFixedMedia)
{
    TempFolder tmp;
    EXPECT_EQ(NFileUtilities::EjectVolume(NFile()), kNErrNotFound);
    EXPECT_EQ(NFileUtilities::EjectVolume(tmp.File("missing")), kNErrNotFound);
    EXPECT_EQ(NFileUtilities::EjectVolume(tmp.File()), kNErrNotSupported);
    // The proc file system has no medium behind it, and the root must not be ejected; both are
    // refused like an ordinary folder.
    EXPECT_EQ(NFileUtilities::EjectVolume(NFile("/proc/self")), kNErrNotSupported);
    EXPECT_EQ(NFileUtilities::EjectVolume(NFile("/")), kNErrNotSupported);
}

namespace
{
// A fresh folder on a file system other than the temporary folder's, or an
// empty path when no such place can be written here.
class OtherDeviceFolder
{
public:
    explicit OtherDeviceFolder(const std::string& near)
    {
        struct stat nearInfo, info;
        if (stat(near.c_str(), &nearInfo) != 0)
            return;
        for (const char* base : {"/dev/shm", "/run/shm", "/var/tmp", "/run/user"})
        {
            std::string root = base;
            if (root == "/run/user")
                root += "/" + std::to_string(getuid());
            // Different st_dev values mean different file systems, where rename fails and a move
            // has to copy. Candidates on the same device, missing or not writable are passed over.
            if (stat(root.c_str(), &info) != 0 || info.st_dev == nearInfo.st_dev ||
                access(root.c_str(), W_OK) != 0)
                continue;
            std::string pattern = root + "/vela-test-XXXXXX";
            // mkdtemp writes the final name over the X characters, so it needs the string's own
            // buffer. mPath is set only on success and otherwise stays empty, which callers test
            // in order to skip.
            if (mkdtemp(pattern.data()) != nullptr)
            {
                mPath = pattern;
                return;
            }
        }
    }
    ~OtherDeviceFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ec);
    }
    const std::string& Path() const { return mPath; }
    std::string operator/(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

// A file that cannot be opened reads as an empty string, so absence has to be checked with
// Present.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Present(const std::string& path)
{
    struct stat info;
    // lstat does not follow links, so a dangling link left behind still counts as present.
    return lstat(path.c_str(), &info) == 0;
}

// Sets the immutable flag of a file for one scope; false when the file
// system or the user's rights do not allow it.
class ScopedImmutable
{
public:
    explicit ScopedImmutable(const std::string& path) : mPath(path)
    {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        // The current flags are read first so that setting or clearing the immutable bit keeps the
        // others.
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
        {
            flags |= FS_IMMUTABLE_FL;
            mSet = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            close(fd);
    }
    ~ScopedImmutable()
    {
        // Nothing is undone unless the constructor set the flag. While it is set the file cannot
        // be unlinked, so it must be cleared before the temporary folder is removed.
        int fd = mSet ? open(mPath.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
        {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            close(fd);
    }
    bool IsSet() const { return mSet; }

private:
    std::string mPath;
    bool mSet = false;
};

// Restores normal exchanges when a test ends.
struct ScopedExchangeMode
{
    explicit ScopedExchangeMode(int32_t mode) { NWinFile::SetExchangeTestMode(mode); }
    // The mode is set through a static call and would outlast the test; the destructor also resets
    // it when a failed assertion returns early.
    ~ScopedExchangeMode() { NWinFile::SetExchangeTestMode(0); }
};
} // namespace

TEST(NFile, MovesAcrossFileSystems)
{
    TempFolder tmp;
    OtherDeviceFolder other(tmp.Path());
    if (other.Path().empty())
        GTEST_SKIP() << "no second file system to move to";
    NFile destination(other.Path().c_str());

    // A file larger than one copy buffer keeps its bytes and its mode.
    std::string big(200000, 'x');
    // Marks at intervals of 97 bytes break up the uniform fill, so a block copied twice or in the
    // wrong order would show.
    for (size_t n = 0; n < big.size(); n += 97)
        big[n] = char('a' + n % 26);
    tmp.Write("big", big);
    chmod((tmp / "big").c_str(), 0640);
    EXPECT_EQ(tmp.File("big").MoveTo(destination), kNoErr);
    EXPECT_EQ(ReadAll(other / "big"), big);
    EXPECT_FALSE(Present(tmp / "big"));
    struct stat info;
    ASSERT_EQ(stat((other / "big").c_str(), &info), 0);
    // The mask 07777 drops the file type from st_mode and leaves the permission bits to compare.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // A folder moves with its contents; links stay links.
    tmp.Write("tree/sub/leaf.txt", "leaf");
    // The relative target works at the destination too because sub moves along, so reading through
    // the moved link gives leaf.
    ASSERT_EQ(symlink("sub/leaf.txt", (tmp / "tree/link").c_str()), 0);
    EXPECT_EQ(tmp.File("tree").MoveTo(destination), kNoErr);
    EXPECT_EQ(ReadAll(other / "tree/sub/leaf.txt"), "leaf");
    EXPECT_EQ(ReadAll(other / "tree/link"), "leaf");
    EXPECT_TRUE(std::filesystem::is_symlink(other / "tree/link"));
    EXPECT_FALSE(Present(tmp / "tree"));

    // An existing target is never replaced.
    tmp.Write("big", "new");
    EXPECT_EQ(tmp.File("big").MoveTo(destination), kNErrDuplicate);
    EXPECT_EQ(tmp.Read("big"), "new");
    EXPECT_EQ(ReadAll(other / "big"), big);

    // A copy that fails half-way (a pipe cannot be copied) leaves the
    // source whole and no part of the target.
    tmp.Write("odd/first.txt", "first");
    ASSERT_EQ(mkfifo((tmp / "odd/pipe").c_str(), 0600), 0);
    // Any failure status is accepted here; what counts is that the source is complete and no part
    // of odd is left at the destination.
    EXPECT_NE(tmp.File("odd").MoveTo(destination), kNoErr);
    EXPECT_EQ(tmp.Read("odd/first.txt"), "first");
    EXPECT_TRUE(Present(tmp / "odd/pipe"));
    EXPECT_FALSE(Present(other / "odd"));

    // A source that cannot be removed after the copy fails the move, and
    // the copy goes again.
    tmp.Write("locked", "kept");
    // Declared after tmp, this object is destroyed first, so the flag is gone when tmp removes the
    // file. Setting the flag needs privileges; without them the test ends here.
    ScopedImmutable immutable(tmp / "locked");
    if (!immutable.IsSet())
        return;
    // An immutable file can still be read and copied, so the failure comes at the removal of the
    // source.
    EXPECT_EQ(tmp.File("locked").MoveTo(destination), kNErrPermission);
    EXPECT_EQ(tmp.Read("locked"), "kept");
    EXPECT_FALSE(Present(other / "locked"));
}

TEST(NFile, ExchangeByThreeMovesRollsBackEachStep)
{
    // Mode -1 only forces the three moves; 1 to 3 fail that move.
    for (int32_t mode : {-1, 1, 2, 3})
    {
        TempFolder tmp;
        tmp.Write("a", "first");
        // b is a folder and a is a file, so the exchange must work across kinds and not just
        // between two files.
        tmp.Write("b/inner", "second");
        ScopedExchangeMode forced(mode);
        NStatus status = tmp.File("a").ExchangeWith(tmp.File("b"));
        bool swapped = mode == -1;
        EXPECT_EQ(status == kNoErr, swapped) << mode;
        // For mode -1, first ends up in b and second in a/inner. For modes 1 to 3 both are back at
        // their old paths.
        EXPECT_EQ(tmp.Read(swapped ? "b" : "a"), "first") << mode;
        EXPECT_EQ(tmp.Read(swapped ? "a/inner" : "b/inner"), "second") << mode;
        EXPECT_FALSE(Present(tmp / "a_exg")) << mode;
    }
}

TEST(NFile, ExchangeAcrossFileSystems)
{
    TempFolder tmp;
    OtherDeviceFolder other(tmp.Path());
    if (other.Path().empty())
        GTEST_SKIP() << "no second file system to exchange with";
    tmp.Write("a", "here");
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // the exchange starts.
    std::ofstream(other / "b", std::ios::binary) << "there";
    NFile a = tmp.File("a"), b((other / "b").c_str());
    EXPECT_EQ(a.ExchangeWith(b), kNoErr);
    EXPECT_EQ(tmp.Read("a"), "there");
    EXPECT_EQ(ReadAll(other / "b"), "here");
    EXPECT_FALSE(Present(tmp / "a_exg"));

    // The second move cannot copy a folder holding a pipe: both stay.
    tmp.Write("odd/first.txt", "first");
    ASSERT_EQ(mkfifo((tmp / "odd/pipe").c_str(), 0600), 0);
    EXPECT_NE(tmp.File("odd").ExchangeWith(b), kNoErr);
    EXPECT_EQ(tmp.Read("odd/first.txt"), "first");
    EXPECT_EQ(ReadAll(other / "b"), "here");
    EXPECT_FALSE(Present(tmp / "odd_exg"));
    EXPECT_FALSE(Present(other / "odd"));
}

TEST(NFile, WritableFollowsTheModeBitsForEveryUser)
{
    // CI runs as root, for whom access(W_OK) is true whatever the mode: the
    // answer must come from the write bits alone.
    TempFolder tmp;
    tmp.Write("a.txt", "hello");
    const std::string path = tmp / "a.txt";
    struct Case
    {
        mode_t mode;
        bool writable;
    };
    // One write bit for owner, group or others is enough: 0464 has it for the group and 0442 for
    // others. 0200 shows that read permission plays no part.
    for (const Case& c : {Case{0444, false}, Case{0400, false}, Case{0000, false}, Case{0644, true},
                          Case{0200, true}, Case{0464, true}, Case{0442, true}})
    {
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        EXPECT_EQ(tmp.File("a.txt").IsWritable(), c.writable) << std::oct << c.mode << " as uid " << getuid();
    }
    ASSERT_EQ(chmod((tmp / "").c_str(), 0555), 0);
    EXPECT_FALSE(tmp.File().IsWritable());
    // The write bit is put back because removing files from a folder needs it, and tmp must still
    // clean up.
    ASSERT_EQ(chmod((tmp / "").c_str(), 0755), 0);
}
