// Maps a file into memory and hands out views of any byte range: addresses
// through which the file is read (or written) in place. Any number of views
// may be open at once.
//
// A view past the end of the file is refused. A file that another process
// truncates while mapped makes access to the lost pages fault, so mapped
// files must not be shortened while in use.
#pragma once

#include "NFile.h"
#include "NMutexLock.h"

#include <cstdint>
#include <map>

struct NWinFileMapping;

using NFileMapAccess = int32_t;
inline constexpr NFileMapAccess kNFileMapRead = 0;
inline constexpr NFileMapAccess kNFileMapReadWrite = 1;
inline constexpr NFileMapAccess kNFileMapCopyOnWrite = 2;

class NFileMap
{
public:
    NFileMap() = default;
    NFileMap(const NFileMap&) = delete;
    NFileMap& operator=(const NFileMap&) = delete;
    virtual ~NFileMap();

    bool IsOpen() const { return mMapping != nullptr; }

    // kNErrNotFound when the file is not an existing file, kNErrPermission when it cannot be
    // mapped (no rights, held open elsewhere, empty).
    NStatus Open(const NFile& file, NFileMapAccess access = kNFileMapRead);

    // The address of the byte at the offset, or null. A size of 0 asks for
    // the file's whole size; a negative access takes the map's own.
    void* MapView(int64_t offset, uint32_t size, NFileMapAccess access = -1);
    void UnmapView(void* address);

    void Close();

private:
    struct View
    {
        uint32_t size;
        NFileMapAccess access;
    };

    NMutexLock mLock;
    NFile mFile;
    NWinFileMapping* mMapping = nullptr;
    NFileMapAccess mAccess = kNFileMapRead;
    std::map<void*, View> mViews;
};
