/*
 * Carries out file work on POSIX calls: path queries, locked handles, moves, saving, well-known
 * folders, ejecting and memory views. Rename and ExchangeWith go through MovePath, which refuses
 * an existing target and falls back from renameat2 to hard links, a checked rename, or a copy
 * between file systems. ReplaceContents instead writes a new file beside the target and renames it
 * over the old one. Open, OpenMapping and ReplaceContents take flock locks, which are advisory and
 * end with the descriptor. Each mapping records its own views under its own spin lock, so
 * UnmapView needs the mapping that made the view.
 */
#include "NWinFile.h"

#include "NFile.h"
#include "NSpinLock.h"
#include "NThread.h"
#include "NTimeUtilities.h"
#include "StLock.h"
#include "NWinSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <ftw.h>
#include <map>
#include <mutex>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// An open, locked file and the views made from it. The descriptor carries the flock, so the lock
// lasts until CloseMapping. size is read once at opening, and MapView checks ranges against it.
struct NWinFileMapping
{
    int fd = -1;
    int64_t size = 0;
    NSpinLock lock;
    // Address handed out -> base of the system view that holds it.
    std::map<void*, void*> bases;
};

namespace
{
std::string ToStd(const NString& s) { return std::string(s.GetUTF8()); }

NString FromStd(const std::string& s) { return NString(s.data(), NIndex(s.size()), kNStringEncodingUTF8); }

// 1 counts from the current position and 2 from the end; any other value counts from the start.
int ToWhence(int32_t origin)
{
    switch (origin)
    {
    case 1:
        return SEEK_CUR;
    case 2:
        return SEEK_END;
    default:
        return SEEK_SET;
    }
}

// The most one read or write call is asked to move; larger transfers loop.
constexpr uint64_t kTransferChunk = uint64_t(1) << 30;

// Positions the handle unless the request is "here".
NStatus Position(NWinFileHandle handle, int64_t offset, int32_t origin)
{
    // Skipping the seek lets Read and Write work on descriptors that cannot seek, such as pipes,
    // when the caller asks for no move.
    if (origin == 1 && offset == 0)
        return kNoErr;
    return NWinFile::SetPosition(handle, offset, origin);
}

// Syncs the folder that holds path, since a new or renamed entry is only sure to survive a power
// failure once its folder is on disk. "a/b" syncs "a", "/b" syncs "/", and a bare "b" syncs ".".
// Failures are ignored: the move itself has already been done.
void SyncFolderOf(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
}

// A name for a file being saved, beside the target.
std::string GetSaveName(const std::string& target)
{
    // One generator for each thread, so no lock is needed. The name is only a guess at a free one;
    // the caller must create it with O_EXCL and try again on a clash.
    static thread_local std::mt19937_64 sRandom{std::random_device{}()};
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = target + ".tmp-";
    // sizeof counts the terminating zero, hence the minus one: the index stays within the 62
    // characters. "doc.txt" becomes "doc.txt.tmp-" and six of them.
    for (int i = 0; i < 6; i++)
        name += kChars[sRandom() % (sizeof(kChars) - 1)];
    return name;
}

// Called by nftw for each entry. With FTW_DEPTH a folder arrives as FTW_DP after its contents, so
// it is empty by the time rmdir runs. A nonzero result stops the walk.
int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*)
{
    return (type == FTW_DP ? rmdir(path) : unlink(path)) == 0 ? 0 : -1;
}

// Removes a file, a link or a whole folder tree; never follows links.
bool RemoveTree(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return unlink(path.c_str()) == 0;
    // FTW_PHYS reports links as links, so the walk does not leave the tree. At most 16 folders are
    // held open at once.
    return nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

int SyncEntry(const char* path, const struct stat*, int type, struct FTW*)
{
    // Links and special files are passed over: opening a link would fail under O_NOFOLLOW, and
    // opening a pipe could block. Their entries are covered by the sync of the folder.
    if (type == FTW_F || type == FTW_DP)
    {
        int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (type == FTW_DP ? O_DIRECTORY : 0));
        if (fd < 0)
            return -1;
        int result = fsync(fd);
        close(fd);
        return result;
    }
    return 0;
}

