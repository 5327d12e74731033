/*
 * Reads ranges of a file stored as packed or raw blocks through a memory mapping, and writes such
 * files from a plain source. The first query or read opens the file under mLock: Open fills
 * mHeader and mRecords, and later calls reuse them until SetFile drops them. Read then goes on
 * without the lock, fetching whole blocks through ReadBlocks, ReadBlock and UnpackBlock into a
 * buffer kept per thread. Write uses none of that state: it puts down the header, an empty table
 * and the blocks, then goes back to fill in the table.
 */
#include "CBlockFile.h"

#include "NDataCompressor.h"
#include "NThreadPool.h"
#include "NThreadTaskFunctor.h"
#include "StLock.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// Block files store little-endian numbers; these read and write them
// whatever the host order.
uint16_t GetLE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

uint32_t GetLE32(const uint8_t* p)
{
    // Each byte is made unsigned before the shift, as a top byte of 0x80 or more would otherwise
    // reach the sign bit of an int.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint64_t GetLE64(const uint8_t* p) { return uint64_t(GetLE32(p)) | (uint64_t(GetLE32(p + 4)) << 32); }

void PutLE16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void PutLE32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = uint8_t(v >> (8 * i));
}

void PutLE64(uint8_t* p, uint64_t v)
{
    PutLE32(p, uint32_t(v));
    PutLE32(p + 4, uint32_t(v >> 32));
}

uint32_t GetBlockCount(uint64_t size, uint32_t blockSize)
{
    // Rounds up, so a partial last block counts: 300000 bytes in blocks of 131072 give 431071 /
    // 131072 = 3. Size 0 gives 0 blocks; blockSize must not be 0.
    return uint32_t((size + blockSize - 1) / blockSize);
}
} // namespace

CBlockFile::CBlockFile() = default;

CBlockFile::~CBlockFile()
{
    mBlockInfos.clear();
    mMap.Close();
}

void CBlockFile::SetFile(const NFile& file)
{
    StLock guard(mLock);
    // The view, the records and the per-thread buffers all describe the old file, so they go
    // together, and the next query opens the new one. Read uses them after dropping the lock, so
    // no Read may be running while the file is changed.
    if (mOpened)
    {
        mMap.Close();
        mWhole = nullptr;
        mRecords.clear();
        mBlockInfos.clear();
        mOpened = false;
    }
    mFile = file;
}

NFile CBlockFile::GetFile() const { return mFile; }

bool CBlockFile::IsFile() const { return mFile.IsFile(); }

bool CBlockFile::IsBlockFile()
{
    StLock guard(mLock);
    // A plain file opens successfully too, with magic 0, so the status alone does not answer this.
    return Open() == kNoErr && mHeader.magic == kCBlockFileMagic;
}

uint64_t CBlockFile::GetSize()
{
    StLock guard(mLock);
    // Open accepts only files with an unpacked size above 0, so 0 here means that the open failed.
    return Open() == kNoErr ? mHeader.size : 0;
}

uint32_t CBlockFile::GetBlockSize()
{
    StLock guard(mLock);
    return Open() == kNoErr ? mHeader.blockSize : 0;
}

NStatus CBlockFile::GetOpenStatus()
{
    StLock guard(mLock);
    return Open();
}

// The stored magic and codec are four characters in reading order; the
// header in host form holds them as four-character codes.
void CBlockFile::SwapHeader(uint8_t* bytes)
{
    // Offset 0 holds the magic and 16 the codec. As a little-endian number 'blok' would be stored
    // as k, o, l, b; reversing the four bytes gives the reading order. The swap undoes itself, so
    // parsing and writing share it.
    for (int offset : {0, 16})
        std::reverse(bytes + offset, bytes + offset + 4);
}

CBlockFileHeader CBlockFile::MakeHeader(uint64_t fileSize, uint32_t blockSize)
{
    CBlockFileHeader header;
    header.magic = kCBlockFileMagic;
    header.version = kCBlockFileVersion;
    header.blockSize = blockSize;
    header.count = GetBlockCount(fileSize, blockSize);
    header.codec = kCBlockCodecZLib;
    header.size = fileSize;
    return header;
}

CBlockFileHeader CBlockFile::ParseHeader(const uint8_t* bytes)
{
    uint8_t swapped[kCBlockFileHeaderSize];
    memcpy(swapped, bytes, sizeof(swapped));
    SwapHeader(swapped);
    CBlockFileHeader header;
    header.magic = GetLE32(swapped);
    header.version = GetLE32(swapped + 4);
    header.blockSize = GetLE32(swapped + 8);
    header.count = GetLE32(swapped + 12);
    header.codec = GetLE32(swapped + 16);
    header.size = GetLE64(swapped + 20);
    return header;
}

