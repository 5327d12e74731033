// Checksums and digests of data.
#pragma once

#include "NData.h"

class NDataDigest
{
public:
    virtual ~NDataDigest() = default;

    // zlib's Adler-32 of the bytes started from the seed (the NData hash
    // passes 0); empty data gives the seed.
    uint32_t GetAdler32(const NData& data, uint32_t seed = 0) const;
};
