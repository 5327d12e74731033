#include "NZLibDeflater.h"

#include "NThreadPool.h"
#include "NThreadTaskFunctor.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>
#include <zlib.h>

namespace
{
constexpr size_t kWindow = 32 * 1024;
// The best-compression zlib header (deflate, 32 KB window, level 9), as
// compress2 writes it.
constexpr uint8_t kStreamHeader[2] = {0x78, 0xDA};

// One piece as raw deflate data: primed with the window before it, ended by
// a sync flush (byte-aligned, so pieces join) or, for the last, the final
// block.
bool DeflatePiece(const uint8_t* bytes, size_t start, size_t size, bool last, std::vector<uint8_t>& out)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    bool ok = true;
    if (start > 0)
    {
        const size_t primed = std::min(start, kWindow);
        ok = deflateSetDictionary(&stream, bytes + start - primed, uInt(primed)) == Z_OK;
    }
    // The bound of one pass plus the flush marker; grown should it not do.
    out.resize(size_t(deflateBound(&stream, uLong(size))) + 16);
    stream.next_in = const_cast<Bytef*>(bytes + start);
    stream.avail_in = uInt(size);
    int result = Z_OK;
    while (ok)
    {
        const size_t written = size_t(stream.total_out);
        if (written == out.size())
            out.resize(out.size() * 2);
        stream.next_out = out.data() + written;
        stream.avail_out = uInt(out.size() - written);
        result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        if (result == Z_STREAM_ERROR)
            ok = false;
        else if (last ? result == Z_STREAM_END : stream.avail_in == 0 && stream.avail_out > 0)
            break;
    }
    out.resize(size_t(stream.total_out));
    deflateEnd(&stream);
    return ok;
}

bool AppendOnePass(const uint8_t* bytes, size_t size, NData& data)
{
    const NIndex at = data.GetSize();
    const uLong bound = compressBound(uLong(size));
    if (!data.SetSize(at + NIndex(bound)))
        return false;
    static const Bytef empty[1] = {0};
    uLongf packed = bound;
    if (compress2(data.GetMutableBytes(at), &packed, size != 0 ? bytes : empty, uLong(size),
                  Z_BEST_COMPRESSION) != Z_OK)
    {
        data.SetSize(at);
        return false;
    }
    data.SetSize(at + NIndex(packed));
    return true;
}
} // namespace

namespace
{
// One stream's pieces, shared with the helpers: a helper that starts after
// every piece is taken finds nothing left and leaves.
struct Pieces
{
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t count = 0;
    std::vector<std::vector<uint8_t>> streams;
    std::vector<uLong> checksums;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::atomic<bool> failed{false};
    std::mutex lock;
    std::condition_variable finished;

    // Packs pieces until none is left to take.
    void Work()
    {
        for (size_t piece = next++; piece < count; piece = next++)
        {
            const size_t start = piece * NZLibDeflater::kPieceSize;
            const size_t length = std::min(NZLibDeflater::kPieceSize, size - start);
            checksums[piece] = adler32(adler32(0, nullptr, 0), bytes + start, uInt(length));
            if (!DeflatePiece(bytes, start, length, piece + 1 == count, streams[piece]))
                failed = true;
            if (++done == count)
            {
                const std::lock_guard<std::mutex> hold(lock);
                finished.notify_all();
            }
        }
    }
};

// Helpers that last: starting threads for each stream would cost more than a
// piece while other threads of the process fault pages in.
NThreadPool& GetHelpers()
{
    static NThreadPool* helpers = new NThreadPool;
    return *helpers;
}
} // namespace

bool NZLibDeflater::Append(const uint8_t* bytes, size_t size, NData& data)
{
    if (size < 2 * kPieceSize)
        return AppendOnePass(bytes, size, data);

    auto pieces = std::make_shared<Pieces>();
    pieces->bytes = bytes;
    pieces->size = size;
    pieces->count = (size + kPieceSize - 1) / kPieceSize;
    pieces->streams.resize(pieces->count);
    pieces->checksums.resize(pieces->count);
    const size_t count = pieces->count;
    // The calling thread packs pieces too, so the stream is done even when
    // every helper is busy; it then waits only for pieces a helper took.
    NThreadPool& helpers = GetHelpers();
    const size_t wanted = std::min<size_t>(count - 1, size_t(std::max<NIndex>(helpers.GetThreadLimit(), 1)));
    for (size_t i = 0; i < wanted; i++)
        helpers.PushTask(new NThreadTaskFunctor([pieces]() { pieces->Work(); }));
    pieces->Work();
    // A plain wait: an encoder serves no main-thread calls while it packs.
    {
        std::unique_lock<std::mutex> hold(pieces->lock);
        pieces->finished.wait(hold, [&pieces]() { return pieces->done.load() == pieces->count; });
    }
    if (pieces->failed)
        return false;
    const std::vector<std::vector<uint8_t>>& streams = pieces->streams;
    const std::vector<uLong>& checksums = pieces->checksums;

    uLong checksum = checksums[0];
    size_t total = sizeof(kStreamHeader) + 4;
    for (size_t piece = 0; piece < count; piece++)
    {
        total += streams[piece].size();
        if (piece > 0)
            checksum = adler32_combine(checksum, checksums[piece],
                                       z_off_t(std::min(kPieceSize, size - piece * kPieceSize)));
    }
    const NIndex at = data.GetSize();
    if (!data.SetSize(at + NIndex(total)))
        return false;
    uint8_t* out = data.GetMutableBytes(at);
    memcpy(out, kStreamHeader, sizeof(kStreamHeader));
    out += sizeof(kStreamHeader);
    for (const std::vector<uint8_t>& piece : streams)
    {
        memcpy(out, piece.data(), piece.size());
        out += piece.size();
    }
    const uint32_t sum = uint32_t(checksum);
    const uint8_t trailer[4] = {uint8_t(sum >> 24), uint8_t(sum >> 16), uint8_t(sum >> 8), uint8_t(sum)};
    memcpy(out, trailer, sizeof(trailer));
    return true;
}
