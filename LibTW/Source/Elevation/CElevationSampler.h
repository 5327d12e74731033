// Altitudes from the elevation layers of the installed maps: keeps one
// decoded elevation tile and interpolates bilinearly inside it, loading the
// tile that holds a point when the kept one does not.
//
// Tiles are 16-bit greyscale images of signed samples in metres, as the relief
// renderer reads them; an image of another format is refused (and logged),
// and one smaller than the tile size is read within its own size. A sampler
// belongs to one thread at a time.
#pragma once

#include "CCoordinate.h"
#include "CCoordinateRect.h"
#include "CImage.h"
#include "CTileLocation.h"

#include <cstdint>

// The resolution of elevation data, in metres, whatever the area.
inline constexpr double kElevationResolution = 50.0;
// How far around a point the covering elevation layers are looked for.
inline constexpr double kElevationSearchMargin = 0.01;

class CElevationSampler
{
public:
    CElevationSampler() = default;
    CElevationSampler(const CElevationSampler&) = delete;
    CElevationSampler& operator=(const CElevationSampler&) = delete;
    virtual ~CElevationSampler() = default;

    // True when at least one elevation layer of the map server covers the
    // rectangle.
    static bool HasElevation(const CCoordinateRect& rect);
    // The resolution of the elevation data over the rectangle: always 50 m.
    static double GetResolution(const CCoordinateRect& rect);

    // A copy of the coordinate with its altitude from the elevation data when
    // a tile covers it; otherwise the copy keeps its altitude.
    CCoordinate SampleAt(const CCoordinate& coordinate);

    // The kept tile ((-1, -1, -1) when none) and its image.
    const CTileLocation& GetTileLocation() const { return mTileLocation; }
    const CImage& GetTileImage() const { return mTileImage; }
    // Keeps the tile and its image (decoded already), as a load does.
    void SetTile(const CTileLocation& location, const CImage& image);

    // The bilinear altitude at the pixel point (x, y) of a signed 16-bit
    // image (x right, y down, pixel corners at whole numbers); neighbours
    // beyond the image's last row or column are clamped to it. False when the
    // point lies outside 0 <= x, y < tile size or the image has no pixels.
    static bool Interpolate(const CImage& image, double x, double y, double& altitude);

private:
    bool SampleCachedTile(CCoordinate& coordinate) const;
    bool LoadTile(const CCoordinate& coordinate);

    CTileLocation mTileLocation;
    CImage mTileImage;
};