NData CBlockFile::MakeFileHeader(const CBlockFileHeader& header)
{
    NData data(kCBlockFileHeaderSize);
    uint8_t* p = data.GetMutableBytes();
    PutLE32(p, header.magic);
    PutLE32(p + 4, header.version);
    PutLE32(p + 8, header.blockSize);
    PutLE32(p + 12, header.count);
    PutLE32(p + 16, header.codec);
    PutLE64(p + 20, header.size);
    SwapHeader(p);
    return data;
}

// Reads the header and table once. Everything read from the file is checked
// against the file's size before use, so a damaged file is refused instead
// of being read out of bounds.
NStatus CBlockFile::Open()
{
    // Callers hold mLock. Only success sets mOpened, so a failed open is tried again at the next
    // call, after dropping what the last attempt left.
    if (mOpened)
        return kNoErr;

    mRecords.clear();
    mWhole = nullptr;
    mMap.Close();

    NStatus err = mMap.Open(mFile, kNFileMapRead);
    if (err != kNoErr)
        return mOpenStatus = (err == kNErrPermission && !mFile.IsFile()) ? kNErrNotFound : err;

    int64_t fileSize = mFile.GetSize();
    mFileSize = uint64_t(std::max<int64_t>(fileSize, 0));
    // A full header is read before the kind of file is known, so the minimum holds for plain files
    // as well: one of 39 bytes is refused.
    if (mFileSize < kCBlockFileHeaderSize)
    {
        mMap.Close();
        return mOpenStatus = kNErrMalformed;
    }
    // One view serves files below 4 GiB. For larger ones, or if this mapping fails, mWhole stays
    // null and the header, the table and each block get a short-lived view of their own.
    if (mFileSize <= UINT32_MAX)
        mWhole = static_cast<const uint8_t*>(mMap.MapView(0, 0));

    uint8_t raw[kCBlockFileHeaderSize];
    const uint8_t* view =
        mWhole != nullptr ? mWhole : static_cast<const uint8_t*>(mMap.MapView(0, sizeof(raw)));
    if (view == nullptr)
    {
        mMap.Close();
        return mOpenStatus = kNErrPermission;
    }
    memcpy(raw, view, sizeof(raw));
    if (view != mWhole)
        mMap.UnmapView(const_cast<uint8_t*>(view));

    CBlockFileHeader header = ParseHeader(raw);
    if (header.magic != kCBlockFileMagic)
    {
        // A plain file: raw 1 MiB blocks back to back.
        header = MakeHeader(mFileSize, kCBlockFilePlainBlockSize);
        // MakeHeader has set the block-file magic; IsBlockFile and Read recognise a plain file by
        // 0.
        header.magic = 0;
        header.version = 0;
        mRecords.resize(header.count);
        for (uint32_t i = 0; i < header.count; i++)
        {
            // The last block ends with the file: 2500000 bytes give 3 blocks, the last at 2097152
            // with 402848 bytes.
            uint64_t offset = uint64_t(i) * kCBlockFilePlainBlockSize;
            mRecords[i] = {0, uint32_t(std::min<uint64_t>(kCBlockFilePlainBlockSize, mFileSize - offset)),
                           offset};
        }
        mHeader = header;
        mOpened = true;
        return mOpenStatus = kNoErr;
    }

    if (header.version != kCBlockFileVersion)
    {
        mMap.Close();
        mWhole = nullptr;
        return mOpenStatus = kNErrVersionUnknown;
    }

    // The header must describe a non-empty file whose table fits the file.
    bool valid = header.blockSize > 0 && header.blockSize <= kCBlockFileMaxBlockSize && header.count > 0 &&
                 header.size > 0 &&
                 uint64_t(header.count) == (header.size + header.blockSize - 1) / header.blockSize &&
                 kCBlockFileHeaderSize + uint64_t(header.count) * kCBlockFileEntrySize <= mFileSize;
    if (valid)
    {
        uint32_t tableSize = header.count * kCBlockFileEntrySize;
        const uint8_t* table =
            mWhole != nullptr ? mWhole + kCBlockFileHeaderSize
                              : static_cast<const uint8_t*>(mMap.MapView(kCBlockFileHeaderSize, tableSize));
        valid = table != nullptr;
        if (valid)
        {
            mRecords.resize(header.count);
            // Only the first entry's offset is read. The others follow by adding up the lengths,
            // so blocks must lie back to back in table order; this also reaches data beyond 4 GiB,
            // which the 32-bit offset field cannot express.
            uint64_t offset = GetLE32(table + 6);
            for (uint32_t i = 0; i < header.count && valid; i++)
            {
                const uint8_t* entry = table + uint64_t(i) * kCBlockFileEntrySize;
                BlockRecord& record = mRecords[i];
                record.flags = GetLE16(entry);
                record.length = GetLE32(entry + 2);
                record.offset = offset;
                offset += record.length;
                // Stored bytes lie inside the file; raw blocks are never longer
                // than a block.
                valid = offset <= mFileSize &&
                        ((record.flags & kCBlockFlagPacked) != 0 || record.length <= header.blockSize);
            }
            if (table != mWhole + kCBlockFileHeaderSize)
                mMap.UnmapView(const_cast<uint8_t*>(table));
        }
    }
    if (!valid)
    {
        mRecords.clear();
        mMap.Close();
        mWhole = nullptr;
        return mOpenStatus = kNErrMalformed;
    }

    // Set only once the header and table have passed, so mHeader never takes values from a refused
    // file.
    mHeader = header;
    mOpened = true;
    return mOpenStatus = kNoErr;
}

