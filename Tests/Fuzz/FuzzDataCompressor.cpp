// Decompresses arbitrary blocks: nothing may crash, allocate what the header
// claims before checking it, or come back with a size other than the header's.
#include "NDataCompressor.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NDataCompressor compressor;
    NData block(NIndex(size), data);
    NStatus status = kNoErr;
    NData result = compressor.Decompress(block, nullptr, &status);
    if (status == kNoErr && size >= 12)
    {
        uint32_t claimed =
            (uint32_t(data[8]) << 24) | (uint32_t(data[9]) << 16) | (uint32_t(data[10]) << 8) | data[11];
        if (uint32_t(result.GetSize()) != claimed)
            abort();
    }
    if (status != kNoErr && !result.IsEmpty())
        abort();

    // Whatever comes out packs and unpacks to itself.
    if (!result.IsEmpty() &&
        !(compressor.Decompress(compressor.Compress(result, kNCompressionZLib)) == result))
        abort();
    return 0;
}
