#include "NFileMap.h"

#include "NWinFile.h"
#include "StLock.h"

#include <vector>

NFileMap::~NFileMap()
{
    if (IsOpen())
        Close();
}

NStatus NFileMap::Open(const NFile& file, NFileMapAccess access)
{
    if (!file.IsFile())
        return kNErrNotFound;
    mFile = NFile(file.GetPath());
    mAccess = access;
    mMapping = NWinFile::OpenMapping(mFile.GetPath(), access);
    return mMapping != nullptr ? kNoErr : kNErrPermission;
}

void* NFileMap::MapView(int64_t offset, uint32_t size, NFileMapAccess access)
{
    StLock guard(mLock);
    if (access < 0)
        access = mAccess;
    if (size == 0)
    {
        int64_t fileSize = mFile.GetSize();
        size = fileSize > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(fileSize);
    }
    void* address = NWinFile::MapView(mMapping, offset, size, access);
    if (address != nullptr)
        mViews[address] = View{size, access};
    return address;
}

void NFileMap::UnmapView(void* address)
{
    StLock guard(mLock);
    auto found = mViews.find(address);
    if (found == mViews.end())
        return;
    NWinFile::UnmapView(mMapping, address, found->second.size, found->second.access);
    mViews.erase(found);
}

void NFileMap::Close()
{
    std::vector<void*> addresses;
    {
        StLock guard(mLock);
        for (const auto& view : mViews)
            addresses.push_back(view.first);
    }
    for (void* address : addresses)
        UnmapView(address);
    NWinFile::CloseMapping(mMapping);
    mMapping = nullptr;
}
