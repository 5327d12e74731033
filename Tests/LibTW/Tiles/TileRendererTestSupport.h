// Helpers of the tile renderer tests: packs of tile layers built by the
// MakeMapPack tool from PNG files, 16-bit greyscale PNGs written with zlib
// alone (not through the project's codecs), and running one renderer on the
// main thread as the render pool would.
#pragma once

#include "CImage.h"
#include "CImageEncoder.h"
#include "CMapPack.h"
#include "CMapRegion.h"
#include "CTile.h"
#include "CTileLocation.h"
#include "CTileRenderer.h"
#include "MapPackSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace TileRendererTest
{
struct StoredTile
{
    CTileLocation location;
    std::string bytes;
};

struct LayerSpec
{
    std::string identifier;
    std::string category;
    std::vector<StoredTile> tiles;
};

inline std::string ToString(const NData& data)
{
    return std::string(reinterpret_cast<const char*>(data.GetBytes()), size_t(data.GetSize()));
}

// A 256-pixel RGBA image whose pixel (x, y) is given by the function, as PNG.
template <typename Pixel> std::string MakePNG(Pixel pixel, int32_t size = 256)
{
    CImage image(size, size, size * 4, kCImageFormatRGBA32, NData(NIndex(size) * size * 4));
    uint8_t* bytes = image.GetData().GetMutableBytes();
    for (int32_t y = 0; y < size; y++)
        for (int32_t x = 0; x < size; x++)
        {
            const uint32_t rgba = pixel(x, y);
            uint8_t* p = bytes + (size_t(y) * size_t(size) + size_t(x)) * 4;
            p[0] = uint8_t(rgba >> 24);
            p[1] = uint8_t(rgba >> 16);
            p[2] = uint8_t(rgba >> 8);
            p[3] = uint8_t(rgba);
        }
    return ToString(CImageEncoder().EncodePNG(image));
}

inline std::string SolidPNG(uint32_t rgba)
{
    return MakePNG([rgba](int32_t, int32_t) { return rgba; });
}

// A 16-bit greyscale PNG of signed samples (stored as their two's
// complement), rows of the given width.
inline std::string MakeGray16PNG(const std::vector<int16_t>& samples, int32_t width, int32_t height)
{
    auto u32 = [](std::string& out, uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((v >> shift) & 0xFF);
    };
    auto chunk = [&](std::string& out, const char* type, const std::string& data)
    {
        u32(out, uint32_t(data.size()));
        std::string body = std::string(type, 4) + data;
        out += body;
        u32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    std::string raw;
    for (int32_t y = 0; y < height; y++)
    {
        raw += char(0);
        for (int32_t x = 0; x < width; x++)
        {
            const uint16_t v = uint16_t(samples[size_t(y) * size_t(width) + size_t(x)]);
            raw += char(v >> 8);
            raw += char(v & 0xFF);
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    packed.resize(packedSize);
    std::string header;
    u32(header, uint32_t(width));
    u32(header, uint32_t(height));
    header += char(16);
    header += char(0);
    header += std::string(3, '\0');
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", std::string());
    return png;
}

// A pack "Tiles.twmap" with one region "Region" ("tiles.region") holding the
// layers, built by MakeMapPack into the folder; the pack is read.
class TilePack
{
public:
    bool Build(const TempFolder& folder, const std::vector<LayerSpec>& layers)
    {
        std::vector<std::string> arguments = {TW_MAKEMAPPACK,
                                              "pack",
                                              folder / "Tiles.twmap",
                                              "--identifier",
                                              "map.test.tiles",
                                              "--name",
                                              "Tiles",
                                              "--copyright",
                                              "Test copyright",
                                              "--info-url",
                                              "https://example.invalid/tiles",
                                              "--region",
                                              "Region,tiles.region"};
        for (const LayerSpec& layer : layers)
        {
            const std::string source = folder / ("source-" + layer.identifier);
            for (const StoredTile& tile : layer.tiles)
                folder.Write("source-" + layer.identifier + "/" + std::to_string(tile.location.z) + "/" +
                                 std::to_string(tile.location.x) + "/" + std::to_string(tile.location.y) +
                                 ".png",
                             tile.bytes);
            arguments.push_back("--layer");
            arguments.push_back(layer.identifier + "," + layer.category + "," + layer.identifier + "," +
                                source);
        }
        const ProgramRun run = RunProgram(arguments);
        if (!run.Succeeded())
        {
            ADD_FAILURE() << "MakeMapPack failed: " << run.output << run.error;
            return false;
        }
        // Tile layers are described without bounds; these cover the world.
        const std::string plist =
            folder / "Tiles.twmap/Contents/Resources/Region.twregion/Contents/Info.plist";
        std::string text;
        {
            std::ifstream in(plist);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const std::string key = "<key>TWLayerIdentifier</key>";
        const std::string bounds =
            "<key>TWLayerBounds</key><string>{{85.0, -180.0, 0}, {-85.0, 180.0, 0}}</string>";
        for (size_t at = text.find(key); at != std::string::npos;
             at = text.find(key, at + bounds.size() + key.size()))
            text.insert(at, bounds);
        std::ofstream(plist, std::ios::trunc) << text;
        if (mPack.Read(NFile((folder / "Tiles.twmap").c_str())) != kNoErr || mPack.GetRegions().empty())
        {
            ADD_FAILURE() << "the pack cannot be read";
            return false;
        }
        return true;
    }

    CMapPack& GetPack() { return mPack; }
    CMapRegion* GetRegion() { return mPack.GetRegions().front(); }

private:
    CMapPack mPack;
};

// A tile without a loader, as the stack makes it.
inline CTile* NewTile(const CTileLocation& location) { return new CTile(location, 0, nullptr); }

// Runs the renderer as a pool worker would (on the main thread the hand-over
// runs at once) and deletes it.
inline void RunRenderer(CTileRenderer* renderer)
{
    renderer->Run();
    delete renderer;
}

// The pixel of a tile image, packed red first (0xRRGGBBAA).
inline uint32_t PixelAt(const CImage& image, int32_t x, int32_t y)
{
    const uint8_t* p = image.GetData().GetBytes() + size_t(y) * size_t(image.GetRowBytes()) + size_t(x) * 4;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
} // namespace TileRendererTest
