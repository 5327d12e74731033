// The tiles of one map pack for one tile location, in stack order; one
// reference to each tile is held for the caller.
#pragma once

#include <vector>

class CMapPack;
class CTile;

struct TileGroup
{
    CMapPack* pack = nullptr; // not owned
    std::vector<CTile*> tiles;
};
