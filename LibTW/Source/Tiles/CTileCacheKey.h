// The key of one tile in every tile cache: its location and tileset number,
// with the base words (x, y, z, tileset, -1, -1, -1, -1).
#pragma once

#include "CTileLocation.h"
#include "NCacheKey.h"

class CTile;

class CTileCacheKey : public NCacheKey
{
public:
    // Location (-1, -1, -1), tileset 0.
    CTileCacheKey() : CTileCacheKey(CTileLocation(), 0) {}
    CTileCacheKey(const CTileLocation& location, int32_t tileset)
        : NCacheKey(location.x, location.y, location.z, tileset, -1, -1, -1, -1), mLocation(location),
          mTileset(tileset)
    {
    }
    explicit CTileCacheKey(const CTile& tile);

    const CTileLocation& GetLocation() const { return mLocation; }
    int32_t GetTileset() const { return mTileset; }

private:
    CTileLocation mLocation;
    int32_t mTileset;
};
