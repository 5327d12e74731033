/*
 * Flushes the file's contents first and its folder second, because on POSIX systems a new or
 * renamed entry is durable only once its directory is synced too.
 */
#include "FileSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace
{
NStatus SyncPath(const std::string& path, int flags)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return kNErrNotFound;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced ? kNoErr : kNErrDiskFull;
}
} // namespace

NStatus FileSync::Sync(const NFile& file)
{
    const NStatus status = SyncPath(file.GetPath().GetUTF8(), 0);
    if (status != kNoErr)
        return status;
    const NFile folder = file.GetParent();
    // Without a valid parent the current folder is synced.
    return SyncPath(folder.IsValid() ? std::string(folder.GetPath().GetUTF8()) : std::string("."),
                    O_DIRECTORY);
}
