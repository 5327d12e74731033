// The spherical Mercator projection of coordinates onto a plane of a given
// size (the whole projected world) and back. The plane's origin is the
// north-west corner (longitude -180°, latitude 85.05112877980659°); x grows
// eastwards, y southwards. Intermediates are floats, as plane points are.
#pragma once

#include "CCoordinateRect.h"
#include "NRectangle.h"
#include "NSize.h"

inline constexpr int32_t kProjectionNone = 0;
inline constexpr int32_t kProjectionMercator = 1;

class CProjection
{
public:
    explicit CProjection(int32_t kind = kProjectionNone, const NSize& size = NSize());
    virtual ~CProjection() = default;

    int32_t GetKind() const { return mKind; }
    void SetKind(int32_t kind) { mKind = kind; }
    const NSize& GetSize() const { return mSize; }
    void SetSize(const NSize& size) { mSize = size; }

    // Kind 1 only; any other kind gives the zero point.
    NPoint Project(const CCoordinate& c) const;
    // Kind 1 only; any other kind, or a plane of zero width or height, gives
    // the unset coordinate.
    CCoordinate Unproject(const NPoint& p) const;

    NRectangle ProjectRect(const CCoordinateRect& r) const;
    CCoordinateRect UnprojectRect(const NRectangle& r) const;

private:
    void PrepareCache() const;

    int32_t mKind;
    NSize mSize;
    // Derived constants; an x offset of 0 would mark them as not yet computed.
    mutable double mOffsetX = 0.0;
    mutable double mTopY = 0.0;
    mutable float mWorldWidth = 0.0f;
    mutable float mWorldHeight = 0.0f;
    mutable float mInverseWorldWidth = 0.0f;
    mutable float mInverseWorldHeight = 0.0f;
};
