// Packs data into self-describing blocks: a 12-byte big-endian header (kind,
// reserved, uncompressed size) followed by the stored or zlib-packed bytes.
// The blocks live in files, so the header layout must not change.
#pragma once

#include "NData.h"

using NDataCompression = NOSType;

inline constexpr NDataCompression kNCompressionNull = 0x6E6E756C; // 'nnul'
inline constexpr NDataCompression kNCompressionZLib = 0x6E7A6C62; // 'nzlb'

// Bytes of the block header.
inline constexpr NIndex kNDataCompressorHeaderSize = 12;

// The largest uncompressed size a block may claim; larger claims are refused
// as malformed before anything is allocated.
inline constexpr uint32_t kNDataCompressorMaxSize = 0x40000000;

// The block header in host byte order.
struct NCompressionHeader
{
    NDataCompression compression = kNCompressionNull;
    uint32_t reserved = 0;
    uint32_t size = 0;
};

class NDataCompressor
{
public:
    virtual ~NDataCompressor() = default;

    // A block holding the data packed with the kind. Data that does not pack
    // smaller, and any zlib failure, come back as a stored ('nnul') block; an
    // unknown kind gives empty data (a stored block for empty data).
    NData Compress(const NData& data, NDataCompression compression) const;

    // The data of a block. With no header the block starts with one; with a
    // header the whole block is the payload. Any fault gives empty data, and
    // the status (when asked for) says which: kNErrMalformed for a header whose size the
    // payload cannot hold or that exceeds kNDataCompressorMaxSize, kNErrExhaustedSrc for a
    // damaged or truncated zlib stream, kNErrParam for an unknown kind.
    NData Decompress(const NData& block, const NCompressionHeader* header = nullptr,
                     NStatus* status = nullptr) const;

    // The largest block Compress can give for that many bytes (the classic
    // zlib bound plus the header); 0 for an unknown kind.
    uint32_t GetMaxSize(uint32_t size, NDataCompression compression) const;

private:
    NStatus CompressZLib(const NData& src, NData& dst) const;
    NStatus DecompressZLib(const uint8_t* src, uint32_t srcSize, uint32_t size, NData& dst) const;
};
