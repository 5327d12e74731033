/*
 * Derives a cache key from a tile's location and tileset.
 */
#include "CTileCacheKey.h"

#include "CTile.h"

CTileCacheKey::CTileCacheKey(const CTile& tile) : CTileCacheKey(tile.GetLocation(), tile.GetTileset()) {}