CBlockFile::BlockInfo* CBlockFile::GetBlockInfo()
{
    // Nodes of an unordered map keep their address, so the caller may use its
    // record after the lock is released; only its own thread touches it.
    return &mBlockInfos[std::this_thread::get_id()];
}

bool CBlockFile::Read(uint64_t offset, uint32_t length, void* buffer)
{
    BlockInfo* info;
    uint64_t size;
    uint32_t blockSize;
    {
        StLock guard(mLock);
        if (Open() != kNoErr)
            return false;
        info = GetBlockInfo();
        size = mHeader.size;
        blockSize = mHeader.blockSize;
    }

    // Clamp the range to the unpacked size; the rest reads as zero.
    uint8_t* out = static_cast<uint8_t*>(buffer);
    // With size 100, a read of 20 bytes at 90 copies 10 and zeroes 10. A read wholly past the end
    // is all zeros and still succeeds.
    uint64_t available = offset < size ? size - offset : 0;
    uint32_t count = uint32_t(std::min<uint64_t>(length, available));
    if (count < length)
        memset(out + count, 0, length - count);
    if (count == 0)
        return true;

    // A mapped plain file is read in place, not a whole block at a time.
    if (mHeader.magic == 0 && mWhole != nullptr)
    {
        memcpy(out, mWhole + offset, count);
        return true;
    }

    // With blocks of 131072 bytes, 200 bytes at 131000 end at 131199 and so need blocks 0 and 1;
    // the copy below starts 131000 bytes into the two unpacked blocks.
    uint32_t first = uint32_t(offset / blockSize);
    uint32_t last = uint32_t((offset + count - 1) / blockSize);
    // The thread's buffer is reused only for exactly the same blocks: after blocks 0 to 1, a read
    // inside block 0 alone unpacks it again.
    if (!info->valid || info->first != first || info->last != last)
    {
        info->data = ReadBlocks(first, last);
        info->first = first;
        info->last = last;
        // Empty data is how ReadBlocks reports failure. The record stays invalid, so the next read
        // tries again.
        info->valid = info->data.GetSize() != 0;
        if (!info->valid)
            return false;
    }
    memcpy(out, info->data.GetBytes() + (offset - uint64_t(first) * blockSize), count);
    return true;
}

NData CBlockFile::ReadBlocks(uint32_t first, uint32_t last) const
{
    uint32_t blockSize = mHeader.blockSize;
    uint64_t total = uint64_t(last - first + 1) * blockSize;
    // Blocks of 131072 bytes allow 16383 at once; 16384 make 2147483648, one above the limit, and
    // the read fails.
    if (total > uint64_t(INT32_MAX))
        return NData();
    NData data{NIndex(total)};
    if (data.GetSize() == 0)
        return data;
    uint8_t* bytes = data.GetMutableBytes();
    for (uint32_t i = first; i <= last; i++)
        ReadBlock(i, bytes + uint64_t(i - first) * blockSize);
    return data;
}

