/*
 * Decides whether a path reaches the coordinate limit and, if so, rebuilds the part near the
 * target from straight lines. Flatten turns the path into contours whose vertices carry a device
 * and a user position; clipping tests the device one and the output takes the user one. Strokes
 * are clipped segment by segment and may fall into several polylines, while fills pass through
 * four edge clips as polygons. For a path within the limit Cut returns false and leaves its
 * outputs untouched, so the caller has to draw the original.
 */
#include "CSkPathCutter.h"

#include <cmath>

namespace
{
struct Point
{
    double x, y;
};

bool TooLarge(const CSkRect& r)
{
    // A side exactly at the limit already counts as too large.
    return r.right >= CSkPathCutter::kLimit || r.bottom >= CSkPathCutter::kLimit ||
           r.left <= -CSkPathCutter::kLimit || r.top <= -CSkPathCutter::kLimit;
}

// A point of the path: where the matrix puts it, and where it is in the
// path's own units. Both move together under the affine matrix, so a point
// found at a parameter along a device segment lies at the same parameter
// along the user segment.
struct Vertex
{
    Point device, user;
};

Point Lerp(Point a, Point b, double t) { return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

Vertex Lerp(const Vertex& a, const Vertex& b, double t)
{
    return Vertex{Lerp(a.device, b.device, t), Lerp(a.user, b.user, t)};
}

Vertex Mid(const Vertex& a, const Vertex& b) { return Lerp(a, b, 0.5); }

// Flattened contours; each knows whether it was closed.
struct Contour
{
    std::vector<Vertex> points;
    bool closed = false;
};

// Curves are split in halves until their chord is short on the device.
bool FlatEnough(const Vertex& from, const Vertex& to, int depth)
{
    double dx = to.device.x - from.device.x, dy = to.device.y - from.device.y;
    // Depth starts at 1, so a curve is halved at most four times, into 16 pieces. Otherwise
    // splitting stops once the chord is no longer than the square root of 2, about 1.4 device
    // pixels.
    return depth >= 5 || dx * dx + dy * dy <= 2.0;
}

// De Casteljau halving: m lies on the curve and is shared by both halves, so they meet without a
// gap. Just the end point of a piece is appended, because its start is already the last point in
// the list.
void FlattenQuad(std::vector<Vertex>& out, Vertex p0, Vertex p1, Vertex p2, int depth)
{
    if (FlatEnough(p0, p2, depth))
    {
        out.push_back(p2);
        return;
    }
    Vertex a = Mid(p0, p1), b = Mid(p1, p2);
    Vertex m = Mid(a, b);
    FlattenQuad(out, p0, a, m, depth + 1);
    FlattenQuad(out, m, b, p2, depth + 1);
}

void FlattenCubic(std::vector<Vertex>& out, Vertex p0, Vertex p1, Vertex p2, Vertex p3, int depth)
{
    if (FlatEnough(p0, p3, depth))
    {
        out.push_back(p3);
        return;
    }
    Vertex a = Mid(p0, p1), b = Mid(p1, p2), c = Mid(p2, p3);
    Vertex d = Mid(a, b), e = Mid(b, c);
    Vertex m = Mid(d, e);
    FlattenCubic(out, p0, a, d, m, depth + 1);
    FlattenCubic(out, m, e, c, p3, depth + 1);
}

// The path as flattened contours.
std::vector<Contour> Flatten(const CSkPath& path, const agg::trans_affine& matrix)
{
    std::vector<Contour> contours;
    const agg::path_storage& storage = path.GetStorage();
    unsigned count = storage.total_vertices();
    auto vertex = [&](double x, double y)
    {
        Vertex v{{x, y}, {x, y}};
        // The matrix is applied to the device copy alone; the user copy keeps the stored
        // coordinates.
        matrix.transform(&v.device.x, &v.device.y);
        return v;
    };
    for (unsigned i = 0; i < count; i++)
    {
        double x, y;
        unsigned cmd = storage.vertex(i, &x, &y);
        // A vertex that follows a close without a move opens a contour too. This also guarantees
        // that the branches below find a contour with at least one point.
        if (agg::is_move_to(cmd) || (agg::is_vertex(cmd) && (contours.empty() || contours.back().closed)))
        {
            contours.emplace_back();
            contours.back().points.push_back(vertex(x, y));
        }
        else if (agg::is_end_poly(cmd))
        {
            if (!contours.empty() && agg::is_closed(cmd))
                contours.back().closed = true;
        }
        else if (agg::is_line_to(cmd))
            contours.back().points.push_back(vertex(x, y));
        else if (cmd == agg::path_cmd_curve3 && i + 1 < count)
        {
            double ex, ey;
            // AGG stores a quadratic as two vertices, control then end, so the index moves on past
            // the end point here; a cubic takes three.
            storage.vertex(++i, &ex, &ey);
            // Taken as a copy, because appending to the same vector can move its elements.
            Vertex start = contours.back().points.back();
            FlattenQuad(contours.back().points, start, vertex(x, y), vertex(ex, ey), 1);
        }
        else if (cmd == agg::path_cmd_curve4 && i + 2 < count)
        {
            double c2x, c2y, ex, ey;
            storage.vertex(++i, &c2x, &c2y);
            storage.vertex(++i, &ex, &ey);
            Vertex start = contours.back().points.back();
            FlattenCubic(contours.back().points, start, vertex(x, y), vertex(c2x, c2y), vertex(ex, ey), 1);
        }
    }
    return contours;
}

// Liang-Barsky: the part of the segment inside the rectangle, as
// parameters t0 <= t1; false when none is.
bool ClipSegment(Point a, Point b, const CSkRect& r, double& t0, double& t1)
{
    t0 = 0.0;
    t1 = 1.0;
    double dx = b.x - a.x, dy = b.y - a.y;
    double p[4] = {-dx, dx, -dy, dy};
    // Signed distances from the start to the left, right, top and bottom sides. For a left side at
    // -20 and a segment from x = -100 to 100, p is -200 and q is -80, so t is 0.4, which is where
    // x reaches -20.
    double q[4] = {a.x - r.left, r.right - a.x, a.y - r.top, r.bottom - a.y};
    for (int i = 0; i < 4; i++)
    {
        // The segment runs parallel to this side, so it is either wholly outside it or not limited
        // by it; dividing would fail.
        if (p[i] == 0.0)
        {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        double t = q[i] / p[i];
        // A negative p means the segment enters across this side and raises t0; a positive one
        // means it leaves and lowers t1.
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// One Sutherland-Hodgman pass against an edge: inside(p) and the crossing.
template <class Inside, class Cross>
std::vector<Vertex> ClipEdge(const std::vector<Vertex>& polygon, Inside inside, Cross cross)
{
    std::vector<Vertex> out;
    size_t n = polygon.size();
    for (size_t i = 0; i < n; i++)
    {
        const Vertex& current = polygon[i];
        // The index wraps, so the first point is paired with the last and the polygon is closed
        // without a repeated point.
        const Vertex& previous = polygon[(i + n - 1) % n];
        bool in = inside(current.device), wasIn = inside(previous.device);
        if (in)
        {
            if (!wasIn)
                out.push_back(cross(previous, current));
            out.push_back(current);
        }
        else if (wasIn)
            out.push_back(cross(previous, current));
    }
    return out;
}
} // namespace

bool CSkPathCutter::IsTooLarge(const CSkPath& path, const agg::trans_affine& matrix)
{
    CSkRect bounds;
    if (!path.GetBounds(bounds))
        return false;
    // The path's own coordinates are tested as well as the mapped ones, since a small scale could
    // hide huge values that some stages still work on before the matrix.
    if (TooLarge(bounds))
        return true;
    double xs[4] = {bounds.left, bounds.right, bounds.right, bounds.left};
    double ys[4] = {bounds.top, bounds.top, bounds.bottom, bounds.bottom};
    // Starts inside out, so the first corner sets all four sides. All corners are needed because a
    // rotation can make any of them the extreme.
    CSkRect mapped{1e300, 1e300, -1e300, -1e300};
    for (int i = 0; i < 4; i++)
    {
        matrix.transform(&xs[i], &ys[i]);
        mapped.left = std::min(mapped.left, xs[i]);
        mapped.right = std::max(mapped.right, xs[i]);
        mapped.top = std::min(mapped.top, ys[i]);
        mapped.bottom = std::max(mapped.bottom, ys[i]);
    }
    return TooLarge(mapped);
}

bool CSkPathCutter::Cut(const CSkPath& path, bool strokeOnly, const agg::trans_affine& matrix,
                        int32_t targetWidth, int32_t targetHeight, CSkPath& cut, std::vector<double>* starts)
{
    if (!IsTooLarge(path, matrix))
        return false;
    // For a target 800 wide the kept range runs from -20 to 820, so edges made by the cut fall
    // outside the visible pixels.
    CSkRect rect{-kMargin, -kMargin, targetWidth + kMargin, targetHeight + kMargin};
    std::vector<Contour> contours = Flatten(path, matrix);
    cut.Reset();
    if (starts != nullptr)
        starts->clear();

    for (Contour& contour : contours)
    {
        std::vector<Vertex>& points = contour.points;
        if (strokeOnly)
        {
            // Lengths along the contour are measured in the path's own
            // units, so that dashes keep their phase across what is cut away.
            if (contour.closed && points.size() > 1)
                points.push_back(points.front());
            double along = 0.0;
            bool open = false;
            Point last{0, 0};
            for (size_t i = 0; i + 1 < points.size(); i++)
            {
                const Vertex& a = points[i];
                const Vertex& b = points[i + 1];
                double length = std::hypot(b.user.x - a.user.x, b.user.y - a.user.y);
                double t0, t1;
                if (ClipSegment(a.device, b.device, rect, t0, t1))
                {
                    Point from = Lerp(a.user, b.user, t0);
                    Point to = Lerp(a.user, b.user, t1);
                    // A segment continues the polyline when the one before ran to its end and
                    // stopped at this very point; otherwise a new polyline starts and its distance
                    // is recorded.
                    if (!open || last.x != from.x || last.y != from.y)
                    {
                        cut.MoveTo(from.x, from.y);
                        // With 300 units already passed and a segment of 200 entering at t0 = 0.4,
                        // the polyline starts 380 units along.
                        if (starts != nullptr)
                            starts->push_back(along + length * t0);
                    }
                    cut.LineTo(to.x, to.y);
                    // A segment that left the rectangle before its end breaks the polyline, even
                    // if the next one comes back in.
                    open = t1 >= 1.0;
                    last = to;
                }
                else
                    open = false;
                // Segments that were clipped away count too, or the dashes after a gap would
                // shift.
                along += length;
            }
            continue;
        }

        // Fill: the contour is a polygon whether or not it was closed.
        auto crossY = [](double edge)
        {
            return [edge](const Vertex& a, const Vertex& b)
            {
                // The two points lie on opposite sides of the edge, so the divisor is not zero.
                Vertex v = Lerp(a, b, (edge - a.device.y) / (b.device.y - a.device.y));
                // Pins the point exactly on the edge, so that rounding in Lerp cannot leave it
                // slightly off.
                v.device.y = edge;
                return v;
            };
        };
        auto crossX = [](double edge)
        {
            return [edge](const Vertex& a, const Vertex& b)
            {
                Vertex v = Lerp(a, b, (edge - a.device.x) / (b.device.x - a.device.x));
                v.device.x = edge;
                return v;
            };
        };
        // The output of one pass is the input of the next; after the fourth the polygon lies
        // within all four sides.
        std::vector<Vertex> polygon = ClipEdge(
            points, [&](Point p) { return p.y >= rect.top; }, crossY(rect.top));
        polygon = ClipEdge(
            polygon, [&](Point p) { return p.x >= rect.left; }, crossX(rect.left));
        polygon = ClipEdge(
            polygon, [&](Point p) { return p.y <= rect.bottom; }, crossY(rect.bottom));
        polygon = ClipEdge(
            polygon, [&](Point p) { return p.x <= rect.right; }, crossX(rect.right));
        if (polygon.size() < 3)
            continue;
        cut.MoveTo(polygon[0].user.x, polygon[0].user.y);
        for (size_t i = 1; i < polygon.size(); i++)
            cut.LineTo(polygon[i].user.x, polygon[i].user.y);
        cut.Close();
    }
    // True even when nothing was left inside: cut is then empty and the caller draws nothing,
    // rather than the oversized original.
    return true;
}
