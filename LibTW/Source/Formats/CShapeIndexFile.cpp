#include "CShapeIndexFile.h"

#include "NData.h"
#include "NFileUtilities.h"
#include "ShapeFileBytes.h"

using namespace ShapeFileBytes;

namespace
{
constexpr uint32_t kHeaderSize = 100;
constexpr uint32_t kEntrySize = 8;
constexpr uint32_t kFileCode = 9994;
constexpr uint32_t kVersion = 1000;
} // namespace

CShapeIndexFile::CShapeIndexFile() = default;

CShapeIndexFile::~CShapeIndexFile()
{
    mMap.Close();
}

void CShapeIndexFile::SetFile(const NFile& file)
{
    WillClose();
    mFile = file;
    mHeaderRead = false;
    mCount = 0;
}

NFile CShapeIndexFile::GetFile() const
{
    return mFile;
}

bool CShapeIndexFile::IsFile() const
{
    return mFile.IsFile();
}

const uint8_t* CShapeIndexFile::Map()
{
    if (mBytes != nullptr)
        return mBytes;
    int64_t size = mFile.GetSize();
    if (size < kHeaderSize || mMap.Open(mFile, kNFileMapRead) != kNoErr)
        return nullptr;
    mBytes = static_cast<const uint8_t*>(mMap.MapView(0, 0));
    if (mBytes == nullptr)
        mMap.Close();
    else
        mSize = uint64_t(size);
    return mBytes;
}

void CShapeIndexFile::WillClose()
{
    mMap.Close();
    mBytes = nullptr;
    mSize = 0;
}

bool CShapeIndexFile::ReadHeader()
{
    if (mHeaderRead)
        return true;
    const uint8_t* bytes = Map();
    if (bytes == nullptr)
        return false;
    if (ReadBE32(bytes) != kFileCode || ReadLE32(bytes + 28) != kVersion)
        return false;
    uint64_t words = ReadBE32(bytes + 24);
    uint64_t claimed = words * 2 >= kHeaderSize ? (words * 2 - kHeaderSize) / kEntrySize : 0;
    uint64_t present = (mSize - kHeaderSize) / kEntrySize;
    mCount = uint32_t(std::min(claimed, present));
    mHeaderRead = true;
    return true;
}

uint32_t CShapeIndexFile::GetCount()
{
    return ReadHeader() ? mCount : 0;
}

ShapeIndexEntry CShapeIndexFile::GetEntry(uint32_t record)
{
    if (!ReadHeader() || record >= mCount)
        return ShapeIndexEntry();
    const uint8_t* bytes = Map();
    if (bytes == nullptr)
        return ShapeIndexEntry();
    const uint8_t* entry = bytes + kHeaderSize + uint64_t(record) * kEntrySize;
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
    WriteBE32(data.GetMutableBytes(24), uint32_t(50 + 4 * entries.size()));

    NFile index(mainFile);
    index.SetExtension("shx", false);
    status = NFileUtilities::SetFileData(index, data);
    return status == kNErrPermission || status == kNErrNotFound ? kNErrPermission : status;
}
