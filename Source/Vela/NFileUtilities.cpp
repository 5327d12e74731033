#include "NFileUtilities.h"

#include "NFileIterator.h"
#include "NWinFile.h"
#include "NStringEncoder.h"
#include "NWinSystem.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
NString FromStd(const std::string& s) { return NString(s.data(), NIndex(s.size()), kNStringEncodingUTF8); }

// A name for the file being saved, beside the target.
std::string GetSaveName(const std::string& target)
{
    static thread_local std::mt19937_64 sRandom{std::random_device{}()};
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = target + ".tmp-";
    for (int i = 0; i < 6; i++)
        name += kChars[sRandom() % (sizeof(kChars) - 1)];
    return name;
}

bool WriteAll(int fd, const uint8_t* bytes, size_t size)
{
    while (size > 0)
    {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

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
} // namespace

NData NFileUtilities::GetFileData(const NFile& file)
{
    NFile reader(file.GetPath());
    int64_t size = reader.GetSize();
    if (size <= 0 || size > INT32_MAX)
        return NData();
    NData data;
    if (!data.SetSize(NIndex(size)))
        return NData();
    if (reader.Open(kNFilePermissionRead, false) != kNoErr)
        return NData();
    int64_t done = 0;
    if (reader.Read(size, data.GetMutableBytes(0), done, 0, kNFileOriginCurrent) != kNoErr)
        done = 0;
    data.SetSize(NIndex(done));
    reader.Close();
    return data;
}

NStatus NFileUtilities::SetFileData(const NFile& file, const NData& data)
{
    if (!file.IsValid())
        return kNErrNotFound;
    std::string target = file.GetPath().GetUTF8();

    // Save through a link to the file it names.
    if (file.IsLink())
    {
        char* resolved = realpath(target.c_str(), nullptr);
        if (resolved != nullptr)
        {
            target = resolved;
            free(resolved);
        }
    }

    // Refuse, as an open would, while another handle holds the file.
    int held = open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat info;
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
    if (exists)
        fchmod(fd, info.st_mode & 07777);
    if (!WriteAll(fd, data.GetBytes(0), size_t(data.GetSize())) || fsync(fd) != 0)
        status = kNErrDiskFull;
    if (close(fd) != 0 && status == kNoErr)
        status = kNErrDiskFull;
    if (status == kNoErr && rename(temporary.c_str(), target.c_str()) != 0)
        status = NWinSystem::GetLastErrorCode();
    if (status != kNoErr)
        unlink(temporary.c_str());
    else
        SyncFolderOf(target);
    if (held >= 0)
        close(held);
    return status;
}

NString NFileUtilities::GetFileString(const NFile& file, NStringEncoding encoding)
{
    NData data = GetFileData(file);
    if (data.IsEmpty())
        return NString();
    if (encoding == kNStringEncodingInvalid)
        encoding = NStringEncoder::GetEncoding(data);
    if (encoding == kNStringEncodingInvalid)
        return NString();
    return NString(data, encoding);
}

NStatus NFileUtilities::SetFileString(const NFile& file, const NString& text, NStringEncoding encoding,
                                      NStringRendering flags)
{
    return SetFileData(file, text.GetData(encoding, flags));
}

NFile NFileUtilities::GetDirectory(NFileLocation location, const NString& subPath, bool common, bool create)
{
    NFile folder = NWinFile::GetDirectory(common, location);
    folder.ResolveLink();
    if (!subPath.IsEmpty() && folder.IsValid())
    {
        folder = folder.GetChild(subPath);
        folder.ResolveLink();
    }
    if (folder.IsValid() && !folder.Exists() && create)
        folder.CreateDirectory();
    return folder;
}

NFile NFileUtilities::GetCurrentDirectory()
{
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr)
        return NFile();
    NFile folder(NString(cwd, -1, kNStringEncodingUTF8));
    free(cwd);
    return folder;
}

NFile NFileUtilities::GetTemporaryFile(const NFile& folder, const NString& name)
{
    if (!folder.IsValid())
        return NFile();
    std::string base = "Temp", extension = ".tmp";
    if (!name.IsEmpty())
    {
        std::string text = name.GetUTF8();
        std::string::size_type dot = text.rfind('.');
        base = dot == std::string::npos ? text : text.substr(0, dot);
        extension = dot == std::string::npos ? std::string() : text.substr(dot);
    }
    for (long i = 0; i <= 9999; i++)
    {
        std::string candidate = base;
        if (i != 0)
        {
            char number[32];
            snprintf(number, sizeof(number), " %ld", i);
            candidate += number;
        }
        NFile file = folder.GetChild(FromStd(candidate + extension));
        // Created here and now, exclusively: no other process can have put
        // a file or a link under the name first.
        int fd = open(file.GetPath().GetUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
        {
            close(fd);
            return file;
        }
        if (errno != EEXIST)
            break;
    }
    return NFile();
}

NFile NFileUtilities::GetTemporaryFile(const NString& name)
{
    return GetTemporaryFile(GetDirectory(kNLocationTemporary, NString(), false, false), name);
}

NStatus NFileUtilities::EjectVolume(const NFile& file) { return NWinFile::EjectVolume(file.GetPath()); }

std::vector<NFile> NFileUtilities::GetFiles(const NFile& folder, const NString& namePattern,
                                            const NString& pathPattern)
{
    NFileIterator iterator;
    iterator.SetNamePattern(namePattern);
    iterator.SetPathPattern(pathPattern);
    return iterator.GetFiles(folder);
}
