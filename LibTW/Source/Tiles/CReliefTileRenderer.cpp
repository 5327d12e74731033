/*
 * Turns stored elevation samples into coloured, hill-shaded pixels. Query gathers the elevation
 * layers, and DrawContent passes them one by one to DrawLayer, which fetches and decodes the
 * raster and checks its format and size. ShadeImage then walks the samples, and ShadePixel mixes a
 * height colour with a light term taken from the eight neighbours. Each usable layer overwrites
 * the whole tile, so the last one drawn is the one seen.
 */
#include "CReliefTileRenderer.h"

#include "CImageEncoder.h"
#include "CMapLayer.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
constexpr float kReliefMargin = 2.0f;
constexpr double kHeightScale = 3.0;
constexpr double kZenith = 45.0 * std::numbers::pi / 180.0;
constexpr double kAzimuth = 135.0 * std::numbers::pi / 180.0;
constexpr double kHeightFactor = 0.05;
constexpr double kGradientDivisor = 24.0;
// The two weights add up to 1, so a mixed component stays within 0 to 1, the range Channel needs.
constexpr double kColourWeight = 0.7;
constexpr double kShadeWeight = 0.3;

NColor Packed(uint32_t rgba) { return NColor(rgba, kNColorRGBA); }

const NColor& Ramp(int index)
{
    static const NColor colours[5] = {Packed(0x32B432FF), Packed(0xF0FA96FF), Packed(0xBEB987FF),
                                      Packed(0xEBDCAFFF), Packed(0xFFFFFFFF)};
    return colours[index];
}

// Truncates and masks but does not clamp: 0.5 gives 127 and 1.0 gives 255, while 1.01 would give
// 257 and wrap to 1.
uint32_t Channel(float component) { return uint32_t(int32_t(component * 255.0f)) & 0xFF; }
} // namespace

CReliefTileRenderer::CReliefTileRenderer(CMapRegion* region, CTile* tile, bool background)
    : CTileRenderer(region, tile, background, kReliefMargin)
{
}

NColor CReliefTileRenderer::GetRampColour(double e)
{
    // The limits are tested from the top down, so each branch already knows its upper bound. A
    // sample of 400 gives e = 1200, which lies (1200 - 750) / 750 = 0.6 of the way from Ramp(1) to
    // Ramp(2). Negative heights are raised to 0 and get Ramp(0).
    if (e >= 3500.0)
        return Ramp(4);
    if (e >= 2500.0)
        return NColor::Interpolate(Ramp(3), Ramp(4), float((e - 2500.0) / 1000.0));
    if (e >= 1500.0)
        return NColor::Interpolate(Ramp(2), Ramp(3), float((e - 1500.0) / 1000.0));
    if (e >= 750.0)
        return NColor::Interpolate(Ramp(1), Ramp(2), float((e - 750.0) / 750.0));
    return NColor::Interpolate(Ramp(0), Ramp(1), float(std::max(e, 0.0) / 750.0));
}