// Copies a regular file's bytes and mode to a new file, synced to disk.
int CopyFile(const std::string& from, const std::string& to)
{
    int src = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (src < 0)
        return errno;
    struct stat info;
    fstat(src, &info);
    // O_EXCL makes a target that appeared in the meantime an error instead of overwriting it, and
    // it means the unlink at the end removes only a file made here.
    int dst = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, info.st_mode & 07777);
    if (dst < 0)
    {
        int err = errno;
        close(src);
        return err;
    }
    int err = 0;
    char buffer[65536];
    for (;;)
    {
        ssize_t n = read(src, buffer, sizeof(buffer));
        if (n == 0)
            break;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        for (ssize_t put = 0; put < n && err == 0;)
        {
            // write may take fewer bytes than offered, so put moves on by what was taken. After
            // EINTR neither branch applies and the same bytes are offered again.
            ssize_t w = write(dst, buffer + put, size_t(n - put));
            if (w < 0 && errno != EINTR)
                err = errno;
            else if (w > 0)
                put += w;
        }
        if (err != 0)
            break;
    }
    // The data must be on disk before success is reported, because MoveAcross then deletes the
    // source.
    if (err == 0 && fsync(dst) != 0)
        err = errno;
    close(src);
    close(dst);
    if (err != 0)
        unlink(to.c_str());
    return err;
}

// Moves across file systems: copy, then remove the source. A file whose
// source cannot be removed loses its copy again, so the move fails cleanly;
// a folder keeps its complete copy, as the source may be partly removed.
int MoveAcross(const std::string& from, const std::string& to)
{
    struct stat info, existing;
    if (lstat(from.c_str(), &info) != 0)
        return errno;
    // The folder copy below would merge into an existing target, and its clean-up would then
    // delete what was there before. Hence the refusal up front.
    if (lstat(to.c_str(), &existing) == 0)
        return EEXIST;
    int err = 0;
    if (S_ISREG(info.st_mode))
        err = CopyFile(from, to);
    else
    {
        std::error_code ec;
        std::filesystem::copy(
            from, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
            ec);
        // The copied tree reaches the disk before the source goes.
        if (!ec && S_ISDIR(info.st_mode) && nftw(to.c_str(), SyncEntry, 16, FTW_DEPTH | FTW_PHYS) != 0)
            ec = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
        if (ec)
        {
            RemoveTree(to);
            err = ec.value() != 0 ? ec.value() : EIO;
        }
    }
    if (err != 0)
        return err;
    // The new entry is made durable before the source is removed, so a crash between the two
    // leaves at least one copy.
    SyncFolderOf(to);
    if (!S_ISDIR(info.st_mode))
    {
        if (unlink(from.c_str()) == 0)
            return 0;
        err = errno;
        unlink(to.c_str());
        SyncFolderOf(to);
        return err;
    }
    // Cleared so that an old error is not taken for the cause; a failure that sets none is
    // reported as EIO.
    errno = 0;
    if (RemoveTree(from))
        return 0;
    return errno != 0 ? errno : EIO;
}

// Test hook of ExchangeWith: 0 normal; otherwise the three moves are taken
// even where the system could swap, and move 1 to 3 fails when named.
std::atomic<int32_t> gExchangeTestMode{0};

// rename() that never replaces: errno-style result.
int MoveNoReplace(const std::string& from, const std::string& to)
{
    // With RENAME_NOREPLACE the kernel checks and renames in one step. The fallback below is only
    // for systems that do not support the flag.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    int err = errno;
    if (err == EINVAL || err == ENOSYS || err == ENOTSUP)
    {
        // The file system cannot refuse to replace: a hard link can, for
        // files; folders fall back to a check before the rename.
        struct stat info;
        if (lstat(from.c_str(), &info) != 0)
            return errno;
        if (!S_ISDIR(info.st_mode))
        {
            // link fails with EEXIST when the target is there, which gives the same refusal. The
            // item has both names until the unlink.
            if (link(from.c_str(), to.c_str()) == 0)
                return unlink(from.c_str()) == 0 ? 0 : errno;
            err = errno;
            // These three errors mean that a hard link cannot be made here, so the checked rename
            // gets its turn. Anything else, EEXIST included, is the final answer.
            if (err != EPERM && err != ENOTSUP && err != EXDEV)
                return err;
        }
        if (lstat(to.c_str(), &info) == 0)
            return EEXIST;
        if (rename(from.c_str(), to.c_str()) == 0)
            return 0;
        err = errno;
    }
    if (err == EXDEV)
        return MoveAcross(from, to);
    return err;
}

NStatus MovePath(const std::string& from, const std::string& to)
{
    // The folder is synced only after a successful move. Callers compare the result with kNoErr,
    // so GetErrorCode has to map 0 to it.
    int err = MoveNoReplace(from, to);
    if (err == 0)
        SyncFolderOf(to);
    return NWinSystem::GetErrorCode(err);
}

