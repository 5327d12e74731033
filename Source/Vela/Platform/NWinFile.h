// The file layer under NFile, NFileMap and NFileUtilities: thin functions over
// the POSIX file calls that give the statuses and edge behaviour the framework
// expects. Paths are NStrings with "/" as separator; handles are descriptors.
#pragma once

#include "NFile.h"
#include "NString.h"

#include <cstdint>
#include <string>
#include <vector>

// A file mapping created by NWinFile::OpenMapping.
struct NWinFileMapping;

class NWinFile
{
public:
    // Tests, asked afresh every time. A symbolic link exists even when its
    // target does not; IsDirectory and IsFile look through links.
    static bool Exists(const NString& path);
    static bool IsFile(const NString& path);
    static bool IsDirectory(const NString& path);
    static bool IsLink(const NString& path);
    static bool IsWritable(const NString& path);

    // The size of a file (through links); 0 on failure.
    static int64_t GetSize(const NString& path);

    // Opens (creating a missing file) with the access of the permission and
    // an exclusive lock, so a second open anywhere fails; kNWinFileNone on
    // failure.
    static NWinFileHandle Open(const NString& path, int32_t permission);
    static bool Close(NWinFileHandle handle);

    static int64_t GetPosition(NWinFileHandle handle);
    static NStatus SetPosition(NWinFileHandle handle, int64_t offset, int32_t origin);

    // The whole 64-bit size is moved, in as many system calls as it takes.
    // Read gives kNErrExhaustedSrc when nothing was read; Write gives kNErrDiskFull when fewer bytes
    // than asked were written; a negative size gives kNErrParam and moves nothing.
    static NStatus Read(NWinFileHandle handle, int64_t size, void* buffer, int64_t& done, int64_t offset,
                        int32_t origin);
    static NStatus Write(NWinFileHandle handle, int64_t size, const void* buffer, int64_t& done,
                         int64_t offset, int32_t origin);

    static NStatus SetSize(const NString& path, NWinFileHandle handle, int64_t size);

    // Replaces a file's contents: the bytes go to a new file beside it, are
    // synced, and that file is renamed over the old one (its folder synced
    // after), so a failure or a crash leaves the old contents whole. An
    // existing file keeps its permissions; a link is saved through to its
    // target. kNErrPermission for a folder or while the file is held open,
    // kNErrDiskFull when not every byte could be written.
    static NStatus ReplaceContents(const NString& path, const void* bytes, int64_t size);

    // Creates a new empty file readable and writable by its owner only,
    // exclusively: never over an existing file or link (kNErrDuplicate);
    // kNErrPermission on any other failure.
    static NStatus CreateExclusive(const NString& path);

    // The working folder of the process; empty when it cannot be had.
    static NString GetCurrentPath();

    static NStatus CreateDirectory(const NString& path);

    // Removes a file or an empty folder (kNErrPermission on any failure); through the
    // shell, moves the item with everything in it to the desktop's trash.
    static NStatus Delete(const NString& path, bool throughShell);

    // Moves without ever replacing an existing target (kNErrDuplicate); a move to another
    // file system copies and removes.
    static NStatus Rename(const NString& path, const NString& target, bool move, bool targetIsPath,
                          NString& newPath);

    // Swaps the items behind the two paths, atomically where the file system
    // can; otherwise by three moves that are undone when one fails.
    static NStatus ExchangeWith(const NString& pathA, const NString& pathB);

    // For tests only: a mode other than 0 makes ExchangeWith take its three
    // moves even where the system could swap, and mode 1, 2 or 3 makes that
    // move fail. 0 restores normal behaviour.
    static void SetExchangeTestMode(int32_t mode);

    // Path arithmetic; nothing is looked up on disk.
    static NString GetParent(const NString& path);
    static NString GetChild(const NString& path, const NString& name);
    static NString GetDisplayName(const NString& path, bool hideExtension);

    // The entries of a folder, without "." and "..", unsorted. Names that are
    // not valid UTF-8 are skipped.
    static std::vector<NFile> GetChildren(const NString& folder);

    // The target of a symbolic link, or the path unchanged.
    static NString ResolveLink(const NString& path);

    // A special folder by location (0 profile, 1 desktop, 2 documents, 3
    // common application data, 4 internet cache, 5 temporary, 6 application
    // data), created when missing; empty for other locations.
    static NFile GetDirectory(bool common, int32_t location);

    // The temporary folder: a folder of this program under $TMPDIR (else
    // /tmp) that only the user can enter.
    static NString GetTemporaryPath();

    // Ejects the removable or optical medium that holds the path: kNErrNotFound for an
    // empty or missing path, kNErrNotSupported when the medium is neither, kNErrPermission when it could
    // not be unmounted or powered off.
    static NStatus EjectVolume(const NString& path);

    // The kernel names of the volume and of its disk ("sdb1", "sdb") for the
    // block device of the numbers when it is removable or optical;
    // kNErrNotSupported for other devices.
    static NStatus GetRemovableDevice(uint32_t deviceMajor, uint32_t deviceMinor, std::string* volumeName,
                                      std::string* diskName);

    // File maps. The mapping holds the file open with a shared lock (an
    // exclusive one for read and write); null when the file cannot be opened
    // or is empty.
    static NWinFileMapping* OpenMapping(const NString& path, int32_t mode);
    static void CloseMapping(NWinFileMapping* mapping);

    // A view of size bytes at any byte offset; null when the range does not
    // lie inside the file (a view past the end would fault on access).
    static void* MapView(NWinFileMapping* mapping, int64_t offset, uint32_t size, int32_t mode);
    static void UnmapView(NWinFileMapping* mapping, void* address, uint32_t size, int32_t mode);

    // The granularity of view offsets.
    static int64_t GetAllocationGranularity();
};