uint32_t CReliefTileRenderer::ShadePixel(const int16_t* samples, int32_t width, int32_t height, int32_t x,
                                         int32_t y)
{
    const int32_t v = samples[size_t(y) * size_t(width) + size_t(x)];
    NColor colour = GetRampColour(double(v) * kHeightScale);
    // Samples at or below zero keep the plain ramp colour, so water and low ground show no relief.
    if (v > 0)
    {
        // A neighbour outside the image takes the centre's height, so border pixels need no
        // samples from the next tile.
        auto at = [&](int32_t dx, int32_t dy) -> double
        {
            const int32_t nx = x + dx;
            const int32_t ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                return double(v);
            return double(samples[size_t(ny) * size_t(width) + size_t(nx)]);
        };
        const double a = at(-1, -1), b = at(0, -1), c = at(1, -1);
        const double d = at(-1, 0), f = at(1, 0);
        const double g = at(-1, 1), h = at(0, 1), i = at(1, 1);
        // East minus west and south minus north, with the middle neighbours counted twice. With 0
        // along the west side and 240 along the east, dzdx is 960 / 24 = 40 and the slope is
        // atan(0.05 * 40), about 63 degrees.
        const double dzdx = ((c + 2.0 * f + i) - (a + 2.0 * d + g)) / kGradientDivisor;
        const double dzdy = ((g + 2.0 * h + i) - (a + 2.0 * b + c)) / kGradientDivisor;
        const double slope = std::atan(kHeightFactor * std::sqrt(dzdx * dzdx + dzdy * dzdy));
        double aspect;
        if (dzdx != 0.0)
        {
            // The angle points downhill, counter-clockwise from east, so 135 degrees is
            // north-west. Ground rising to the east gives pi, which faces west.
            aspect = std::atan2(dzdy, -dzdx);
            if (aspect < 0.0)
                aspect += 2.0 * std::numbers::pi;
        }
        else if (dzdy > 0.0)
            aspect = std::numbers::pi / 2.0;
        else if (dzdy < 0.0)
            aspect = 3.0 * std::numbers::pi / 2.0;
        else
            aspect = -std::numbers::pi / 2.0;
        // On flat ground sin(slope) is 0, so the aspect drops out and the shade is cos(45
        // degrees), about 0.71. The 63-degree slope above gives about 0.76 facing west and -0.13
        // facing east, which becomes 0.
        double shade = std::cos(kZenith) * std::cos(slope) +
                       std::sin(kZenith) * std::sin(slope) * std::cos(kAzimuth - aspect);
        if (shade < 0.0)
            shade = 0.0;
        float red, green, blue, alpha;
        colour.GetComponents(red, green, blue, alpha);
        colour = NColor(float(red * kColourWeight + shade * kShadeWeight),
                        float(green * kColourWeight + shade * kShadeWeight),
                        float(blue * kColourWeight + shade * kShadeWeight), alpha);
    }
    float red, green, blue, alpha;
    colour.GetComponents(red, green, blue, alpha);
    return Channel(red) | (Channel(green) << 8) | (Channel(blue) << 16) | (Channel(alpha) << 24);
}

void CReliefTileRenderer::ShadeImage(const CImage& elevation, uint8_t* target, int32_t targetRowBytes)
{
    const int32_t width = elevation.GetWidth();
    const int32_t height = elevation.GetHeight();
    // Rows of the source may be padded; gather the samples densely.
    std::vector<int16_t> samples(size_t(width) * size_t(height));
    const uint8_t* bytes = elevation.GetData().GetBytes();
    for (int32_t y = 0; y < height; y++)
        memcpy(samples.data() + size_t(y) * size_t(width),
               bytes + size_t(y) * size_t(elevation.GetRowBytes()), size_t(width) * 2);
    for (int32_t y = 0; y < height; y++)
    {
        uint8_t* row = target + size_t(y) * size_t(targetRowBytes);
        for (int32_t x = 0; x < width; x++)
        {
            const uint32_t pixel = ShadePixel(samples.data(), width, height, x, y);
            // Writing single bytes keeps red first in memory whatever the byte order of the
            // machine.
            const uint8_t out[4] = {uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16),
                                    uint8_t(pixel >> 24)};
            memcpy(row + size_t(x) * 4, out, 4);
        }
    }
}

void CReliefTileRenderer::Query() { mLayers = FindLayers(kLayerKindElevation, kLayerKindElevation); }

void CReliefTileRenderer::Clear() { mLayers.clear(); }

void CReliefTileRenderer::DrawBackground() { FillBackground(); }

void CReliefTileRenderer::DrawContent()
{
    for (CMapLayer* layer : mLayers)
        DrawLayer(layer);
}

void CReliefTileRenderer::DrawLayer(CMapLayer* layer)
{
    // Set before the lookup, so a tile without elevation data also stays out of the disk cache.
    mAttributes |= kTileNeverStore;
    std::vector<ElevationResult> results;
    // The callback fills a local that is read straight afterwards, so the rows must arrive before
    // the call returns.
    layer->GetTileImage({mLocation}, true,
                        [&results](const std::vector<ElevationResult>& rows) { results = rows; });
    if (results.empty())
        return;
    const CImage elevation = CImageEncoder().Decode(results.front().tileData);
    if (!elevation.IsValid())
        LogFormatted("Elevation tile %ld/%ld/%ld of layer '%@' cannot be decoded", mLocation.z, mLocation.x,
                     mLocation.y, layer->GetIdentifier());
    // ShadeImage checks no bounds itself; equal sizes and 16-bit samples are what keep its copies
    // inside both buffers.
    if (!elevation.IsValid() || !elevation.HasFormat(kCImageFormatGray16) || !elevation.HasPixels() ||
        elevation.GetWidth() != mImage.GetWidth() || elevation.GetHeight() != mImage.GetHeight())
        return;
    ShadeImage(elevation, mImage.GetData().GetMutableBytes(), mImage.GetRowBytes());
}