// A block whose bytes cannot be had or that fails to unpack reads as zeros.
void CBlockFile::ReadBlock(uint32_t index, uint8_t* destination) const
{
    const BlockRecord& record = mRecords[index];
    if (record.length == 0)
        return;
    const uint8_t* stored = nullptr;
    void* view = nullptr;
    if (mWhole != nullptr)
        stored = mWhole + record.offset;
    else
    {
        // This view lasts only for this call. With a whole-file view the variable stays null,
        // which keeps the unmap below away from mWhole.
        view = const_cast<NFileMap&>(mMap).MapView(int64_t(record.offset), record.length);
        stored = static_cast<const uint8_t*>(view);
    }
    if (stored == nullptr)
        return;
    // The flag belongs to the block, so one file can mix both kinds. Either way at most one block
    // size is written, which keeps the bytes inside this block's slot of the buffer.
    if ((record.flags & kCBlockFlagPacked) != 0)
        UnpackBlock(record.length, stored, mHeader.blockSize, destination);
    else
        memcpy(destination, stored, std::min(record.length, mHeader.blockSize));
    if (view != nullptr)
        const_cast<NFileMap&>(mMap).UnmapView(view);
}

NStatus CBlockFile::UnpackBlock(uint32_t length, const uint8_t* bytes, uint32_t unpackedLength,
                                uint8_t* destination) const
{
    switch (mHeader.codec)
    {
    case kCBlockCodecNull:
        memcpy(destination, bytes, std::min(length, unpackedLength));
        return kNoErr;
    case kCBlockCodecZLib:
    {
        NCompressionHeader header;
        header.compression = kNCompressionZLib;
        // PackBlock strips the compressor's header, so Decompress is given one made here. It
        // states a full block even for the last one, which the writer pads with zeros.
        header.size = unpackedLength;
        NData packed(NIndex(length), bytes, false);
        NData unpacked = NDataCompressor().Decompress(packed, &header);
        if (unpacked.GetSize() == 0)
            return kNErrMemory;
        memcpy(destination, unpacked.GetBytes(),
               std::min<size_t>(size_t(unpacked.GetSize()), unpackedLength));
        return kNoErr;
    }
    default:
        return kNErrNotSupported;
    }
}

NStatus CBlockFile::Write(const NFile& sourceFile, const NFile& destinationFile)
{
    NFile source(sourceFile);
    NFile destination(destinationFile);
    CBlockFileHeader header =
        MakeHeader(uint64_t(std::max<int64_t>(source.GetSize(), 0)), kCBlockFileWriteBlockSize);

    NStatus err = source.Open(kNFilePermissionRead, false);
    // Both opens are tried and their codes merged, so a nonzero err tells only that something
    // failed, not which error it was.
    err |= destination.Open(kNFilePermissionWrite, true);
    if (err == kNoErr)
        err |= destination.SetSize(0);

    std::vector<BlockRecord> table(header.count, BlockRecord{0, 0, 0});
    int64_t done = 0;
    if (err == kNoErr)
    {
        NData headerData = MakeFileHeader(header);
        err = destination.Write(headerData.GetSize(), headerData.GetBytes(), done, 0, kNFileOriginStart);
    }
    // The zeroed table only reserves its place: the packed lengths are not known yet, but the
    // blocks must start right behind it.
    std::vector<uint8_t> rawTable(size_t(header.count) * kCBlockFileEntrySize, 0);
    if (err == kNoErr && !rawTable.empty())
        err = destination.Write(int64_t(rawTable.size()), rawTable.data(), done, 0, kNFileOriginCurrent);
    if (err == kNoErr)
        err = WriteBlocks(source, destination, header.blockSize, table);
    if (err == kNoErr && !rawTable.empty())
    {
        for (uint32_t i = 0; i < header.count; i++)
        {
            uint8_t* entry = rawTable.data() + size_t(i) * kCBlockFileEntrySize;
            PutLE16(entry, table[i].flags);
            PutLE32(entry + 2, table[i].length);
            PutLE32(entry + 6, uint32_t(table[i].offset));
        }
        err = destination.SetPosition(kCBlockFileHeaderSize, kNFileOriginStart);
        err |= destination.Write(int64_t(rawTable.size()), rawTable.data(), done, 0, kNFileOriginCurrent);
    }

    if (source.IsOpen())
        source.Close();
    if (destination.IsOpen())
        destination.Close();
    // A failure at any step removes the destination, so no half-written file stays behind.
    if (err != kNoErr && destination.Exists())
        destination.Delete();
    return err;
}

