/*
 * Draws raster map layers into a 256-pixel tile from images stored in the layers. For each layer,
 * DrawLayer looks for the tile itself, then for its four children to shrink, then for an ancestor
 * to enlarge, and stops at the first query that finds rows. DrawStoredTile handles the first and
 * last case, DrawChildren the middle one. Both read and set mDrawn, which tells whether pixels may
 * be written straight into the tile image or must be drawn over what earlier layers left.
 */
#include "CRasterTileRenderer.h"

#include "CImageEncoder.h"

#include <cstring>

namespace
{
constexpr int32_t kTilePixels = 256;
constexpr float kRasterMargin = 2.0f;

// Copies a 256-pixel premultiplied image into the target at the pixel
// offset; false (nothing copied) for any other image.
bool CopyWholeTile(const CImage& from, CImage& to, int32_t left, int32_t top)
{
    // Only the source's format is checked: the target must also hold four bytes per pixel, and the
    // offsets must not be negative.
    if (!from.HasFormat(kCImageFormatRGBA32) || !from.HasPixels() || from.GetWidth() != kTilePixels ||
        from.GetHeight() != kTilePixels || left + kTilePixels > to.GetWidth() ||
        top + kTilePixels > to.GetHeight())
        return false;
    const uint8_t* source = from.GetData().GetBytes();
    uint8_t* target = to.GetData().GetMutableBytes();
    // Copied row by row, since the two images can differ in bytes per row.
    for (int32_t row = 0; row < kTilePixels; row++)
        memcpy(target + size_t(top + row) * size_t(to.GetRowBytes()) + size_t(left) * 4,
               source + size_t(row) * size_t(from.GetRowBytes()), size_t(kTilePixels) * 4);
    return true;
}

// Undecodable stored data is skipped like missing data, and logged.
void LogUndecodable(const RasterResult& result)
{
    LogFormatted("Raster tile %ld/%ld/%ld of layer '%@' cannot be decoded (%ld bytes)", result.tile.z,
                 result.tile.x, result.tile.y,
                 result.layer != nullptr ? result.layer->GetIdentifier() : NString(),
                 int64_t(result.tileData.GetSize()));
}
} // namespace

CRasterTileRenderer::CRasterTileRenderer(CMapRegion* region, CTile* tile, bool background)
    : CTileRenderer(region, tile, background, kRasterMargin)
{
}

// Example: (3, 5) at zoom 3 gives columns 6 and 7, rows 10 and 11 at zoom 4. DrawChildren relies
// on the low bits of these numbers to find the quadrant.
std::vector<CTileLocation> CRasterTileRenderer::GetChildren(const CTileLocation& location)
{
    const int32_t x = location.x * 2;
    const int32_t y = location.y * 2;
    const int32_t z = location.z + 1;
    return {CTileLocation(x, y, z), CTileLocation(x + 1, y, z), CTileLocation(x, y + 1, z),
            CTileLocation(x + 1, y + 1, z)};
}

// The list starts with the location itself and ends at zoom 0: (5, 3) at zoom 3 is followed by (2,
// 1), (1, 0) and (0, 0).
std::vector<CTileLocation> CRasterTileRenderer::GetAncestors(const CTileLocation& location)
{
    std::vector<CTileLocation> ancestors;
    CTileLocation current = location;
    for (;;)
    {
        ancestors.push_back(current);
        if (current.z <= 0)
            return ancestors;
        current = CTileLocation(current.x / 2, current.y / 2, current.z - 1);
    }
}

// Finds the part of a stored ancestor, in its pixels, that the location covers. The lowest bits
// are taken first and halved again by each later step. Example: (5, 3) at zoom 3 from zoom 1 gives
// left 0, 128, 64 and top 0, 128, 192, with size 64. The size is 256 / 2^d, so it falls below one
// pixel when d is above 8.
NRectangle CRasterTileRenderer::GetSourceRect(const CTileLocation& location, int32_t storedZoom)
{
    float left = 0.0f;
    float top = 0.0f;
    float size = float(kTilePixels);
    int32_t x = location.x;
    int32_t y = location.y;
    for (int32_t d = location.z - storedZoom; d > 0; d--)
    {
        left /= 2.0f;
        top /= 2.0f;
        size /= 2.0f;
        if ((x & 1) != 0)
            left += 128.0f;
        if ((y & 1) != 0)
            top += 128.0f;
        x /= 2;
        y /= 2;
    }
    return NRectangle(left, top, size, size);
}

void CRasterTileRenderer::Query() { mLayers = FindLayers(kLayerKindRaster, kLayerKindRaster); }

void CRasterTileRenderer::Clear() { mLayers.clear(); }

void CRasterTileRenderer::DrawBackground() { FillBackground(); }

void CRasterTileRenderer::DrawContent()
{
    for (CMapLayer* layer : mLayers)
        DrawLayer(layer);
}

