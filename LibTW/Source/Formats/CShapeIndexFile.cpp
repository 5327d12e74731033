/*
 * Checks a shapefile index, serves its entries and writes new ones. Reading starts with the
 * header, whose accepted count sets the size of the one mapped view that entry lookups share. That
 * view stays held between lookups until the mapping closes, another file is named or the object
 * goes. Writing is separate: it copies the header of a finished main file, so that file must be on
 * disk first.
 */
#include "CShapeIndexFile.h"

#include "NData.h"
#include "NFileUtilities.h"
#include "ShapeFileBytes.h"
#include "StLock.h"

#include <algorithm>

using namespace ShapeFileBytes;

namespace
{
constexpr uint32_t kHeaderSize = 100;
constexpr uint32_t kEntrySize = 8;
constexpr uint32_t kFileCode = 9994;
constexpr uint32_t kVersion = 1000;
} // namespace

// The whole file is mapped once; reads point into it and give it back.
CShapeIndexFile::CShapeIndexFile() { SetMapMode(kCAutoCloseMapWhole); }

CShapeIndexFile::~CShapeIndexFile()
{
    StLock lock(mLock);
    if (mWhole != nullptr)
        Release(mWhole);
    mWhole = nullptr;
}

// Runs on the main thread before the idle mapping closes; the lock is only
// tried, since a reader holding it may be waiting for the main thread.
void CShapeIndexFile::WillClose()
{
    if (!mLock.Lock(0.0))
        return;
    if (mWhole != nullptr)
        Release(mWhole);
    mWhole = nullptr;
    mLock.Unlock();
}

void CShapeIndexFile::SetFile(const NFile& file)
{
    StLock lock(mLock);
    // The view belongs to the old file's mapping, so it goes back before Close and before the new
    // name is set.
    if (mWhole != nullptr)
        Release(mWhole);
    mWhole = nullptr;
    Close();
    CAutoCloseFile::SetFile(file);
    mHeaderRead = false;
    mCount = 0;
}

bool CShapeIndexFile::ReadHeader()
{
    StLock lock(mLock);
    if (mHeaderRead)
        return true;
    int64_t size = GetFile().GetSize();
    if (size < int64_t(kHeaderSize))
        return false;
    const uint8_t* bytes = Map(0, kHeaderSize);
    if (bytes == nullptr)
        return false;
    // The file code is big-endian and the version little-endian, hence the two readers.
    bool accepted = ReadBE32(bytes) == kFileCode && ReadLE32(bytes + 28) == kVersion;
    uint64_t words = ReadBE32(bytes + 24);
    Release(bytes);
    if (!accepted)
        return false;
    // The test keeps the unsigned subtraction from wrapping when the claimed length is below the
    // header. A claim of 62 words is 124 bytes, or 3 entries; if the file has only 116 bytes, the
    // count becomes 2.
    uint64_t claimed = words * 2 >= kHeaderSize ? (words * 2 - kHeaderSize) / kEntrySize : 0;
    uint64_t present = (uint64_t(size) - kHeaderSize) / kEntrySize;
    mCount = uint32_t(std::min(claimed, present));
    mHeaderRead = true;
    return true;
}

uint32_t CShapeIndexFile::GetCount() { return ReadHeader() ? mCount : 0; }

ShapeIndexEntry CShapeIndexFile::GetEntry(uint32_t record)
{
    // ReadHeader takes this lock again, so the lock has to be re-entrant.
    StLock lock(mLock);
    if (!ReadHeader() || record >= mCount)
        return ShapeIndexEntry();
    // The count was limited to the entries the file holds.
    if (mWhole == nullptr)
        mWhole = Map(0, uint32_t(kHeaderSize + uint64_t(mCount) * kEntrySize));
    if (mWhole == nullptr)
        return ShapeIndexEntry();
    const uint8_t* entry = mWhole + kHeaderSize + uint64_t(record) * kEntrySize;
    return ShapeIndexEntry{ReadBE32(entry), ReadBE32(entry + 4)};
}

NStatus CShapeIndexFile::WriteIndex(const NFile& mainFile, const std::vector<ShapeIndexEntry>& entries)
{
    NFile source(mainFile);
    NStatus status = source.Open(kNFilePermissionRead);
    if (status != kNoErr)
        return kNErrMalformed;
    uint8_t header[kHeaderSize];
    int64_t done = 0;
    status = source.Read(kHeaderSize, header, done, 0, kNFileOriginStart);
    source.Close();
    if (done != kHeaderSize)
        return kNErrMalformed;

    NData data;
    data.Reserve(NIndex(kHeaderSize + kEntrySize * entries.size()));
    data.AppendBytes(kHeaderSize, header);
    for (const ShapeIndexEntry& e : entries)
    {
        AppendBE32(data, e.offset);
        AppendBE32(data, e.length);
    }
    // The copied header still holds the main file's length here; the index's own replaces it, in
    // 16-bit words: 3 entries give 50 + 12 = 62.
    WriteBE32(data.GetMutableBytes(24), uint32_t(50 + 4 * entries.size()));

    NFile index(mainFile);
    index.SetExtension("shx", false);
    status = NFileUtilities::SetFileData(index, data);
    return status == kNErrPermission || status == kNErrNotFound ? kNErrPermission : status;
}