// Packs the source in batches on worker threads. The batch holds a few blocks
// per worker, so the buffers follow the file and the machine rather than a
// fixed count.
NStatus CBlockFile::WriteBlocks(NFile& source, NFile& destination, uint32_t blockSize,
                                std::vector<BlockRecord>& table)
{
    uint32_t count = uint32_t(table.size());
    if (count == 0)
        return kNoErr;
    // hardware_concurrency may answer 0, hence the lower bound of 1. With 8 threads, 100 blocks go
    // in batches of 32; 3 blocks use 3 threads and one batch.
    uint32_t threads = std::max(1u, std::min(std::thread::hardware_concurrency(), count));
    uint32_t batch = std::min(count, std::min(2000u, threads * 4));
    uint32_t capacity = std::max(GetMaxPackedSize(blockSize), blockSize);

    std::unique_ptr<uint8_t[]> sources(new (std::nothrow) uint8_t[size_t(batch) * blockSize]);
    std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[size_t(batch) * capacity]);
    if (!sources || !packed)
        return kNErrMemory;
    std::vector<int64_t> lengths(batch);
    NThreadPool pool;
    pool.SetThreadLimit(NIndex(threads));

    // Must match what Write has put before the blocks: 3 blocks start at 40 + 3 * 10 = 70.
    int64_t position = kCBlockFileHeaderSize + int64_t(count) * kCBlockFileEntrySize;
    for (uint32_t start = 0; start < count; start += batch)
    {
        uint32_t inBatch = std::min(batch, count - start);
        // The buffers serve every batch, so old bytes must go: the last read may fill only part of
        // its block, and the rest is packed as zeros.
        memset(sources.get(), 0, size_t(inBatch) * blockSize);
        for (uint32_t i = 0; i < inBatch; i++)
        {
            int64_t done = 0;
            NStatus err =
                source.Read(blockSize, sources.get() + size_t(i) * blockSize, done, 0, kNFileOriginCurrent);
            // The end of the source leaves only this read loop; the batch in hand is still packed
            // and written.
            if (err == kNErrExhaustedSrc)
                break;
            if (err != kNoErr)
                return err;
        }

        // Each task writes only its own packing buffer and length slot; they
        // are read once the pool has drained.
        for (uint32_t i = 0; i < inBatch; i++)
            pool.PushTask(new NThreadTaskFunctor(
                [&, i]()
                {
                    lengths[i] = PackBlock(blockSize, sources.get() + size_t(i) * blockSize,
                                           packed.get() + size_t(i) * capacity, capacity);
                }));
        // The tasks refer to locals and to buffers that the next batch overwrites, so none may run
        // past this point.
        pool.WaitForTasks(-1.0);

        for (uint32_t i = 0; i < inBatch; i++)
            if (lengths[i] < 0)
                return kNErrParam;

        for (uint32_t i = 0; i < inBatch; i++)
        {
            // Written in index order, whatever order the tasks finished in, because Open adds up
            // lengths to find the offsets.
            BlockRecord& record = table[start + i];
            const uint8_t* stored = packed.get() + size_t(i) * capacity;
            record.flags = kCBlockFlagPacked;
            record.length = uint32_t(lengths[i]);
            record.offset = uint64_t(position);
            // Packing must save at least one byte: 131071 stays packed, while 131072 is stored raw
            // from the source buffer.
            if (lengths[i] >= int64_t(blockSize))
            {
                record.flags = 0;
                record.length = blockSize;
                stored = sources.get() + size_t(i) * blockSize;
            }
            int64_t done = 0;
            NStatus err = destination.Write(record.length, stored, done, 0, kNFileOriginCurrent);
            if (err != kNoErr)
                return err;
            position += record.length;
        }
    }
    return kNoErr;
}

// Answers the packed length, or -1 when the block cannot be packed.
int64_t CBlockFile::PackBlock(uint32_t length, const uint8_t* source, uint8_t* destination,
                              uint32_t capacity) const
{
    NData input(NIndex(length), source, false);
    NData result = NDataCompressor().Compress(input, kNCompressionZLib);
    if (result.GetSize() < kNDataCompressorHeaderSize)
        return -1;
    uint32_t packedLength = uint32_t(result.GetSize() - kNDataCompressorHeaderSize);
    // The slots lie side by side in one buffer, so a longer result would run into the slot of
    // another task.
    if (packedLength > capacity)
        return -1;
    memcpy(destination, result.GetBytes(kNDataCompressorHeaderSize), packedLength);
    return packedLength;
}

uint32_t CBlockFile::GetMaxPackedSize(uint32_t length) const
{
    return NDataCompressor().GetMaxSize(length, kNCompressionZLib);
}
