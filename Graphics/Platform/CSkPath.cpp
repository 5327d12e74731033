/*
 * Builds contours by appending vertices to one AGG path storage and reads them back as bounds, a
 * curve test or flattened points. Drawing calls go through StartAfterClose and HasCurrentPoint
 * first, so a segment has a point to start from even on an empty or just closed path. The position
 * of the last move is kept beside the storage, because a close command carries no coordinates to
 * resume from.
 */
#include "CSkPath.h"

#include <agg_bezier_arc.h>
#include <agg_conv_curve.h>

#include <cmath>

CSkPath& CSkPath::operator=(const CSkPath& other)
{
    // Self-assignment has to be caught, since remove_all would empty the very storage that is
    // copied next.
    if (this != &other)
    {
        mPath.remove_all();
        mPath.concat_path(const_cast<agg::path_storage&>(other.mPath));
        mMoveX = other.mMoveX;
        mMoveY = other.mMoveY;
    }
    return *this;
}

bool CSkPath::HasCurrentPoint() const
{
    // After a close the last command is an end-of-polygon marker, not a vertex, so a closed path
    // has no current point until StartAfterClose adds a move.
    return mPath.total_vertices() != 0 && agg::is_vertex(mPath.vertices().last_command());
}

void CSkPath::MoveTo(double x, double y)
{
    mPath.move_to(x, y);
    mMoveX = x;
    mMoveY = y;
}

void CSkPath::StartAfterClose()
{
    // A contour drawn on after a close starts where the closed one started.
    if (mPath.total_vertices() != 0 && agg::is_end_poly(mPath.vertices().last_command()))
        mPath.move_to(mMoveX, mMoveY);
}

void CSkPath::LineTo(double x, double y)
{
    StartAfterClose();
    if (!HasCurrentPoint())
        MoveTo(x, y);
    else
        mPath.line_to(x, y);
}

void CSkPath::QuadTo(double cx, double cy, double x, double y)
{
    StartAfterClose();
    // With nothing to start from, the curve begins at its own first control point.
    if (!HasCurrentPoint())
        MoveTo(cx, cy);
    mPath.curve3(cx, cy, x, y);
}

void CSkPath::CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    StartAfterClose();
    if (!HasCurrentPoint())
        MoveTo(c1x, c1y);
    mPath.curve4(c1x, c1y, c2x, c2y, x, y);
}

void CSkPath::Close()
{
    if (HasCurrentPoint())
        mPath.close_polygon();
}

void CSkPath::AddRect(double x, double y, double w, double h)
{
    MoveTo(x, y);
    mPath.line_to(x + w, y);
    mPath.line_to(x + w, y + h);
    mPath.line_to(x, y + h);
    mPath.close_polygon();
}

void CSkPath::AddRoundRect(double x, double y, double w, double h, double rx, double ry)
{
    // Negative sizes are turned round here, so the contour runs clockwise whatever the signs.
    double left = std::min(x, x + w), right = std::max(x, x + w);
    double top = std::min(y, y + h), bottom = std::max(y, y + h);
    // A radius stops at half the side: with a width of 10, an rx of 8 becomes 5 and the two arcs
    // meet in the middle.
    rx = std::min(std::fabs(rx), (right - left) / 2.0);
    ry = std::min(std::fabs(ry), (bottom - top) / 2.0);
    if (rx <= 0.0 || ry <= 0.0)
    {
        AddRect(left, top, right - left, bottom - top);
        return;
    }

    // Clockwise from the top edge, one quarter arc per corner.
    auto corner = [&](double cx, double cy, double start)
    {
        agg::bezier_arc arc(cx, cy, rx, ry, start, agg::pi / 2.0);
        // join_path turns the arc's opening move into a line, which draws the straight edge from
        // the previous corner.
        mPath.join_path(arc);
    };
    MoveTo(left + rx, top);
    corner(right - rx, top + ry, -agg::pi / 2.0);
    corner(right - rx, bottom - ry, 0.0);
    corner(left + rx, bottom - ry, agg::pi / 2.0);
    corner(left + rx, top + ry, agg::pi);
    mPath.close_polygon();
}