std::vector<RasterResult>
CRasterTileRenderer::QueryLayer(CMapLayer* layer, const std::vector<CTileLocation>& locations, bool single)
{
    std::vector<RasterResult> results;
    // The callback writes to a local variable, so this relies on GetTile calling it before it
    // returns. If it is called more than once, the last rows count.
    layer->GetTile(locations, single, [&results](const std::vector<RasterResult>& rows) { results = rows; });
    return results;
}

void CRasterTileRenderer::DrawLayer(CMapLayer* layer)
{
    // Set again for each layer, because DrawStoredTile may have switched interpolation off for the
    // one before.
    mCanvas->SetInterpolation(kTileRendererInterpolationSmooth);
    std::vector<RasterResult> results = QueryLayer(layer, {mLocation}, true);
    if (!results.empty())
    {
        // The attribute belongs to the whole tile: one layer drawn this way is enough to set it.
        // The branch for children does not set it.
        mAttributes |= kTileNeverStore;
        DrawStoredTile(results);
        return;
    }
    // Children are therefore looked up no deeper than zoom 18.
    if (mLocation.z < 18)
    {
        results = QueryLayer(layer, GetChildren(mLocation), false);
        if (!results.empty())
        {
            DrawChildren(results);
            return;
        }
    }
    results = QueryLayer(layer, GetAncestors(mLocation), true);
    if (!results.empty())
    {
        mAttributes |= kTileNeverStore;
        DrawStoredTile(results);
    }
}

void CRasterTileRenderer::DrawStoredTile(const std::vector<RasterResult>& results)
{
    // The list must not be empty; rows after the first are ignored.
    const RasterResult& stored = results.front();
    const int32_t d = mLocation.z - stored.tile.z;
    // A row from a deeper zoom than the tile has no source rectangle here.
    if (d < 0)
        return;
    const CImage decoded = CImageEncoder().Decode(stored.tileData);
    if (!decoded.IsValid())
    {
        LogUndecodable(stored);
        return;
    }
    // A whole stored tile as the first drawing of a transparent tile is its
    // own pixels: they are copied instead of drawn.
    if (d == 0 && !mDrawn && !mBackground && CopyWholeTile(decoded, mImage, 0, 0))
    {
        mDrawn = true;
        return;
    }
    const NRectangle source = GetSourceRect(mLocation, stored.tile.z);
    const CImage cropped = d == 0 ? decoded : decoded.GetCropped(source);
    if (!cropped.IsValid())
        return;
    // From two levels up, a piece of 64 pixels or fewer is stretched over the tile without
    // smoothing; one level up keeps the smooth setting.
    if (d > 1)
        mCanvas->SetInterpolation(kCCanvasInterpolationNone);
    mCanvas->DrawImage(cropped, mPixelRect);
    mDrawn = true;
}

// Puts the children together at 512 by 512 pixels and then halves the result once. A child that is
// absent or cannot be decoded leaves its quadrant transparent.
void CRasterTileRenderer::DrawChildren(const std::vector<RasterResult>& results)
{
    constexpr int32_t kWorkPixels = kTilePixels * 2;
    CImage work(kWorkPixels, kWorkPixels, kWorkPixels * 4, kCImageFormatRGBA32,
                NData(NIndex(kWorkPixels) * kWorkPixels * 4));
    {
        // The inner block ends the canvas before the pixels of the work image are read.
        CCanvasSk canvas(&work);
        canvas.SetInterpolation(kTileRendererInterpolationSmooth);
        const CImageEncoder decoder;
        for (const RasterResult& result : results)
        {
            const CImage image = decoder.Decode(result.tileData);
            if (!image.IsValid())
            {
                LogUndecodable(result);
                continue;
            }
            // An odd column goes to the right half, an odd row to the lower half: (7, 10) lands at
            // left 256, top 0.
            const int32_t left = (result.tile.x & 1) != 0 ? kTilePixels : 0;
            const int32_t top = (result.tile.y & 1) != 0 ? kTilePixels : 0;
            // Each child has a quadrant of its own on the transparent work
            // image: a whole tile is copied there, anything else drawn.
            if (!CopyWholeTile(image, work, left, top))
                canvas.DrawImage(image,
                                 NRectangle(float(left), float(top), float(kTilePixels), float(kTilePixels)));
        }
    }
    if (!mDrawn)
    {
        // Nothing has been drawn yet, so the halved pixels can overwrite the tile image without a
        // second buffer.
        HalvePixels32(work.GetData().GetBytes(), work.GetRowBytes(), mImage.GetData().GetMutableBytes(),
                      mImage.GetRowBytes(), kTilePixels, kTilePixels);
    }
    else
    {
        // Halving straight into the tile would erase earlier layers, so the result goes to an
        // image of its own and is drawn over them; they stay visible through transparent parts.
        CImage halved(kTilePixels, kTilePixels, kTilePixels * 4, kCImageFormatRGBA32,
                      NData(NIndex(kTilePixels) * kTilePixels * 4));
        HalvePixels32(work.GetData().GetBytes(), work.GetRowBytes(), halved.GetData().GetMutableBytes(),
                      halved.GetRowBytes(), kTilePixels, kTilePixels);
        mCanvas->DrawImage(halved, mPixelRect);
    }
    mDrawn = true;
}
