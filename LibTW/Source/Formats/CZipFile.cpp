#include "CZipFile.h"

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <vector>

// A read-only stream over archive bytes in memory, for minizip's I/O hooks.
struct CZipFile::MemoryStream
{
    NData data;
    const uint8_t* bytes = nullptr;
    uint64_t size = 0;
    uint64_t position = 0;
    bool failed = false;
};

namespace
{
constexpr uLong kFlagEncrypted = 0x0001;
constexpr uLong kFlagUTF8 = 0x0800;
constexpr uLong kReadChunk = 256 * 1024;
// Unix (3) in the high byte, zip version 4.5 (Zip64) in the low byte.
constexpr uLong kVersionMadeBy = (3 << 8) | 45;
// The file-type bits of a regular file in a Unix mode, as archives store it.
constexpr uLong kUnixRegularFile = 0100000;

voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void*, int mode)
{
    auto* stream = static_cast<CZipFile::MemoryStream*>(opaque);
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    stream->position = 0;
    stream->failed = false;
    return stream;
}

uLong ZCALLBACK MemoryRead(voidpf, voidpf opaque, void* buffer, uLong size)
{
    auto* stream = static_cast<CZipFile::MemoryStream*>(opaque);
    uint64_t available = stream->position < stream->size ? stream->size - stream->position : 0;
    uint64_t count = std::min<uint64_t>(size, available);
    if (count > 0)
    {
        memcpy(buffer, stream->bytes + stream->position, size_t(count));
        stream->position += count;
    }
    return uLong(count);
}

uLong ZCALLBACK MemoryWrite(voidpf, voidpf opaque, const void*, uLong)
{
    static_cast<CZipFile::MemoryStream*>(opaque)->failed = true;
    return 0;
}

ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf opaque)
{
    return static_cast<CZipFile::MemoryStream*>(opaque)->position;
}

long ZCALLBACK MemorySeek(voidpf, voidpf opaque, ZPOS64_T offset, int origin)
{
    auto* stream = static_cast<CZipFile::MemoryStream*>(opaque);
    uint64_t base = 0;
    switch (origin)
    {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = stream->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = stream->size;
        break;
    default:
        return -1;
    }
    // Offsets are unsigned here; anything past the end (or wrapping) fails.
    if (offset > stream->size || base > stream->size - offset)
        return -1;
    stream->position = base + offset;
    return 0;
}

int ZCALLBACK MemoryClose(voidpf, voidpf) { return 0; }

int ZCALLBACK MemoryError(voidpf, voidpf opaque)
{
    return static_cast<CZipFile::MemoryStream*>(opaque)->failed ? 1 : 0;
}

