// Cuts paths too large for the rasteriser's fixed-point range down to the
// target plus a margin before they are drawn. The cut is made in device
// space, through the matrix the raster canvas draws with, and the pieces
// are given in the path's own units, so strokes and dashes keep their size.
#pragma once

#include "CSkPath.h"

#include <agg_trans_affine.h>

#include <vector>

class CSkPathCutter
{
public:
    static constexpr double kLimit = 16383.5;
    static constexpr double kMargin = 20.0;

    // True when the path's bounds, or its bounds through the matrix, reach
    // the limit.
    static bool IsTooLarge(const CSkPath& path, const agg::trans_affine& matrix);

    // When the path is too large, puts into cut the part of the path whose
    // image through the matrix lies in the target bounds grown by the
    // margin, in the path's own units, and gives true; else false. Stroke
    // only: open polylines clipped segment by segment, with, per polyline,
    // the length of the original contour before its start in starts when
    // given. Otherwise each contour, closed or not, is cut as a polygon.
    static bool Cut(const CSkPath& path, bool strokeOnly, const agg::trans_affine& matrix,
                    int32_t targetWidth, int32_t targetHeight, CSkPath& cut,
                    std::vector<double>* starts = nullptr);
};
