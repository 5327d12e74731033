// A rectangle over float or double: an origin corner and a size whose width
// and height may be negative. The y axis grows downwards, so the smaller y is
// the top.
#pragma once

#include "NPoint.h"
#include "NSize.h"

#include <algorithm>

// Anchor points of a rectangle, for GetPoint and AlignInside.
using NRectangleKind = int32_t;

inline constexpr NRectangleKind kNRectangleTopThird = 0;   // mid x, a third down
inline constexpr NRectangleKind kNRectangleCenter = 1;     // mid x, mid y
inline constexpr NRectangleKind kNRectangleLeft = 2;       // min x, mid y
inline constexpr NRectangleKind kNRectangleRight = 3;      // max x, mid y
inline constexpr NRectangleKind kNRectangleTop = 4;        // mid x, min y
inline constexpr NRectangleKind kNRectangleTopLeft = 5;    // min x, min y
inline constexpr NRectangleKind kNRectangleTopRight = 6;   // max x, min y
inline constexpr NRectangleKind kNRectangleBottom = 7;     // mid x, max y
inline constexpr NRectangleKind kNRectangleBottomLeft = 8; // min x, max y
inline constexpr NRectangleKind kNRectangleBottomRight = 9;

template <typename T> class NRectangleT
{
public:
    constexpr NRectangleT() = default;
    constexpr NRectangleT(T x, T y, T width, T height) : origin(x, y), size(width, height) {}
    constexpr NRectangleT(T width, T height) : origin(), size(width, height) {}
    constexpr explicit NRectangleT(const NSizeT<T>& size_) : origin(), size(size_) {}
    constexpr NRectangleT(const NPointT<T>& origin_, const NSizeT<T>& size_) : origin(origin_), size(size_) {}

    T GetMinX() const { return std::min(origin.x, T(origin.x + size.width)); }
    T GetMaxX() const { return std::max(origin.x, T(origin.x + size.width)); }
    T GetMinY() const { return std::min(origin.y, T(origin.y + size.height)); }
    T GetMaxY() const { return std::max(origin.y, T(origin.y + size.height)); }
    T GetMidX() const { return T(GetMinX() + T(T(GetMaxX() - GetMinX()) * T(0.5))); }
    T GetMidY() const { return T(GetMinY() + T(T(GetMaxY() - GetMinY()) * T(0.5))); }

    // The anchor point of a kind; (0, 0) for an unknown kind.
    NPointT<T> GetPoint(NRectangleKind kind) const
    {
        switch (kind)
        {
        case kNRectangleTopThird:
            return NPointT<T>(GetMidX(), T(GetMinY() + T(size.height / T(3))));
        case kNRectangleCenter:
            return NPointT<T>(GetMidX(), GetMidY());
        case kNRectangleLeft:
            return NPointT<T>(GetMinX(), GetMidY());
        case kNRectangleRight:
            return NPointT<T>(GetMaxX(), GetMidY());
        case kNRectangleTop:
            return NPointT<T>(GetMidX(), GetMinY());
        case kNRectangleTopLeft:
            return NPointT<T>(GetMinX(), GetMinY());
        case kNRectangleTopRight:
            return NPointT<T>(GetMaxX(), GetMinY());
        case kNRectangleBottom:
            return NPointT<T>(GetMidX(), GetMaxY());
        case kNRectangleBottomLeft:
            return NPointT<T>(GetMinX(), GetMaxY());
        case kNRectangleBottomRight:
            return NPointT<T>(GetMaxX(), GetMaxY());
        default:
            return NPointT<T>();
        }
    }

    NPointT<T> GetCenter() const { return GetPoint(kNRectangleCenter); }

    void GetEdges(T& minX, T& minY, T& maxX, T& maxY) const
    {
        minX = GetMinX();
        minY = GetMinY();
        maxX = GetMaxX();
        maxY = GetMaxY();
    }

    // The same area with a non-negative size.
    NRectangleT GetNormalized() const
    {
        T minX = GetMinX();
        T minY = GetMinY();
        return NRectangleT(minX, minY, T(GetMaxX() - minX), T(GetMaxY() - minY));
    }

    // The normalised rectangle shrunk by dx on the left and right and dy at
    // the top and bottom; insets larger than half the size give a negative
    // size.
    NRectangleT GetInset(T dx, T dy) const
    {
        NRectangleT r = GetNormalized();
        return NRectangleT(T(r.origin.x + dx), T(r.origin.y + dy), T(r.size.width - T(T(2) * dx)),
                           T(r.size.height - T(T(2) * dy)));
    }

    // The normalised rectangle moved by dx, dy.
    NRectangleT GetOffset(T dx, T dy) const
    {
        NRectangleT r = GetNormalized();
        r.origin.x = T(r.origin.x + dx);
        r.origin.y = T(r.origin.y + dy);
        return r;
    }

    // All four edges belong to the rectangle.
    bool Contains(T px, T py) const
    {
        return px >= GetMinX() && px <= GetMaxX() && py >= GetMinY() && py <= GetMaxY();
    }
    bool Contains(const NPointT<T>& point) const { return Contains(point.x, point.y); }

    // The overlap; the zero rectangle when either size is zero or the two lie
    // apart. Rectangles that touch along an edge give a zero width or height.
    NRectangleT GetIntersection(const NRectangleT& other) const
    {
        if (size.IsZero() || other.size.IsZero())
            return NRectangleT();
        if (GetMaxX() < other.GetMinX() || GetMinX() > other.GetMaxX() || GetMaxY() < other.GetMinY() ||
            GetMinY() > other.GetMaxY())
            return NRectangleT();
        T left = std::max(GetMinX(), other.GetMinX());
        T top = std::max(GetMinY(), other.GetMinY());
        T right = std::min(GetMaxX(), other.GetMaxX());
        T bottom = std::min(GetMaxY(), other.GetMaxY());
        return NRectangleT(left, top, T(right - left), T(bottom - top));
    }

    // True unless the overlap is empty in both directions (corner contact
    // and rectangles apart).
    bool Intersects(const NRectangleT& other) const { return !GetIntersection(other).size.IsZero(); }

    // Places this rectangle, keeping its size, against the reference by kind;
    // an unknown kind leaves it where it is.
    void AlignInside(const NRectangleT& reference, NRectangleKind kind)
    {
        T w = size.width;
        T h = size.height;
        T a = T(w / T(2));
        T b = T(h / T(2));
        T x = origin.x;
        T y = origin.y;
        switch (kind)
        {
        case kNRectangleTopThird:
            x = T(reference.GetMidX() - a);
            y = reference.GetMinY();
            if (h < reference.size.height)
                y = T(y + T(T(reference.size.height - h) / T(3)));
            break;
        case kNRectangleCenter:
            x = T(reference.GetMidX() - a);
            y = T(reference.GetMidY() - b);
            break;
        case kNRectangleLeft:
            x = reference.GetMinX();
            y = T(reference.GetMidY() - b);
            break;
        case kNRectangleRight:
            x = T(reference.GetMaxX() - w);
            y = T(reference.GetMidY() - b);
            break;
        case kNRectangleTop:
            x = T(reference.GetMidX() - a);
            y = reference.GetMinY();
            break;
        case kNRectangleTopLeft:
            x = reference.GetMinX();
            y = reference.GetMinY();
            break;
        case kNRectangleTopRight:
            x = T(reference.GetMaxX() - w);
            y = reference.GetMinY();
            break;
        case kNRectangleBottom:
            x = T(reference.GetMidX() - a);
            y = T(reference.GetMaxY() - h);
            break;
        case kNRectangleBottomLeft:
            x = reference.GetMinX();
            y = T(reference.GetMaxY() - h);
            break;
        case kNRectangleBottomRight:
            x = T(reference.GetMaxX() - w);
            y = T(reference.GetMaxY() - h);
            break;
        default:
            break;
        }
        origin.x = x;
        origin.y = y;
    }

    // Sizes first (width, then height), then origins (x, then y).
    NComparison Compare(const NRectangleT& other) const
    {
        NComparison result = size.Compare(other.size);
        return result != kNCompareEqualTo ? result : origin.Compare(other.origin);
    }

    bool operator==(const NRectangleT& other) const { return Compare(other) == kNCompareEqualTo; }
    bool operator!=(const NRectangleT& other) const { return Compare(other) != kNCompareEqualTo; }

    NPointT<T> origin;
    NSizeT<T> size;
};

using NRectangle = NRectangleT<float>;
using NRectangle64 = NRectangleT<double>;
