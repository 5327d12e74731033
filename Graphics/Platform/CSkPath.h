// The path model of the raster layer: contours of moves, lines, quadratic
// and cubic curves and closes in double precision, over AGG's path storage.
#pragma once

#include <agg_path_storage.h>
#include <agg_trans_affine.h>

#include <utility>
#include <vector>

struct CSkRect
{
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    bool IsEmpty() const { return !(right > left && bottom > top); }
};

class CSkPath
{
public:
    CSkPath() = default;
    CSkPath(const CSkPath& other) : mMoveX(other.mMoveX), mMoveY(other.mMoveY)
    {
        mPath.concat_path(const_cast<agg::path_storage&>(other.mPath));
    }
    CSkPath& operator=(const CSkPath& other);

    void Reset()
    {
        mPath.remove_all();
        mMoveX = mMoveY = 0.0;
    }
    bool IsEmpty() const { return mPath.total_vertices() == 0; }
    bool HasCurrentPoint() const;

    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void QuadTo(double cx, double cy, double x, double y);
    void CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void Close();

    // Closed contours of their own.
    void AddRect(double x, double y, double w, double h);
    void AddRoundRect(double x, double y, double w, double h, double rx, double ry);
    void AddOval(double x, double y, double w, double h);

    // An arc of the circle from the start angle through the sweep (degrees,
    // clockwise on a y-down canvas), joined to the current point by a line.
    void AddArc(double cx, double cy, double radius, double startDegrees, double sweepDegrees);

    // PostScript's arct: a line from the current point towards (x1, y1) and an
    // arc of the radius tangent to both (current, p1) and (p1, p2). Without a
    // current point the arc starts with a move to p1.
    void ArcToTangent(double x1, double y1, double x2, double y2, double radius);

    // Appends another path's contours.
    void AddPath(const CSkPath& other);

    // Bounds of every vertex, control points included; false when empty.
    bool GetBounds(CSkRect& bounds) const;

    bool HasCurves() const;

    // Every vertex with the curves flattened as the rasteriser flattens them
    // at unit scale; closes give no point.
    void GetFlattenedPoints(std::vector<std::pair<double, double>>& points) const;

    void Transform(const agg::trans_affine& matrix) { mPath.transform_all_paths(matrix); }

    agg::path_storage& GetStorage() { return mPath; }
    const agg::path_storage& GetStorage() const { return mPath; }

private:
    void StartAfterClose();

    agg::path_storage mPath;
    double mMoveX = 0.0;
    double mMoveY = 0.0;
};
