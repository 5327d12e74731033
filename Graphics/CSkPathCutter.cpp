/*
 * Replaces a path whose coordinates reach kLimit with one cut down to the target area plus a
 * margin. IsTooLarge decides whether that is needed, and Flatten then turns the path into
 * device-space contours of straight segments. Strokes are clipped segment by segment, which leaves
 * open pieces, while fills are clipped as whole polygons, which stay closed. The result is already
 * in device space, so the matrix must not be applied to it again.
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
    return r.right >= CSkPathCutter::kLimit || r.bottom >= CSkPathCutter::kLimit ||
           r.left <= -CSkPathCutter::kLimit || r.top <= -CSkPathCutter::kLimit;
}

// Contours of device points; each knows whether it was closed.
struct Contour
{
    std::vector<Point> device;
    std::vector<Point> user;
    bool closed = false;
};

// Halves the curve at its midpoint until the chord is at most the square root of 2 long or depth 5
// is reached; starting from depth 1, that is at most 16 pieces. Only end points are appended, so
// the start must already be in out.
void FlattenQuad(std::vector<Point>& out, Point p0, Point p1, Point p2, int depth)
{
    double dx = p2.x - p0.x, dy = p2.y - p0.y;
    if (depth >= 5 || dx * dx + dy * dy <= 2.0)
    {
        out.push_back(p2);
        return;
    }
    Point a{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2}, b{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    Point m{(a.x + b.x) / 2, (a.y + b.y) / 2};
    // The first half goes before the second, which keeps the points in path order.
    FlattenQuad(out, p0, a, m, depth + 1);
    FlattenQuad(out, m, b, p2, depth + 1);
}

// Works as FlattenQuad does, with the same limits, on a curve with two control points.
void FlattenCubic(std::vector<Point>& out, Point p0, Point p1, Point p2, Point p3, int depth)
{
    double dx = p3.x - p0.x, dy = p3.y - p0.y;
    if (depth >= 5 || dx * dx + dy * dy <= 2.0)
    {
        out.push_back(p3);
        return;
    }
    Point a{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2}, b{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2},
        c{(p2.x + p3.x) / 2, (p2.y + p3.y) / 2};
    Point d{(a.x + b.x) / 2, (a.y + b.y) / 2}, e{(b.x + c.x) / 2, (b.y + c.y) / 2};
    Point m{(d.x + e.x) / 2, (d.y + e.y) / 2};
    FlattenCubic(out, p0, a, d, m, depth + 1);
    FlattenCubic(out, m, e, c, p3, depth + 1);
}

// The path in device space as flattened contours.
std::vector<Contour> Flatten(const CSkPath& path, const agg::trans_affine& matrix)
{
    std::vector<Contour> contours;
    const agg::path_storage& storage = path.GetStorage();
    unsigned count = storage.total_vertices();
    // Points are transformed before flattening, so the chord limit is measured in device units
    // whatever the scale of the matrix.
    auto device = [&](double x, double y)
    {
        matrix.transform(&x, &y);
        return Point{x, y};
    };
    for (unsigned i = 0; i < count; i++)
    {
        double x, y;
        unsigned cmd = storage.vertex(i, &x, &y);
        // A drawing command with no open contour starts one at its own vertex. The branches below
        // can therefore rely on contours.back() existing and holding a point.
        if (agg::is_move_to(cmd) || (agg::is_vertex(cmd) && (contours.empty() || contours.back().closed)))
        {
            contours.emplace_back();
            contours.back().device.push_back(device(x, y));
        }
        else if (agg::is_end_poly(cmd))
        {
            // An end-of-polygon command without the close flag leaves the contour open.
            if (!contours.empty() && agg::is_closed(cmd))
                contours.back().closed = true;
        }
        else if (agg::is_line_to(cmd))
            contours.back().device.push_back(device(x, y));
        else if (cmd == agg::path_cmd_curve3 && i + 1 < count)
        {
            // A quadratic curve is stored as its control point followed by its end point.
            // Advancing i consumes the end point, which the loop would otherwise read as the start
            // of another curve.
            double ex, ey;
            storage.vertex(++i, &ex, &ey);
            Point start = contours.back().device.back();
            FlattenQuad(contours.back().device, start, device(x, y), device(ex, ey), 1);
        }
        else if (cmd == agg::path_cmd_curve4 && i + 2 < count)
        {
            double c2x, c2y, ex, ey;
            storage.vertex(++i, &c2x, &c2y);
            storage.vertex(++i, &ex, &ey);
            Point start = contours.back().device.back();
            FlattenCubic(contours.back().device, start, device(x, y), device(c2x, c2y), device(ex, ey), 1);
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
    // Entries are for left, right, top and bottom. A negative p means the segment enters across
    // that edge and raises t0; a positive one means it leaves and lowers t1. From x -10 to 30
    // against 0 to 20, t0 is 10/40 = 0.25 and t1 is 30/40 = 0.75.
    double p[4] = {-dx, dx, -dy, dy};
    double q[4] = {a.x - r.left, r.right - a.x, a.y - r.top, r.bottom - a.y};
    for (int i = 0; i < 4; i++)
    {
        // The segment is parallel to this edge: it lies wholly outside, or the edge sets no limit.
        // This also avoids dividing by zero.
        if (p[i] == 0.0)
        {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        double t = q[i] / p[i];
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
std::vector<Point> ClipEdge(const std::vector<Point>& polygon, Inside inside, Cross cross)
{
    std::vector<Point> out;
    size_t n = polygon.size();
    for (size_t i = 0; i < n; i++)
    {
        // The first point's predecessor is the last point, so the closing edge is clipped too. An
        // empty polygon never enters the loop, so the modulo by zero is not reached.
        Point current = polygon[i], previous = polygon[(i + n - 1) % n];
        bool in = inside(current), wasIn = inside(previous);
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

// Tests the path's own bounds first, then their image under the matrix, since either can be out of
// range alone. A path without bounds is not too large.
bool CSkPathCutter::IsTooLarge(const CSkPath& path, const agg::trans_affine& matrix)
{
    CSkRect bounds;
    if (!path.GetBounds(bounds))
        return false;
    if (TooLarge(bounds))
        return true;
    double xs[4] = {bounds.left, bounds.right, bounds.right, bounds.left};
    double ys[4] = {bounds.top, bounds.top, bounds.bottom, bounds.bottom};
    CSkRect mapped{1e300, 1e300, -1e300, -1e300};
    // All four corners are mapped because a rotation or skew can make any of them the extreme one.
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

// False means the path can be used as it is, and cut and starts are untouched. True means cut
// replaces it, even if nothing is left in it. For strokes, starts gets one entry for each MoveTo;
// for fills it stays empty.
bool CSkPathCutter::Cut(const CSkPath& path, bool strokeOnly, const agg::trans_affine& matrix,
                        int32_t targetWidth, int32_t targetHeight, CSkPath& cut, std::vector<double>* starts)
{
    if (!IsTooLarge(path, matrix))
        return false;
    // The margin puts the ends and edges created by cutting outside the target itself.
    CSkRect rect{-kMargin, -kMargin, targetWidth + kMargin, targetHeight + kMargin};
    std::vector<Contour> contours = Flatten(path, matrix);
    cut.Reset();
    if (starts != nullptr)
        starts->clear();

    // Lengths along a contour are measured in the path's own units, so that
    // dashes keep their phase across what is cut away.
    agg::trans_affine inverse = matrix;
    // A matrix that flattens the plane has no inverse; lengths are then measured in device units.
    bool invertible = std::fabs(matrix.determinant()) > 1e-300;
    if (invertible)
        inverse.invert();
    auto userLength = [&](Point a, Point b)
    {
        if (!invertible)
            return std::hypot(b.x - a.x, b.y - a.y);
        inverse.transform(&a.x, &a.y);
        inverse.transform(&b.x, &b.y);
        return std::hypot(b.x - a.x, b.y - a.y);
    };

    for (Contour& contour : contours)
    {
        std::vector<Point>& points = contour.device;
        if (strokeOnly)
        {
            // Repeating the first point makes the closing edge an ordinary segment of the walk.
            if (contour.closed && points.size() > 1)
                points.push_back(points.front());
            double along = 0.0;
            bool open = false;
            Point last{0, 0};
            for (size_t i = 0; i + 1 < points.size(); i++)
            {
                Point a = points[i], b = points[i + 1];
                double length = userLength(a, b);
                double t0, t1;
                if (ClipSegment(a, b, rect, t0, t1))
                {
                    Point from{a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0};
                    Point to{a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1};
                    // A piece continues only if the previous segment ended inside the rectangle at
                    // this very point; otherwise a new one starts.
                    if (!open || last.x != from.x || last.y != from.y)
                    {
                        cut.MoveTo(from.x, from.y);
                        // An affine map keeps proportions along a line, so t0 applies to the
                        // path-unit length as well: after 100 units, a segment of 40 entered at
                        // 0.25 starts at 110.
                        if (starts != nullptr)
                            starts->push_back(along + length * t0);
                    }
                    cut.LineTo(to.x, to.y);
                    open = t1 >= 1.0;
                    last = to;
                }
                else
                    open = false;
                // Segments cut away count too, or later pieces would start at the wrong dash
                // phase.
                along += length;
            }
            continue;
        }

        // Fill: the contour is a polygon whether or not it was closed.
        std::vector<Point> polygon = points;
        // ClipEdge asks for a crossing only between an inside and an outside point, so the divisor
        // is not zero. The edge value is stored exactly, so the new point lies on the edge. From
        // (0, -10) to (20, 30), edge 0 is crossed at x = 20 * 10 / 40 = 5.
        auto crossY = [](double edge) {
            return [edge](Point a, Point b) {
                return Point{a.x + (b.x - a.x) * (edge - a.y) / (b.y - a.y), edge};
            };
        };
        auto crossX = [](double edge) {
            return [edge](Point a, Point b) {
                return Point{edge, a.y + (b.y - a.y) * (edge - a.x) / (b.x - a.x)};
            };
        };
        // Each pass trims the result of the one before against a single edge, so all four are
        // needed.
        polygon = ClipEdge(
            polygon, [&](Point p) { return p.y >= rect.top; }, crossY(rect.top));
        polygon = ClipEdge(
            polygon, [&](Point p) { return p.x >= rect.left; }, crossX(rect.left));
        polygon = ClipEdge(
            polygon, [&](Point p) { return p.y <= rect.bottom; }, crossY(rect.bottom));
        polygon = ClipEdge(
            polygon, [&](Point p) { return p.x <= rect.right; }, crossX(rect.right));
        // Fewer than three points enclose no area.
        if (polygon.size() < 3)
            continue;
        cut.MoveTo(polygon[0].x, polygon[0].y);
        for (size_t i = 1; i < polygon.size(); i++)
            cut.LineTo(polygon[i].x, polygon[i].y);
        cut.Close();
    }
    return true;
}
