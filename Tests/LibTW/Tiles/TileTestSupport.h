// Shared pieces of the tile tests: private cache and preference folders for
// the test's process, waiting for the render pool (which keeps serving the
// main-thread hand-overs), and tiles of plain colours and images.
#pragma once

#include "CImage.h"
#include "CTile.h"
#include "CTileServer.h"
#include "NPreferences.h"
#include "TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace TileTest
{
inline void WaitForPool() { GetTileServer()->GetRenderPool()->WaitForTasks(-1.0); }

// Points the cache and preference folders of the process at a fresh folder
// and leaves the disk preferences unset.
class Environment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        SetPreference(kPrefTileServerDiskCacheCanRead, -1);
        SetPreference(kPrefTileServerDiskCacheCanWrite, -1);
    }
    void TearDown() override
    {
        WaitForPool();
        SetPreference(kPrefTileServerDiskCacheCanRead, -1);
        SetPreference(kPrefTileServerDiskCacheCanWrite, -1);
    }

    // -1 removes the value.
    static void SetPreference(const char* key, int value)
    {
        if (value < 0)
            NPreferences::Get()->RemoveValue(key);
        else
            NPreferences::Get()->SetValue(key, value != 0);
    }

    TempFolder folder;
};

// A square image of one colour, red lowest in memory.
inline CImage SolidImage(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255, int32_t size = 256)
{
    NData data(NIndex(size) * size * 4);
    uint8_t* bytes = data.GetMutableBytes();
    for (int32_t i = 0; i < size * size; i++)
    {
        bytes[i * 4 + 0] = red;
        bytes[i * 4 + 1] = green;
        bytes[i * 4 + 2] = blue;
        bytes[i * 4 + 3] = alpha;
    }
    return CImage(size, size, size * 4, kCImageFormatRGBA32, data);
}

// One reference for the caller.
inline CTile* CompleteTile(const CTileLocation& location, int32_t tileset, const CImage& image)
{
    auto* tile = new CTile(location, tileset);
    tile->SetAttributes(kTileOpaque, ~NBitfield(0));
    tile->SetImage(image);
    tile->SetComplete();
    return tile;
}

inline CTile* ColourTile(const CTileLocation& location, int32_t tileset, const NColor& color)
{
    auto* tile = new CTile(location, tileset);
    tile->SetAttributes(0, ~NBitfield(0));
    tile->SetBackground(color);
    tile->SetComplete();
    return tile;
}
} // namespace TileTest
