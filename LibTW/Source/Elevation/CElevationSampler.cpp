/*
 * Answers altitude queries from a one-tile cache. SampleAt first tries the kept tile and, on a
 * miss, has LoadTile search the covering layers for a usable tile, which replaces the kept one
 * through SetTile before the second try. Nearby points in a row are therefore cheap, while points
 * that alternate between tiles load each time. The tile's location and image must always change
 * together, because the location gives the pixel origin from which the image is read.
 */
#include "CElevationSampler.h"

#include "CImageEncoder.h"
#include "CMapLayer.h"
#include "CMapServer.h"
#include "CTileServer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
bool AcceptsElevationLayer(CMapLayer* layer, void*) { return layer->GetKind() == kLayerKindElevation; }

std::vector<CMapLayer*> FindElevationLayers(const CCoordinateRect& rect)
{
    CMapServer* server = GetMapServer();
    return server->FindLayers(server->GetMapPacks(), rect, AcceptsElevationLayer);
}

int16_t SampleOf(const CImage& image, int32_t x, int32_t y)
{
    // Copying the two bytes avoids an unaligned read; they are taken in the machine's byte order.
    int16_t sample = 0;
    memcpy(&sample, image.GetData().GetBytes() + size_t(y) * size_t(image.GetRowBytes()) + size_t(x) * 2, 2);
    return sample;
}
} // namespace

bool CElevationSampler::HasElevation(const CCoordinateRect& rect)
{
    return !FindElevationLayers(rect).empty();
}

double CElevationSampler::GetResolution(const CCoordinateRect&) { return kElevationResolution; }

CCoordinate CElevationSampler::SampleAt(const CCoordinate& coordinate)
{
    CCoordinate sampled(coordinate);
    // The second try can fail too, for instance when the loaded tile does not hold the point; the
    // copy then keeps its altitude.
    if (!SampleCachedTile(sampled) && LoadTile(coordinate))
        SampleCachedTile(sampled);
    return sampled;
}

void CElevationSampler::SetTile(const CTileLocation& location, const CImage& image)
{
    mTileLocation = location;
    mTileImage = image;
}

bool CElevationSampler::Interpolate(const CImage& image, double x, double y, double& altitude)
{
    const int32_t tileSize = GetTileServer()->GetTileSize();
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    // The range test is written as a negated "inside" so that a NaN position fails it as well. The
    // size tests ensure that the rows SampleOf reads are really there.
    if (!(x >= 0.0 && x < double(tileSize) && y >= 0.0 && y < double(tileSize)) || width <= 0 ||
        height <= 0 || !image.HasFormat(kCImageFormatGray16) ||
        image.GetData().GetSize() < NIndex(image.GetRowBytes()) * NIndex(height) ||
        image.GetRowBytes() < width * 2)
        return false;
    // Every read stays inside the image, also for an image smaller than a
    // tile: its last row and column stand for the rest.
    const int32_t x0 = std::min(int32_t(std::floor(x)), width - 1);
    const int32_t y0 = std::min(int32_t(std::floor(y)), height - 1);
    // In the last column or row both neighbours are the same sample, so the fraction has no effect
    // there.
    const int32_t x1 = std::min(x0 + 1, width - 1);
    const int32_t y1 = std::min(y0 + 1, height - 1);
    const float s00 = SampleOf(image, x0, y0), s10 = SampleOf(image, x1, y0);
    const float s01 = SampleOf(image, x0, y1), s11 = SampleOf(image, x1, y1);
    const float fx = float(x - std::floor(x)), fy = float(y - std::floor(y));
    // Blends along x in both rows, then along y. With 100 and 104 in the upper row and an x
    // fraction of 0.25, top is 101; if bottom is 105 and the y fraction 0.5, the altitude is 103.
    const float top = fx * s10 + (1.0f - fx) * s00;
    const float bottom = fx * s11 + (1.0f - fx) * s01;
    altitude = double(top * (1.0f - fy) + fy * bottom);
    return true;
}

bool CElevationSampler::SampleCachedTile(CCoordinate& coordinate) const
{
    if (!mTileLocation.IsValid() || !mTileImage.IsValid())
        return false;
    const CTileServer* tiles = GetTileServer();
    const NPoint point = tiles->CoordinateToPoint(coordinate, mTileLocation.GetZ());
    const NRectangle origin = tiles->GetTilePixelRect(mTileLocation);
    double altitude = 0.0;
    // A point outside the kept tile gives an offset outside the tile size, so Interpolate's
    // refusal doubles as the cache-miss test.
    if (!Interpolate(mTileImage, double(point.x) - double(origin.origin.x),
                     double(point.y) - double(origin.origin.y), altitude))
        return false;
    coordinate.SetAltitude(altitude);
    return true;
}

bool CElevationSampler::LoadTile(const CCoordinate& coordinate)
{
    CCoordinateRect rect;
    rect.SetCoordinate(coordinate);
    // A negative inset grows the rectangle, here from a single point to 0.01 on each side.
    rect.Inset(-kElevationSearchMargin, -kElevationSearchMargin);
    const CTileServer* tiles = GetTileServer();
    const int32_t tileSize = tiles->GetTileSize();
    for (CMapLayer* layer : FindElevationLayers(rect))
    {
        ElevationBoundsResult bounds;
        layer->GetElevationBounds(bounds);
        // The layer's highest zoom is asked for; a layer that reports none above 0 is passed over.
        const int32_t zoom = bounds.maxZ;
        if (zoom <= 0)
            continue;
        const NPoint point = tiles->CoordinateToPoint(coordinate, zoom);
        // Whole tiles from the origin: with tiles of 256 pixels, pixel 700 lies in tile 2.
        const CTileLocation location(int32_t(std::floor(point.x / float(tileSize))),
                                     int32_t(std::floor(point.y / float(tileSize))), zoom);
        std::vector<ElevationResult> results;
        // The rows are used right after this call, so the callback must have run by the time it
        // returns.
        layer->GetTileImage({location}, true,
                            [&results](const std::vector<ElevationResult>& rows) { results = rows; });
        if (results.empty())
            continue;
        const CImage image = CImageEncoder().Decode(results.front().tileData);
        if (!image.IsValid() || !image.HasFormat(kCImageFormatGray16) || !image.HasPixels())
        {
            LogFormatted("Elevation tile %ld/%ld/%ld of layer '%@' is not a 16-bit greyscale image", zoom,
                         location.GetX(), location.GetY(), layer->GetIdentifier());
            // A layer without a usable tile does not end the search; the next one may cover the
            // point.
            continue;
        }
        if (image.GetWidth() < tileSize || image.GetHeight() < tileSize)
            LogFormatted(
                "Elevation tile %ld/%ld/%ld of layer '%@' is %ld by %ld pixels; read within that size", zoom,
                location.GetX(), location.GetY(), layer->GetIdentifier(), image.GetWidth(),
                image.GetHeight());
        // When the result names its own tile, that one is kept instead of the requested one, since
        // the pixel origin must match the image.
        SetTile(results.front().tile.IsValid() ? results.front().tile : location, image);
        return true;
    }
    return false;
}