void CSkPath::AddOval(double x, double y, double w, double h)
{
    double rx = std::fabs(w) / 2.0, ry = std::fabs(h) / 2.0;
    double cx = std::min(x, x + w) + rx, cy = std::min(y, y + h) + ry;
    agg::bezier_arc arc(cx, cy, rx, ry, 0.0, 2.0 * agg::pi);
    mPath.concat_path(arc);
    mPath.close_polygon();
    // The arc starts at angle 0, the rightmost point. It went in without MoveTo, so the restart
    // point is set by hand.
    mMoveX = cx + rx;
    mMoveY = cy;
}

void CSkPath::AddArc(double cx, double cy, double radius, double startDegrees, double sweepDegrees)
{
    double start = startDegrees * agg::pi / 180.0;
    double sweep = sweepDegrees * agg::pi / 180.0;
    agg::bezier_arc arc(cx, cy, radius, radius, start, sweep);
    StartAfterClose();
    if (HasCurrentPoint())
        mPath.join_path(arc);
    else
        mPath.concat_path(arc);
}

void CSkPath::ArcToTangent(double x1, double y1, double x2, double y2, double radius)
{
    StartAfterClose();
    if (!HasCurrentPoint())
    {
        MoveTo(x1, y1);
        return;
    }
    double x0 = mPath.last_x(), y0 = mPath.last_y();

    // Unit vectors from the corner point towards both neighbours.
    double ax = x0 - x1, ay = y0 - y1, bx = x2 - x1, by = y2 - y1;
    double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    double cross = ax * by - ay * bx;
    // The cross product is compared relative to both lengths, so the test is on the sine of the
    // angle. Points in a line, coinciding points or no radius leave no tangent arc, and a plain
    // line to the corner is drawn.
    if (radius <= 0.0 || la == 0.0 || lb == 0.0 || std::fabs(cross) <= 1e-12 * la * lb)
    {
        LineTo(x1, y1);
        return;
    }
    ax /= la, ay /= la, bx /= lb, by /= lb;
    double cosTheta = ax * bx + ay * by;
    // Rounding can push the cosine just past 1, where acos gives NaN.
    double theta = std::acos(std::max(-1.0, std::min(1.0, cosTheta)));
    // Distance from the corner to both tangent points: for a right angle and radius 10, tan(45°)
    // is 1 and the distance is 10.
    double distance = radius / std::tan(theta / 2.0);

    double t1x = x1 + ax * distance, t1y = y1 + ay * distance;
    double t2x = x1 + bx * distance, t2y = y1 + by * distance;
    LineTo(t1x, t1y);

    // The arc turns the way the corner turns: cross of (p1 - p0) and (p2 - p1).
    double turn = (-ax) * by - (-ay) * bx;
    // The arc spans 180° less the corner angle, so the large-arc flag stays false.
    mPath.arc_to(radius, radius, 0.0, false, turn > 0.0, t2x, t2y);
}

void CSkPath::AddPath(const CSkPath& other)
{
    mPath.concat_path(const_cast<agg::path_storage&>(other.mPath));
}

bool CSkPath::GetBounds(CSkRect& bounds) const
{
    unsigned count = mPath.total_vertices();
    bool any = false;
    for (unsigned i = 0; i < count; i++)
    {
        double x, y;
        unsigned cmd = mPath.vertex(i, &x, &y);
        if (!agg::is_vertex(cmd))
            continue;
        if (!any)
        {
            // The first vertex seeds all four sides; starting from zeros would stretch the bounds
            // to the origin.
            bounds = {x, y, x, y};
            any = true;
        }
        else
        {
            bounds.left = std::min(bounds.left, x);
            bounds.top = std::min(bounds.top, y);
            bounds.right = std::max(bounds.right, x);
            bounds.bottom = std::max(bounds.bottom, y);
        }
    }
    if (!any)
        bounds = {};
    return any;
}

bool CSkPath::HasCurves() const
{
    unsigned count = mPath.total_vertices();
    for (unsigned i = 0; i < count; i++)
    {
        unsigned cmd = mPath.command(i);
        if (agg::is_curve(cmd))
            return true;
    }
    return false;
}

void CSkPath::GetFlattenedPoints(std::vector<std::pair<double, double>>& points) const
{
    points.clear();
    agg::conv_curve<agg::path_storage> curve(const_cast<agg::path_storage&>(mPath));
    curve.rewind(0);
    double x = 0.0, y = 0.0;
    for (unsigned command = curve.vertex(&x, &y); !agg::is_stop(command); command = curve.vertex(&x, &y))
        if (agg::is_vertex(command))
            points.emplace_back(x, y);
}
