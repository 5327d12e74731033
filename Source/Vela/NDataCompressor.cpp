/*
 * Packs data into blocks of a header plus payload and unpacks them, storing the bytes or running
 * them through zlib. Compress writes the header first, lets the chosen method add the payload
 * behind it, and calls itself for the stored form when packing gains nothing. Decompress takes the
 * header from the block or the caller and checks the claimed size against the payload before the
 * result gets its memory. The zlib helpers rely on that order: one expects a header already in
 * place, the other a size already checked.
 */
#include "NDataCompressor.h"

#include "NByteSwap.h"

#include <cstring>
#include <limits>
#include <zlib.h>

namespace
{
// Deflate cannot expand data by more than about 1032 to 1, so a payload can
// never inflate to more than this many bytes per byte (plus a small slack for
// the stream's own header and trailer).
constexpr uint64_t kZLibMaxRatio = 1032;

void WriteHeader(NData& block, NDataCompression compression, uint32_t size)
{
    uint32_t words[3] = {NByteSwap::NativeToBig32(compression), 0, NByteSwap::NativeToBig32(size)};
    block.SetData(kNDataCompressorHeaderSize, words);
}
} // namespace

NData NDataCompressor::Compress(const NData& data, NDataCompression compression) const
{
    NIndex size = data.GetSize();
    NData block;
    WriteHeader(block, compression, uint32_t(size));

    NStatus status = kNoErr;
    switch (compression)
    {
    case kNCompressionNull:
        // AppendBytes returns null for size 0 as well as on failure, so empty data must skip the
        // call.
        if (size != 0 && block.AppendBytes(size, data.GetBytes(0)) == nullptr)
            status = kNErrMemory;
        if (status == kNoErr && block.GetSize() != size + kNDataCompressorHeaderSize)
            status = kNErrMemory;
        return status == kNoErr ? block : NData();

    case kNCompressionZLib:
        status = CompressZLib(data, block);
        break;

    default:
        status = kNErrParam;
        break;
    }

    // A block that is not smaller than the stored form, or a failed method,
    // falls back to the stored form.
    if (status != kNoErr || int64_t(block.GetSize()) >= int64_t(size) + kNDataCompressorHeaderSize)
    {
        if (status == kNErrParam && size != 0)
            return NData();
        // The partly filled block is dropped. The stored case returns by itself, so this recursion
        // goes one level deep. Five bytes that deflate to 13 would make a block of 25 against 17
        // stored, so they are stored.
        return Compress(data, kNCompressionNull);
    }
    return block;
}

NData NDataCompressor::Decompress(const NData& block, const NCompressionHeader* header, NStatus* status) const
{
    NCompressionHeader theHeader;
    // This is null for an empty block; the size checks below keep it from being read.
    const uint8_t* payload = block.GetBytes(0);
    uint32_t payloadSize = uint32_t(block.GetSize());
    NStatus err = kNoErr;
    NData result;

    if (header != nullptr)
        theHeader = *header;
    else if (block.GetSize() < kNDataCompressorHeaderSize)
        err = kNErrMalformed;
    else
    {
        uint32_t words[3];
        memcpy(words, payload, sizeof(words));
        theHeader.compression = NByteSwap::BigToNative32(words[0]);
        theHeader.reserved = NByteSwap::BigToNative32(words[1]);
        theHeader.size = NByteSwap::BigToNative32(words[2]);
        payload += kNDataCompressorHeaderSize;
        payloadSize -= kNDataCompressorHeaderSize;
    }

    if (err == kNoErr && theHeader.size > kNDataCompressorMaxSize)
        err = kNErrMalformed;

    if (err == kNoErr)
    {
        switch (theHeader.compression)
        {
        case kNCompressionNull:
            if (payloadSize < theHeader.size)
                err = kNErrMalformed;
            else if (theHeader.size != 0)
                result.SetData(NIndex(theHeader.size), payload);
            break;

        case kNCompressionZLib:
            // The product is taken in 64 bits so that it cannot wrap. A payload of 10 bytes may
            // claim at most 10 * 1032 + 64 = 10384 bytes.
            if (uint64_t(theHeader.size) > uint64_t(payloadSize) * kZLibMaxRatio + 64)
                err = kNErrMalformed;
            else
                err = DecompressZLib(payload, payloadSize, theHeader.size, result);
            break;

        default:
            err = kNErrParam;
            break;
        }
    }

    if (err != kNoErr)
        result.Clear();
    if (status != nullptr)
        *status = err;
    return result;
}

uint32_t NDataCompressor::GetMaxSize(uint32_t size, NDataCompression compression) const
{
    switch (compression)
    {
    case kNCompressionNull:
        return size + uint32_t(kNDataCompressorHeaderSize);
    case kNCompressionZLib:
        // The divisions truncate: 100000 bytes give 100000 + 24 + 6 + 11 + 12 = 100053.
        return size + size / 4096 + size / 16384 + 11 + uint32_t(kNDataCompressorHeaderSize);
    default:
        return 0;
    }
}

NStatus NDataCompressor::CompressZLib(const NData& src, NData& dst) const
{
    // The buffer takes zlib's own bound, which is a little larger than the
    // classic one GetMaxSize reports.
    uLong srcSize = uLong(src.GetSize());
    uLong bound = compressBound(srcSize);
    if (bound > uLong(std::numeric_limits<NIndex>::max() - kNDataCompressorHeaderSize))
        return kNErrMemory;
    if (!dst.SetSize(kNDataCompressorHeaderSize + NIndex(bound)))
        return kNErrMemory;

    // GetBytes gives null for empty data, so zlib gets a valid address to go with the zero length.
    const Bytef empty[1] = {0};
    const Bytef* srcBytes = srcSize != 0 ? src.GetBytes(0) : empty;
    // On entry this is the room behind the header, on return the number of bytes written; the
    // block is then cut to it.
    uLongf dstSize = bound;
    if (compress2(dst.GetMutableBytes(kNDataCompressorHeaderSize), &dstSize, srcBytes, srcSize,
                  Z_BEST_COMPRESSION) != Z_OK)
        return kNErrExhaustedDst;

    dst.SetSize(kNDataCompressorHeaderSize + NIndex(dstSize));
    return kNoErr;
}

NStatus NDataCompressor::DecompressZLib(const uint8_t* src, uint32_t srcSize, uint32_t size, NData& dst) const
{
    // Inflates into exactly the recorded size; the stream must end there.
    // The caller has checked that the size is plausible for the payload.
    if (size != 0 && !dst.SetSize(NIndex(size)))
        return kNErrMemory;

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return kNErrMemory;

    Bytef empty[1] = {0};
    stream.next_in = const_cast<Bytef*>(srcSize != 0 ? src : empty);
    stream.avail_in = srcSize;
    stream.next_out = size != 0 ? dst.GetMutableBytes(0) : empty;
    stream.avail_out = size;

    // One call must finish the stream. Output beyond size stops it short of Z_STREAM_END, while a
    // stream that ends early, say 80 bytes for a claimed 100, is caught by total_out.
    int result = inflate(&stream, Z_FINISH);
    NStatus err = kNoErr;
    if (result != Z_STREAM_END)
        err = result == Z_MEM_ERROR ? kNErrMemory : kNErrExhaustedSrc;
    else if (stream.total_out != size)
        err = kNErrExhaustedSrc;
    inflateEnd(&stream);
    return err;
}