// Strict UTF-8: no overlong forms, surrogates or values above U+10FFFF.
bool IsValidUTF8(const uint8_t* bytes, size_t size)
{
    size_t i = 0;
    while (i < size)
    {
        uint8_t c = bytes[i];
        if (c < 0x80)
        {
            i++;
            continue;
        }
        size_t extra = 0;
        uint32_t value = 0;
        uint32_t minimum = 0;
        if ((c & 0xE0) == 0xC0)
            extra = 1, value = c & 0x1F, minimum = 0x80;
        else if ((c & 0xF0) == 0xE0)
            extra = 2, value = c & 0x0F, minimum = 0x800;
        else if ((c & 0xF8) == 0xF0)
            extra = 3, value = c & 0x07, minimum = 0x10000;
        else
            return false;
        if (size - i <= extra)
            return false;
        for (size_t n = 1; n <= extra; n++)
        {
            uint8_t next = bytes[i + n];
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// True for the bytes of an archive without entries: an end record at the
// very start, and nothing after it but its comment. minizip does not look for
// the end record at offset 0, so such archives are recognised here.
bool IsEmptyArchive(const uint8_t* bytes, uint64_t size)
{
    if (size < 22 || memcmp(bytes, "PK\x05\x06", 4) != 0)
        return false;
    for (size_t i = 4; i < 20; i++)
        if (bytes[i] != 0)
            return false;
    return uint64_t(bytes[20] | (bytes[21] << 8)) == size - 22;
}

bool IsEmptyArchive(const NString& path)
{
    std::vector<uint8_t> bytes(22 + 65535 + 1);
    FILE* file = fopen(path.GetUTF8(), "rb");
    if (file == nullptr)
        return false;
    size_t count = fread(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    return IsEmptyArchive(bytes.data(), count);
}

bool IsASCII(const char* text)
{
    for (; *text != 0; text++)
        if (uint8_t(*text) >= 0x80)
            return false;
    return true;
}
} // namespace

CZipFile::CZipFile() = default;

CZipFile::~CZipFile() { Close(); }

NStatus CZipFile::Open(const NFile& file, bool writing)
{
    Close();
    NString path = file.GetPath();
    if (path.IsEmpty())
        return kNErrNotFound;
    const char* utf8 = path.GetUTF8();
    if (writing)
    {
        // Adding to an archive without entries is writing a new one.
        bool append = file.Exists() && !IsEmptyArchive(path);
        mHandle = zipOpen64(utf8, append ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE);
    }
    else
    {
        mHandle = unzOpen64(utf8);
        mEmpty = mHandle == nullptr && IsEmptyArchive(path);
    }
    if (mHandle == nullptr && !mEmpty)
        return kNErrNotFound;
    mFile = file;
    mWriting = writing ? 1 : 0;
    return kNoErr;
}

NStatus CZipFile::Open(const NData& archive)
{
    Close();
    auto stream = std::make_unique<MemoryStream>();
    stream->data = archive;
    // Bytes that only refer to a caller's buffer are copied, so the archive
    // may outlive that buffer.
    stream->bytes = stream->data.IsReferring() ? stream->data.GetMutableBytes() : stream->data.GetBytes();
    stream->size = uint64_t(std::max<NIndex>(stream->data.GetSize(), 0));
    if (stream->bytes == nullptr || stream->size == 0)
        return kNErrNotFound;

    zlib_filefunc64_def functions{};
    functions.zopen64_file = MemoryOpen;
    functions.zread_file = MemoryRead;
    functions.zwrite_file = MemoryWrite;
    functions.ztell64_file = MemoryTell;
    functions.zseek64_file = MemorySeek;
    functions.zclose_file = MemoryClose;
    functions.zerror_file = MemoryError;
    functions.opaque = stream.get();
    mHandle = unzOpen2_64("memory", &functions);
    mEmpty = mHandle == nullptr && IsEmptyArchive(stream->bytes, stream->size);
    if (mHandle == nullptr && !mEmpty)
        return kNErrNotFound;
    mMemory = std::move(stream);
    mWriting = 0;
    return kNoErr;
}

bool CZipFile::IsOpen() const { return mHandle != nullptr || mEmpty; }

void CZipFile::Close()
{
    if (mHandle != nullptr)
    {
        if (mWriting != 0)
            zipClose(mHandle, nullptr);
        else
            unzClose(mHandle);
    }
    mFile.Clear();
    mHandle = nullptr;
    mWriting = 0;
    mEmpty = false;
    mMemory.reset();
}

NString CZipFile::GetCurrentName()
{
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(mHandle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return NString();
    std::vector<char> name(size_t(info.size_filename) + 1, 0);
    if (unzGetCurrentFileInfo64(mHandle, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0) !=
        UNZ_OK)
        return NString();
    size_t length = strnlen(name.data(), size_t(info.size_filename));
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    // Names not in UTF-8 come from tools that wrote a legacy code page; Latin-1
    // keeps every byte readable.
    bool utf8 = IsValidUTF8(bytes, length);
    if ((info.flag & kFlagUTF8) == 0 && !utf8)
        return NString(bytes, NIndex(length), kNStringEncodingISOLatin1);
    return NString(bytes, NIndex(length), utf8 ? kNStringEncodingUTF8 : kNStringEncodingISOLatin1);
}

NStringList CZipFile::GetEntryNames()
{
    NStringList names;
    if (mHandle == nullptr || mWriting != 0)
        return names;
    for (int result = unzGoToFirstFile(mHandle); result == UNZ_OK; result = unzGoToNextFile(mHandle))
    {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(mHandle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            continue;
        names.push_back(GetCurrentName());
    }
    return names;
}

NData CZipFile::ReadEntry(const NString& name)
{
    if (mHandle == nullptr || mWriting != 0 || name.IsEmpty())
        return NData();
    // The entries are walked with the same name decoding as GetEntryNames,
    // so every listed name can be read.
    for (int result = unzGoToFirstFile(mHandle); result == UNZ_OK; result = unzGoToNextFile(mHandle))
    {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(mHandle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            continue;
        if (GetCurrentName().CompareCharacters(name, kNStringNoCase) == kNCompareEqualTo)
            return ReadCurrentEntry();
    }
    return NData();
}

NData CZipFile::ReadCurrentEntry()
{
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(mHandle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return NData();
    if ((info.flag & kFlagEncrypted) != 0)
        return NData();
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
        return NData();

    // The declared size is the archive's claim: refuse it before allocating
    // when it is beyond the limit or no deflate stream could produce it.
    uint64_t declared = info.uncompressed_size;
    uint64_t limit = uint64_t(std::clamp<int64_t>(mMaxEntrySize, 0, INT32_MAX));
    if (declared > limit)
        return NData();
    if (declared > uint64_t(kRatioFreeSize) && declared / kMaxCompressionRatio > info.compressed_size)
        return NData();

    if (unzOpenCurrentFile(mHandle) != UNZ_OK)
        return NData();
    NData result;
    result.Reserve(NIndex(std::min<uint64_t>(declared, kReadChunk)));
    uint64_t total = 0;
    bool failed = false;
    while (true)
    {
        // One byte beyond the declared size is asked for, to notice a stream
        // longer than it claims.
        uint64_t want = std::min<uint64_t>(kReadChunk, declared - total + 1);
        NIndex before = result.GetSize();
        uint8_t* buffer = result.AppendBytes(NIndex(want));
        if (buffer == nullptr)
        {
            failed = true;
            break;
        }
        int count = unzReadCurrentFile(mHandle, buffer, unsigned(want));
        result.SetSize(before + std::max(count, 0));
        if (count < 0)
        {
            failed = true;
            break;
        }
        if (count == 0)
            break;
        total += uint64_t(count);
        if (total > declared)
        {
            failed = true;
            break;
        }
    }
    // Closing checks the CRC once the whole entry has been read.
    int closed = unzCloseCurrentFile(mHandle);
    if (failed || closed != UNZ_OK || total != declared)
        return NData();
    return result;
}

NStatus CZipFile::WriteEntry(const NString& name, const NData& data)
{
    if (mHandle == nullptr || mWriting == 0 || name.IsEmpty())
        return kNErrInternal;
    const char* utf8 = name.GetUTF8();

    // The modification time in the archive's local-time form.
    zip_fileinfo info{};
    time_t now = time(nullptr);
    struct tm local
    {
    };
    if (localtime_r(&now, &local) != nullptr)
    {
        info.tmz_date.tm_sec = uInt(local.tm_sec);
        info.tmz_date.tm_min = uInt(local.tm_min);
        info.tmz_date.tm_hour = uInt(local.tm_hour);
        info.tmz_date.tm_mday = uInt(local.tm_mday);
        info.tmz_date.tm_mon = uInt(local.tm_mon);
        info.tmz_date.tm_year = uInt(local.tm_year + 1900);
    }
    // Made on Unix, as a regular file readable by all: other tools then take
    // the name as it stands and extract with sensible permissions.
    info.external_fa = uLong(kUnixRegularFile | 0644) << 16;
    // Non-ASCII names are marked as UTF-8 so that other tools read them so.
    uLong flags = IsASCII(utf8) ? 0 : kFlagUTF8;
    if (zipOpenNewFileInZip4_64(mHandle, utf8, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0,
                                -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy,
                                flags, 1) != ZIP_OK)
        return kNErrInternal;
    bool written = true;
    if (data.GetSize() > 0)
        written = zipWriteInFileInZip(mHandle, data.GetBytes(), unsigned(data.GetSize())) == ZIP_OK;
    bool closed = zipCloseFileInZip(mHandle) == ZIP_OK;
    return written && closed ? kNoErr : kNErrMalformed;
}
