#include "NDataDigest.h"

#include <zlib.h>

uint32_t NDataDigest::GetAdler32(const NData& data, uint32_t seed) const
{
    if (data.IsEmpty())
        return seed;
    return uint32_t(adler32(seed, data.GetBytes(0), uInt(data.GetSize())));
}
