// Any bytes as an object archive, raw and behind the binary header: reading
// must never fault, and a value that reads must archive and read again.
#include "NByteSwap.h"
#include "NEncoder.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NEncoder encoder;
    NVariant value = encoder.Unarchive(NData(NIndex(size), data));

    // The same bytes as the XML inside a binary archive.
    uLongf packedSize = compressBound(uLong(size));
    std::vector<uint8_t> block(12 + packedSize);
    memcpy(block.data(), "NeNc0001", 8);
    uint32_t length = NByteSwap::NativeToBig32(uint32_t(size));
    memcpy(block.data() + 8, &length, 4);
    if (compress2(block.data() + 12, &packedSize, size != 0 ? data : block.data(), uLong(size), 1) == Z_OK)
        encoder.Unarchive(NData(NIndex(12 + packedSize), block.data()));

    if (value.IsValid())
    {
        NData archive = encoder.Archive(value, kNEncoderFormatBinary);
        if (!archive.IsEmpty() && !encoder.Unarchive(archive).IsValid())
            abort();
    }
    return 0;
}