std::string GetEnv(const char* name)
{
    const char* value = getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string GetHome()
{
    std::string home = GetEnv("HOME");
    return home.empty() ? std::string("/") : home;
}

// An XDG base folder: the variable when it holds an absolute path, else the
// default below the home folder.
std::string GetXDGBase(const char* variable, const char* fallback)
{
    std::string value = GetEnv(variable);
    if (!value.empty() && value[0] == '/')
        return value;
    return GetHome() + "/" + fallback;
}

// A user folder from $XDG_CONFIG_HOME/user-dirs.dirs, else the default below
// the home folder.
std::string GetUserDir(const char* key, const char* fallback)
{
    std::ifstream file(GetXDGBase("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    // Matches lines such as XDG_DESKTOP_DIR="$HOME/Desktop". The prefix takes in the opening
    // quote, and the value is what stands between it and the closing one.
    std::string line, prefix = std::string(key) + "=\"";
    while (std::getline(file, line))
    {
        if (line.compare(0, prefix.size(), prefix) != 0 || line.back() != '"')
            continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        // Only a leading $HOME is expanded, by cutting its five characters. With HOME=/h,
        // "$HOME/Desktop" becomes "/h/Desktop". Values that are still not absolute are ignored.
        if (value.compare(0, 5, "$HOME") == 0)
            value = GetHome() + value.substr(5);
        if (!value.empty() && value[0] == '/')
            return value;
    }
    return GetHome() + "/" + fallback;
}

void MakePath(const std::string& path)
{
    std::error_code ec;
    // Taking an error_code keeps this from throwing. A failure is dropped, so a caller that needs
    // the folder notices only when it uses it.
    std::filesystem::create_directories(path, ec);
}

// A folder that only this user may use: a real folder (not a link), owned by
// the user, closed to everyone else.
bool IsPrivateFolder(const std::string& path)
{
    struct stat info;
    // lstat looks at the entry itself, so a link to a suitable folder does not pass. The mask 077
    // covers every group and other bit: 0700 passes, 0750 does not.
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

std::string ReadLine(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    // A missing or unreadable file gives an empty string, which callers treat as an unset
    // attribute.
    std::getline(file, line);
    return line;
}

// Runs a program with an argument vector (no shell); true when it exits 0.
bool RunProgram(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    // The pointers lead into args, which must stay unchanged until the spawn has returned. The
    // list needs its closing null.
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The program's output and error text go to /dev/null; only the exit status counts.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0)
        return false;
    int status = 0;
    // A signal can interrupt the wait, so EINTR tries again. The child has to be collected here,
    // or it would stay behind as a zombie.
    while (waitpid(pid, &status, 0) < 0)
    {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Percent-encodes a path for a trash information file.
std::string EncodeTrashPath(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes above 127 give valid table indexes. A space (0x20) is written as
    // %20, and the slashes stay as they are.
    for (unsigned char c : path)
    {
        if (isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            out += char(c);
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Moves an item to the home trash; items on another file system, which the
// home trash cannot take, are removed for good.
NStatus MoveToTrash(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return kNErrPermission;
    std::string absolute = path;
    if (absolute[0] != '/')
    {
        char cwd[4096];
        if (getcwd(cwd, sizeof(cwd)) == nullptr)
            return kNErrPermission;
        absolute = std::string(cwd) + "/" + path;
    }
    std::string trash = GetXDGBase("XDG_DATA_HOME", ".local/share") + "/Trash";
    MakePath(trash + "/files");
    MakePath(trash + "/info");
    chmod(trash.c_str(), 0700);

    // A path that ends in a slash leaves no name and is refused.
    std::string name = absolute.substr(absolute.rfind('/') + 1);
    if (name.empty())
        return kNErrPermission;
    for (int i = 1; i < 10000; i++)
    {
        std::string candidate = i == 1 ? name : name + "." + std::to_string(i);
        std::string infoPath = trash + "/info/" + candidate + ".trashinfo";
        // Creating the information file with O_EXCL claims the name before the item moves, so two
        // programs cannot both take it. For a second "a.txt" the claim becomes "a.txt.2", then
        // "a.txt.3".
        int fd = open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return kNErrPermission;
        }
        time_t now = time(nullptr);
        struct tm local;
        localtime_r(&now, &local);
        char date[32];
        strftime(date, sizeof(date), "%Y-%m-%dT%H:%M:%S", &local);
        std::string text =
            "[Trash Info]\nPath=" + EncodeTrashPath(absolute) + "\nDeletionDate=" + date + "\n";
        bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
        close(fd);
        std::string target = trash + "/files/" + candidate;
        if (written && renameat2(AT_FDCWD, absolute.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return kNoErr;
        int err = errno;
        // The item did not arrive under this name, so its information file must not stay behind. A
        // name already taken in files leads to the next number.
        unlink(infoPath.c_str());
        if (err == EEXIST)
            continue;
        if (written && err == EXDEV)
            return RemoveTree(absolute) ? kNoErr : kNErrPermission;
        return kNErrPermission;
    }
    return kNErrPermission;
}
} // namespace

bool NWinFile::Exists(const NString& path)
{
    struct stat info;
    // lstat does not follow links, so a link whose target is gone still exists here.
    return !path.IsEmpty() && lstat(path.GetUTF8(), &info) == 0;
}

// Anything that exists and does not lead to a folder counts, including devices and dangling links.
// A link to a folder is not a file, because IsDirectory follows links.
bool NWinFile::IsFile(const NString& path) { return Exists(path) && !IsDirectory(path); }

bool NWinFile::IsDirectory(const NString& path)
{
    struct stat info;
    return !path.IsEmpty() && stat(path.GetUTF8(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool NWinFile::IsLink(const NString& path)
{
    struct stat info;
    return !path.IsEmpty() && lstat(path.GetUTF8(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The read-only attribute is the absence of every write bit, so the answer is
// the same whoever asks (access() says yes to root whatever the mode).
bool NWinFile::IsWritable(const NString& path)
{
    struct stat info;
    return !path.IsEmpty() && stat(path.GetUTF8(), &info) == 0 &&
           (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

int64_t NWinFile::GetSize(const NString& path)
{
    struct stat info;
    // A missing path gives 0, the same as an empty file; callers that must tell them apart need
    // Exists.
    if (path.IsEmpty() || stat(path.GetUTF8(), &info) != 0)
        return 0;
    return int64_t(info.st_size);
}

NWinFileHandle NWinFile::Open(const NString& path, int32_t permission)
{
    int flags;
    // 0 reads, 1 appends, 2 reads and appends, and any other value writes from the start without
    // truncating. With O_APPEND each write lands at the end of the file, whatever position was set
    // before.
    switch (permission)
    {
    case 0:
        flags = O_RDONLY;
        break;
    case 1:
        flags = O_WRONLY | O_APPEND;
        break;
    case 2:
        flags = O_RDWR | O_APPEND;
        break;
    default:
        flags = O_WRONLY;
        break;
    }
    if (path.IsEmpty())
        return kNWinFileNone;
    // O_CREAT applies to every mode, so even an open for reading makes a missing file. O_CLOEXEC
    // keeps the descriptor, and with it the lock, out of programs started later.
    int fd = open(path.GetUTF8(), flags | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return kNWinFileNone;
    // Readers share the file with other readers; any other open keeps it to
    // itself while this handle lives. (Two copies of the program read the
    // same string tables and libraries at once.)
    if (flock(fd, (permission == 0 ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0)
    {
        close(fd);
        // close could change errno, and the lock's own error would read as "try again"; callers
        // that look at errno see a refused access instead.
        errno = EACCES;
        return kNWinFileNone;
    }
    return fd;
}

bool NWinFile::Close(NWinFileHandle handle) { return handle != kNWinFileNone && close(handle) == 0; }

int64_t NWinFile::GetPosition(NWinFileHandle handle)
{
    off_t position = lseek(handle, 0, SEEK_CUR);
    // A failed seek, as on a pipe, reads as position 0.
    return position < 0 ? 0 : int64_t(position);
}

NStatus NWinFile::SetPosition(NWinFileHandle handle, int64_t offset, int32_t origin)
{
    if (lseek(handle, off_t(offset), ToWhence(origin)) < 0)
        return NWinSystem::GetLastErrorCode();
    return kNoErr;
}

NStatus NWinFile::Read(NWinFileHandle handle, int64_t size, void* buffer, int64_t& done, int64_t offset,
                       int32_t origin)
{
    done = 0;
    if (size < 0)
        return kNErrParam;
    NStatus status = Position(handle, offset, origin);
    if (status != kNoErr)
        return status;
    // The whole 64-bit size, asked for in chunks.
    uint64_t wanted = uint64_t(size);
    uint64_t got = 0;
    while (got < wanted)
    {
        ssize_t n =
            read(handle, static_cast<uint8_t*>(buffer) + got, size_t(std::min(wanted - got, kTransferChunk)));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            // An error after some bytes have arrived is held back: the caller gets those bytes
            // with kNoErr, and a lasting error shows up on the next call.
            if (got == 0)
                return NWinSystem::GetLastErrorCode();
            break;
        }
        if (n == 0)
            break;
        got += uint64_t(n);
    }
    // Nothing read means the end of the file. A request for 0 bytes ends here too, so callers
    // should not take this status as proof of the end after an empty request.
    if (got == 0)
        return kNErrExhaustedSrc;
    done = int64_t(got);
    return kNoErr;
}

NStatus NWinFile::Write(NWinFileHandle handle, int64_t size, const void* buffer, int64_t& done,
                        int64_t offset, int32_t origin)
{
    done = 0;
    if (size < 0)
        return kNErrParam;
    NStatus status = Position(handle, offset, origin);
    if (status != kNoErr)
        return status;
    uint64_t wanted = uint64_t(size);
    uint64_t put = 0;
    while (put < wanted)
    {
        ssize_t n = write(handle, static_cast<const uint8_t*>(buffer) + put,
                          size_t(std::min(wanted - put, kTransferChunk)));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        if (n == 0)
            break;
        put += uint64_t(n);
    }
    // done holds the count even on failure, so the caller can tell how much of the buffer went
    // out.
    done = int64_t(put);
    // Every write that stops short is reported as a full disk, whatever the
    // system said.
    return put == wanted ? kNoErr : kNErrDiskFull;
}

NStatus NWinFile::ReplaceContents(const NString& path, const void* bytes, int64_t size)
{
    if (size < 0)
        return kNErrParam;
    std::string target = ToStd(path);

    // Save through a link to the file it names.
    if (IsLink(path))
        target = ToStd(ResolveLink(path));

    // Refuse, as an open would, while another handle holds the file.
    int held = open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat info;
    // info is filled only when this is true; the later use of its mode depends on that. A target
    // that does not exist yet leaves held at -1 and is created by the rename.
    bool exists = held >= 0 && fstat(held, &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
    {
        close(held);
        return kNErrPermission;
    }
    if (held >= 0 && flock(held, LOCK_EX | LOCK_NB) != 0)
    {
        close(held);
        return kNErrPermission;
    }

    std::string temporary;
    int fd = -1;
    // Only a name clash is worth another try; any other error, such as a folder without write
    // permission, ends the loop.
    for (int attempt = 0; attempt < 100 && fd < 0; attempt++)
    {
        temporary = GetSaveName(target);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
    {
        if (held >= 0)
            close(held);
        return kNErrPermission;
    }

    NStatus status = kNoErr;
    // The new file replaces the old one's inode, so the old permissions have to be carried over.
    // fchmod is not narrowed by the umask: 0664 stays 0664.
    if (exists)
        fchmod(fd, info.st_mode & 07777);
    int64_t done = 0;
    // Offset 0 with origin 1 means "here", so no seek is made. The fsync comes before the rename,
    // or a crash could leave the target's name on a file whose data never reached the disk.
    if (Write(fd, size, bytes, done, 0, 1) != kNoErr || fsync(fd) != 0)
        status = kNErrDiskFull;
    if (close(fd) != 0 && status == kNoErr)
        status = kNErrDiskFull;
    // rename swaps the name in one step: a reader opens either the whole old file or the whole new
    // one. Until here the target is untouched, so every earlier failure leaves it as it was.
    if (status == kNoErr && rename(temporary.c_str(), target.c_str()) != 0)
        status = NWinSystem::GetLastErrorCode();
    if (status != kNoErr)
        unlink(temporary.c_str());
    else
        SyncFolderOf(target);
    // held is kept to the end so that its lock covers the rename as well.
    if (held >= 0)
        close(held);
    return status;
}

NStatus NWinFile::CreateExclusive(const NString& path)
{
    // Existence check and creation are one step, so of two callers with the same path just one
    // gets kNoErr and the other kNErrDuplicate. The file stays, empty and open to its owner only.
    int fd = open(path.GetUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
    {
        close(fd);
        return kNoErr;
    }
    return errno == EEXIST ? kNErrDuplicate : kNErrPermission;
}

NString NWinFile::GetCurrentPath()
{
    // With a null buffer the C library allocates one of the right length, which has to be freed
    // here.
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr)
        return NString();
    NString path = FromStd(cwd);
    free(cwd);
    return path;
}

NStatus NWinFile::SetSize(const NString& path, NWinFileHandle handle, int64_t size)
{
    // path and handle must name the same file: the size is read through the path and changed
    // through the handle. When the size already fits, the handle's position stays where it was;
    // otherwise it ends at the new size.
    if (GetSize(path) == size)
        return kNoErr;
    NStatus status = SetPosition(handle, size, 0);
    if (status == kNoErr && ftruncate(handle, off_t(size)) != 0)
        status = NWinSystem::GetLastErrorCode();
    return status;
}

NStatus NWinFile::CreateDirectory(const NString& path)
{
    if (path.IsEmpty())
        return kNErrNotFound;
    // Makes one level only; the parent has to exist, and an existing folder is an error.
    return mkdir(path.GetUTF8(), 0777) == 0 ? kNoErr : NWinSystem::GetLastErrorCode();
}

NStatus NWinFile::Delete(const NString& path, bool throughShell)
{
    if (path.IsEmpty())
        return kNErrPermission;
    if (throughShell)
        return MoveToTrash(ToStd(path));
    struct stat info;
    if (lstat(path.GetUTF8(), &info) != 0)
        return kNErrPermission;
    // A link to a folder is removed as a link, never through to its target.
    int result = S_ISDIR(info.st_mode) ? rmdir(path.GetUTF8()) : unlink(path.GetUTF8());
    return result == 0 ? kNoErr : kNErrPermission;
}

NStatus NWinFile::Rename(const NString& path, const NString& target, bool move, bool targetIsPath,
                         NString& newPath)
{
    // newPath is set before any check, so with move false the caller learns the resulting path and
    // nothing on disk changes. Renaming "/a/x" to the bare name "y" gives "/a/y".
    newPath = targetIsPath ? target : GetChild(GetParent(path), target);
    if (!move)
        return kNoErr;
    if (path.IsEmpty() || newPath.IsEmpty())
        return kNErrNotFound;
    return MovePath(ToStd(path), ToStd(newPath));
}

NStatus NWinFile::ExchangeWith(const NString& pathA, const NString& pathB)
{
    std::string a = ToStd(pathA), b = ToStd(pathB);
    if (a.empty() || b.empty())
        return kNErrNotFound;
    int32_t testMode = gExchangeTestMode.load();
    if (testMode == 0)
    {
        // RENAME_EXCHANGE swaps both names at once, so there is no moment when either is missing.
        // Both folders are synced, as the items may lie in different ones.
        if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
        {
            SyncFolderOf(a);
            SyncFolderOf(b);
            return kNoErr;
        }
        int err = errno;
        // These errors mean that the swap is not available for this pair, so the slower way is
        // tried. Others, such as a missing item, would defeat the three moves too.
        if (err != EINVAL && err != ENOSYS && err != ENOTSUP && err != EXDEV)
            return NWinSystem::GetErrorCode(err);
    }

    // Three moves through "<name>_exg" beside A, each undone when a later
    // one fails, so both items end as they were.
    auto move = [testMode](int32_t step, const std::string& from, const std::string& to)
    { return testMode == step ? NWinSystem::GetErrorCode(EIO) : MovePath(from, to); };
    // For A "/d/a" the stopover is "/d/a_exg". B goes there, A goes to B's place, then the
    // stopover goes to A's place. An item already at the stopover makes the first move fail, with
    // nothing changed.
    std::string t = ToStd(GetChild(GetParent(pathA), FromStd(ToStd(NFile(pathA).GetName()) + "_exg")));
    NStatus status = move(1, b, t);
    if (status != kNoErr)
        return status;
    status = move(2, a, b);
    if (status != kNoErr)
    {
        MovePath(t, b);
        return status;
    }
    status = move(3, t, a);
    if (status != kNoErr)
    {
        // The order matters: A has to leave B's place before B can return to it, because MovePath
        // refuses an occupied target.
        MovePath(b, a);
        MovePath(t, b);
    }
    return status;
}

void NWinFile::SetExchangeTestMode(int32_t mode) { gExchangeTestMode.store(mode); }

NString NWinFile::GetParent(const NString& path)
{
    std::string s = ToStd(path);
    std::string::size_type slash = s.rfind(kNPathSeparator);
    // A bare name has no parent to cut off and comes back unchanged.
    if (slash == std::string::npos)
        return path;
    // Items in the root have the root as parent; the root is its own.
    if (slash == 0)
        return NString("/");
    return FromStd(s.substr(0, slash));
}

NString NWinFile::GetChild(const NString& path, const NString& name)
{
    std::string s = ToStd(path);
    // One trailing separator is dropped so that it is not doubled: "/" and "x" give "/x", and
    // "/a/" and "x" give "/a/x".
    if (!s.empty() && s.back() == kNPathSeparator)
        s.pop_back();
    return FromStd(s + kNPathSeparator + ToStd(name));
}

NString NWinFile::GetDisplayName(const NString& path, bool hideExtension)
{
    std::string s = ToStd(path);
    std::string::size_type slash = s.rfind(kNPathSeparator);
    std::string name = slash == std::string::npos ? s : s.substr(slash + 1);
    // Linux desktops show extensions: the "hide extensions" setting is off.
    (void)hideExtension;
    return FromStd(name);
}

std::vector<NFile> NWinFile::GetChildren(const NString& folder)
{
    std::vector<NFile> children;
    if (folder.IsEmpty())
        return children;
    // A folder that cannot be opened gives an empty list, the same as an empty folder. Entries
    // come in the order of the file system, not sorted.
    DIR* dir = opendir(folder.GetUTF8());
    if (dir == nullptr)
        return children;
    std::string prefix = ToStd(folder);
    if (prefix.empty() || prefix.back() != kNPathSeparator)
        prefix += kNPathSeparator;
    while (struct dirent* entry = readdir(dir))
    {
        const char* name = entry->d_name;
        if (name[0] == 0 || strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        // A name that is not UTF-8 cannot be held in a string: skip it
        // rather than hand out a path to something else.
        NString text(name, NIndex(strlen(name)), kNStringEncodingUTF8);
        if (text.IsEmpty())
            continue;
        children.emplace_back(FromStd(prefix + name));
    }
    closedir(dir);
    return children;
}

NString NWinFile::ResolveLink(const NString& path)
{
    // realpath resolves every link along the way, not just the last, and needs the target to
    // exist. For a dangling link the path comes back as it was.
    char* resolved = realpath(path.GetUTF8(), nullptr);
    if (resolved == nullptr)
        return path;
    NString result(resolved, NIndex(strlen(resolved)), kNStringEncodingUTF8);
    free(resolved);
    return result.IsEmpty() ? path : result;
}

NString NWinFile::GetTemporaryPath()
{
    std::string base = GetEnv("TMPDIR");
    if (base.empty() || base[0] != '/')
        base = "/tmp";
    // Trailing slashes go, so that "/tmp" and "/tmp/" give the same folder and the same entry in
    // sFallbacks.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string folder = base + "/" + program_invocation_short_name + "-" + std::to_string(geteuid());
    // mkdir fails when the folder is there from an earlier run, and then it must prove to be this
    // user's own. The user id in the name keeps the users of one machine apart.
    if (mkdir(folder.c_str(), 0700) == 0 || IsPrivateFolder(folder))
        return FromStd(folder);

    // The usual name is taken by something we cannot trust: use a fresh
    // folder of this process instead.
    static std::mutex sLock;
    static std::map<std::string, std::string> sFallbacks;
    std::lock_guard<std::mutex> guard(sLock);
    std::string& fallback = sFallbacks[base];
    // The fallback is remembered for each base, so repeated calls agree on one folder, and it is
    // checked again each time in case it was removed. mkdtemp fills in the pattern in place; if it
    // fails, the path is empty and the next call tries again.
    if (fallback.empty() || !IsPrivateFolder(fallback))
    {
        std::string pattern = folder + "-XXXXXX";
        fallback = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    return FromStd(fallback);
}

NFile NWinFile::GetDirectory(bool common, int32_t location)
{
    std::string path;
    switch (location)
    {
    case 0:
        path = GetHome();
        break;
    case 1:
        path = GetUserDir("XDG_DESKTOP_DIR", "Desktop");
        break;
    case 2:
        path = common ? GetUserDir("XDG_PUBLICSHARE_DIR", "Public")
                      : GetUserDir("XDG_DOCUMENTS_DIR", "Documents");
        break;
    case 3:
        path = "/usr/local/share";
        break;
    case 4:
        path = GetXDGBase("XDG_CACHE_HOME", ".cache");
        break;
    case 5:
        // Returned at once, since GetTemporaryPath has already made its folder with private
        // permissions.
        return NFile(GetTemporaryPath());
    case 6:
        path = common ? std::string("/usr/local/share") : GetXDGBase("XDG_DATA_HOME", ".local/share");
        break;
    default:
        return NFile();
    }
    // The folder is created when missing, but a failure is not reported, so the returned path may
    // not exist, for instance without the right to write there.
    MakePath(path);
    return NFile(FromStd(path));
}

NStatus NWinFile::GetRemovableDevice(uint32_t deviceMajor, uint32_t deviceMinor, std::string* volumeName,
                                     std::string* diskName)
{
    // The block device of the numbers; file systems without one (the
    // virtual ones, overlays, network shares) are not removable.
    char sysPath[64];
    snprintf(sysPath, sizeof(sysPath), "/sys/dev/block/%u:%u", deviceMajor, deviceMinor);
    char* resolved = realpath(sysPath, nullptr);
    if (resolved == nullptr)
        return kNErrNotSupported;
    std::string device(resolved);
    free(resolved);

    // The resolved path of a partition ends in disk and partition, such as ".../sdb/sdb1", and has
    // a "partition" entry. Its disk is the parent, so volumeName becomes "sdb1" and diskName
    // "sdb". For a whole disk both names are the same.
    bool isPartition = access((device + "/partition").c_str(), F_OK) == 0;
    std::string disk = isPartition ? device.substr(0, device.rfind('/')) : device;
    bool optical = deviceMajor == 11;
    // The attribute is read from the disk, not from the partition.
    bool removable = ReadLine(disk + "/removable") == "1";
    if (!optical && !removable)
        return kNErrNotSupported;

    if (volumeName != nullptr)
        *volumeName = device.substr(device.rfind('/') + 1);
    if (diskName != nullptr)
        *diskName = disk.substr(disk.rfind('/') + 1);
    return kNoErr;
}

NStatus NWinFile::EjectVolume(const NString& path)
{
    struct stat info;
    if (path.IsEmpty() || stat(path.GetUTF8(), &info) != 0)
        return kNErrNotFound;

    std::string volumeName, diskName;
    // st_dev is the device that holds the path, so any file on the volume will do, not just its
    // mount point.
    NStatus status = GetRemovableDevice(major(info.st_dev), minor(info.st_dev), &volumeName, &diskName);
    if (status != kNoErr)
        return status;

    // Unmount, retrying while the volume is busy, then power the drive off.
    bool unmounted = false;
    // At most 20 tries with 19 pauses of half a second: up to 9.5 seconds of sleep on the calling
    // thread, besides the time the tool itself takes.
    for (int attempt = 0; attempt < 20 && !unmounted; attempt++)
    {
        if (attempt > 0)
            NThread::Sleep(0.5);
        unmounted = RunProgram({"udisksctl", "unmount", "--no-user-interaction", "-b", "/dev/" + volumeName});
    }
    // Power is cut only after a successful unmount, as data could still be waiting to be written.
    if (!unmounted)
        return kNErrPermission;
    if (!RunProgram({"udisksctl", "power-off", "--no-user-interaction", "-b", "/dev/" + diskName}))
        return kNErrPermission;
    return kNoErr;
}

NWinFileMapping* NWinFile::OpenMapping(const NString& path, int32_t mode)
{
    if (path.IsEmpty())
        return nullptr;
    int fd = open(path.GetUTF8(), (mode == 1 ? O_RDWR : O_RDONLY) | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return nullptr;
    // Readers may share the file; a writer keeps it to itself.
    struct stat info;
    // An empty file is refused because a view of zero bytes cannot be mapped. info is valid in the
    // last test only because fstat has succeeded before it.
    if (flock(fd, (mode == 1 ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 || fstat(fd, &info) != 0 ||
        info.st_size == 0)
    {
        close(fd);
        return nullptr;
    }
    NWinFileMapping* mapping = new NWinFileMapping;
    mapping->fd = fd;
    mapping->size = int64_t(info.st_size);
    return mapping;
}

void NWinFile::CloseMapping(NWinFileMapping* mapping)
{
    if (mapping == nullptr)
        return;
    // Closing the descriptor releases the lock but does not end the views. Unmap them first: the
    // table that UnmapView needs is deleted with the mapping.
    if (mapping->fd >= 0)
        close(mapping->fd);
    delete mapping;
}

void* NWinFile::MapView(NWinFileMapping* mapping, int64_t offset, uint32_t size, int32_t mode)
{
    if (mapping == nullptr || mode < 0 || mode > 2 || offset < 0 || size == 0)
        return nullptr;
    // Pages past the end of the file fault on access: refuse such views.
    if (offset > mapping->size || int64_t(size) > mapping->size - offset)
        return nullptr;
    StLock guard(mapping->lock);
    int64_t granularity = GetAllocationGranularity();
    // mmap takes only offsets that are multiples of the page size, so the view starts earlier and
    // the caller gets an address inside it. With 4096-byte pages, offset 5000 has slack 904: the
    // map starts at 4096 and the address is base + 904.
    int64_t slack = offset % granularity;
    // Mode 0 is read-only, 1 writes through to the file, and 2 gives private pages whose changes
    // never reach it. Mode 1 needs a mapping opened with mode 1, as shared writing requires a
    // descriptor open for writing.
    int prot = mode == 0 ? PROT_READ : PROT_READ | PROT_WRITE;
    int flags = mode == 2 ? MAP_PRIVATE : MAP_SHARED;
    void* base = mmap(nullptr, size_t(size) + size_t(slack), prot, flags, mapping->fd, off_t(offset - slack));
    if (base == MAP_FAILED)
        return nullptr;
    void* address = static_cast<uint8_t*>(base) + slack;
    // Kept because UnmapView gets only the inner address and must find the page-aligned base that
    // munmap requires.
    mapping->bases[address] = base;
    return address;
}

void NWinFile::UnmapView(NWinFileMapping* mapping, void* address, uint32_t size, int32_t mode)
{
    if (mapping == nullptr)
        return;
    StLock guard(mapping->lock);
    auto found = mapping->bases.find(address);
    // An address that did not come from this mapping, or was already unmapped, is ignored.
    if (found == mapping->bases.end())
        return;
    void* base = found->second;
    // The slack is added back to get the mapped length, so size must be the one given to MapView;
    // a smaller one could leave pages mapped.
    size_t length = size_t(size) + size_t(static_cast<uint8_t*>(address) - static_cast<uint8_t*>(base));
    if (mode == 1)
        msync(base, length, MS_SYNC);
    munmap(base, length);
    mapping->bases.erase(found);
}

int64_t NWinFile::GetAllocationGranularity()
{
    // The page size cannot change while the process runs, so it is asked for once.
    static const int64_t sPageSize = sysconf(_SC_PAGESIZE);
    return sPageSize;
}
