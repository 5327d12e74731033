// A polygonal shape over float or double: one list of points and the index at
// which each loop begins. Loop starts are stored as given; consumers check
// them against the points before indexing, since they may come from files.
#pragma once

#include "NPoint.h"
#include "NTypes.h"

#include <cstdint>
#include <vector>

template <typename T> class NShapeT
{
public:
    NShapeT() = default;
    NShapeT(const std::vector<NPointT<T>>& points_, const std::vector<int32_t>& loops_)
        : points(points_), loops(loops_)
    {
    }

    bool IsEmpty() const { return points.empty() && loops.empty(); }

    // The coordinates x0, y0, x1, y1, ... in point order: the archived form.
    std::vector<T> GetCoordinates() const
    {
        std::vector<T> result;
        result.reserve(points.size() * 2);
        for (const NPointT<T>& p : points)
        {
            result.push_back(p.x);
            result.push_back(p.y);
        }
        return result;
    }

    // Pairs coordinates into points (0 and 1 form the first point, 2 and 3
    // the second, ...). An odd count leaves the last number unpaired: it is
    // dropped, never read past the end.
    void SetCoordinates(const T* values, NIndex count)
    {
        points.clear();
        if (values == nullptr || count < 2)
            return;
        points.reserve(size_t(count / 2));
        for (NIndex i = 0; i + 1 < count; i += 2)
            points.emplace_back(values[i], values[i + 1]);
    }
    void SetCoordinates(const std::vector<T>& values)
    {
        SetCoordinates(values.data(), NIndex(values.size()));
    }

    // Exact equality of both lists, point by point with the framework's
    // tolerance.
    bool operator==(const NShapeT& other) const
    {
        if (points.size() != other.points.size() || loops != other.loops)
            return false;
        for (size_t i = 0; i < points.size(); i++)
            if (points[i] != other.points[i])
                return false;
        return true;
    }
    bool operator!=(const NShapeT& other) const { return !(*this == other); }

    std::vector<NPointT<T>> points;
    std::vector<int32_t> loops;
};

using NShape = NShapeT<float>;
using NShape64 = NShapeT<double>;
