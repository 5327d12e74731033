// A latitude/longitude extent given by its north-west and south-east corners.
// There is no wrapping at the 180th meridian: union, intersection and
// containment work on the numbers as they stand.
#pragma once

#include "CCoordinate.h"
#include "NRectangle.h"

class CCoordinateRect : public NComparable<CCoordinateRect>
{
public:
    CCoordinateRect() = default;
    CCoordinateRect(const CCoordinate& topLeft, const CCoordinate& bottomRight)
        : mTopLeft(topLeft), mBottomRight(bottomRight)
    {
    }
    explicit CCoordinateRect(const NRectangle64& rect) { SetRectangle(rect); }
    CCoordinateRect(const CCoordinateRect& other) = default;
    CCoordinateRect& operator=(const CCoordinateRect& other) = default;
    ~CCoordinateRect() override = default;

    const CCoordinate& GetTopLeft() const { return mTopLeft; }
    const CCoordinate& GetBottomRight() const { return mBottomRight; }
    void SetTopLeft(const CCoordinate& c) { mTopLeft = c; }
    void SetBottomRight(const CCoordinate& c) { mBottomRight = c; }
    void SetCorners(const CCoordinate& topLeft, const CCoordinate& bottomRight)
    {
        mTopLeft = topLeft;
        mBottomRight = bottomRight;
    }
    void SetCoordinate(const CCoordinate& c) { mTopLeft = mBottomRight = c; }
    void Clear()
    {
        mTopLeft.Clear();
        mBottomRight.Clear();
    }

    // x = west, y = south, width = east - west, height = north - south.
    NRectangle64 GetRectangle() const
    {
        return NRectangle64(mTopLeft.GetLongitude(), mBottomRight.GetLatitude(),
                            mBottomRight.GetLongitude() - mTopLeft.GetLongitude(),
                            mTopLeft.GetLatitude() - mBottomRight.GetLatitude());
    }
    void SetRectangle(const NRectangle64& rect)
    {
        mTopLeft = CCoordinate(rect.origin.y + rect.size.height, rect.origin.x, 0.0);
        mBottomRight = CCoordinate(rect.origin.y, rect.origin.x + rect.size.width, 0.0);
    }

    bool IsSet() const { return mTopLeft.IsSet() && mBottomRight.IsSet(); }
    bool IsEmpty() const { return mTopLeft.Compare(mBottomRight) == kNCompareEqualTo; }

    CCoordinate GetCenter() const { return CCoordinate(GetCenterLatitude(), GetCenterLongitude(), 0.0); }
    CCoordinate GetTopCenter() const
    {
        return CCoordinate(mTopLeft.GetLatitude(), GetCenterLongitude(), 0.0);
    }
    CCoordinate GetBottomCenter() const
    {
        return CCoordinate(mBottomRight.GetLatitude(), GetCenterLongitude(), 0.0);
    }
    CCoordinate GetLeftCenter() const
    {
        return CCoordinate(GetCenterLatitude(), mTopLeft.GetLongitude(), 0.0);
    }
    CCoordinate GetRightCenter() const
    {
        return CCoordinate(GetCenterLatitude(), mBottomRight.GetLongitude(), 0.0);
    }

    // Moves the north and south edges in by the latitude amount and the west
    // and east edges by the longitude amount; negative amounts grow it.
    void Inset(double latitudeAmount, double longitudeAmount);

    // Grows the rectangle to hold the coordinate. An unset corner (one lying
    // at 0, 0, 0) is replaced by the coordinate.
    void Include(const CCoordinate& c);

    // Borders count as inside.
    bool ContainsCoordinate(const CCoordinate& c) const;

    CCoordinateRect Union(const CCoordinateRect& other) const;
    CCoordinateRect Intersection(const CCoordinateRect& other) const;
    void UnionWith(const CCoordinateRect& other) { *this = Union(other); }
    void IntersectWith(const CCoordinateRect& other) { *this = Intersection(other); }

    bool Contains(const CCoordinateRect& other) const
    {
        return Union(other).Compare(*this) == kNCompareEqualTo;
    }
    bool Intersects(const CCoordinateRect& other) const { return !Intersection(other).IsEmpty(); }

    // Top-left corners first, then bottom-right corners.
    NComparison Compare(const CCoordinateRect& other) const override
    {
        NComparison result = mTopLeft.Compare(other.mTopLeft);
        return result != kNCompareEqualTo ? result : mBottomRight.Compare(other.mBottomRight);
    }

private:
    double GetCenterLatitude() const
    {
        return mTopLeft.GetLatitude() - (mTopLeft.GetLatitude() - mBottomRight.GetLatitude()) * 0.5;
    }
    double GetCenterLongitude() const
    {
        return mTopLeft.GetLongitude() + (mBottomRight.GetLongitude() - mTopLeft.GetLongitude()) * 0.5;
    }

    CCoordinate mTopLeft;
    CCoordinate mBottomRight;
};
