// Random-access reads of a file kept as fixed-size blocks, each stored packed
// with zlib or raw, behind a 40-byte header and a block table. A file without
// the header reads as plain 1 MiB raw blocks.
#pragma once

#include "NData.h"
#include "NFile.h"
#include "NFileMap.h"
#include "NSpinLock.h"
#include "NTypes.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <unordered_map>
#include <vector>

inline constexpr uint32_t kCBlockFileMagic = 0x626C6F6B; // 'blok'
inline constexpr uint32_t kCBlockFileVersion = 1;
inline constexpr uint32_t kCBlockCodecZLib = 0x7A6C6962; // 'zlib'
inline constexpr uint32_t kCBlockCodecNull = 0x6E756C6C; // 'null'
inline constexpr uint32_t kCBlockFileHeaderSize = 40;
inline constexpr uint32_t kCBlockFileEntrySize = 10;
inline constexpr uint32_t kCBlockFilePlainBlockSize = 1048576;
inline constexpr uint32_t kCBlockFileWriteBlockSize = 131072;
inline constexpr uint16_t kCBlockFlagPacked = 1;

// Largest block size a reader accepts; larger ones mark a corrupt header.
inline constexpr uint32_t kCBlockFileMaxBlockSize = 0x4000000;

struct CBlockFileHeader
{
    uint32_t magic = 0;
    uint32_t version = 0;
    uint32_t blockSize = 0;
    uint32_t count = 0;
    uint32_t codec = 0;
    uint64_t size = 0;
};

class CBlockFile
{
public:
    CBlockFile();
    CBlockFile(const CBlockFile&) = delete;
    CBlockFile& operator=(const CBlockFile&) = delete;
    virtual ~CBlockFile();

    void SetFile(const NFile& file);
    NFile GetFile() const;
    bool IsFile() const;

    bool IsBlockFile();
    uint64_t GetSize();
    uint32_t GetBlockSize();

    // Copies length unpacked bytes at offset into buffer. Bytes past the
    // unpacked size read as zero.
    bool Read(uint64_t offset, uint32_t length, void* buffer);

    // Converts the whole source into a block file at the destination.
    NStatus Write(const NFile& source, const NFile& destination);

    // The status of the latest attempt to open the file: kNoErr, kNErrNotFound for a missing
    // file, kNErrMalformed for a malformed header or table, kNErrVersionUnknown for another version.
    NStatus GetOpenStatus();

    // The header and table in file form, for a header of the given values.
    static NData MakeFileHeader(const CBlockFileHeader& header);

private:
    struct BlockRecord
    {
        uint16_t flags;
        uint32_t length;
        uint64_t offset;
    };

    struct BlockInfo
    {
        uint32_t first = 0;
        uint32_t last = 0;
        bool valid = false;
        NData data;
    };

    NStatus Open();
    static void SwapHeader(uint8_t* bytes);
    static CBlockFileHeader MakeHeader(uint64_t fileSize, uint32_t blockSize);
    static CBlockFileHeader ParseHeader(const uint8_t* bytes);
    BlockInfo* GetBlockInfo();
    NData ReadBlocks(uint32_t first, uint32_t last) const;
    void ReadBlock(uint32_t index, uint8_t* destination) const;
    NStatus UnpackBlock(uint32_t length, const uint8_t* bytes, uint32_t unpackedLength,
                        uint8_t* destination) const;
    NStatus WriteBlocks(NFile& source, NFile& destination, uint32_t blockSize,
                        std::vector<BlockRecord>& table);
    int64_t PackBlock(uint32_t length, const uint8_t* source, uint8_t* destination, uint32_t capacity) const;
    uint32_t GetMaxPackedSize(uint32_t length) const;

    NFile mFile;
    NFileMap mMap;
    const uint8_t* mWhole = nullptr;
    uint64_t mFileSize = 0;
    NSpinLock mLock;
    std::atomic<bool> mOpened{false};
    NStatus mOpenStatus = kNErrNotFound;
    CBlockFileHeader mHeader;
    std::vector<BlockRecord> mRecords;
    std::unordered_map<std::thread::id, BlockInfo> mBlockInfos;
};
