// Packs bytes into one zlib stream at the best compression level, as
// compress2 does. Input of several pieces is packed piece by piece side by
// side on threads of its own, each piece primed with the 32 KB before it so
// the ratio stays that of one pass; any inflater reads the stream back. Input
// smaller than two pieces gives exactly compress2's bytes.
#pragma once

#include "NData.h"

#include <cstddef>
#include <cstdint>

class NZLibDeflater
{
public:
    // Bytes of one piece.
    static constexpr size_t kPieceSize = 32 * 1024;

    // Appends the stream of the bytes (null when there are none) to the
    // data; false (the data as it was) when zlib fails or memory runs out.
    static bool Append(const uint8_t* bytes, size_t size, NData& data);
};
