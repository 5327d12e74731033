#include "CSkPathCutter.h"

#include <agg_trans_affine.h>

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
struct Placement
{
    const char* name;
    agg::trans_affine matrix;
};

std::vector<Placement> Placements()
{
    agg::trans_affine turned = agg::trans_affine_rotation(30.0 * agg::pi / 180.0);
    turned *= agg::trans_affine_translation(40.0, -15.0);
    return {{"identity", agg::trans_affine()},
            {"scaled", agg::trans_affine_scaling(2.0)},
            {"uneven", agg::trans_affine_scaling(3.0, 0.5)},
            {"turned", turned}};
}

// Every vertex of the cut, placed by the matrix, lies in the target grown by
// the margin.
void ExpectInsideTarget(const CSkPath& cut, const agg::trans_affine& matrix, int size)
{
    const agg::path_storage& storage = cut.GetStorage();
    for (unsigned i = 0; i < storage.total_vertices(); i++)
    {
        double x, y;
        if (!agg::is_vertex(storage.vertex(i, &x, &y)))
            continue;
        matrix.transform(&x, &y);
        const double far = CSkPathCutter::kMargin + 1e-6;
        EXPECT_GE(x, -far);
        EXPECT_LE(x, size + far);
        EXPECT_GE(y, -far);
        EXPECT_LE(y, size + far);
    }
}
} // namespace

// The cut is given in the path's own units whatever the matrix: placed by
// the matrix it stays inside the target, and a stroke's pieces know how far
// along the original contour they start.
TEST(CSkPathCutter, CutsInTheDeviceAndGivesThePathsOwnUnits)
{
    for (const Placement& placement : Placements())
    {
        SCOPED_TRACE(placement.name);
        CSkPath line;
        line.MoveTo(-100000, 10);
        line.LineTo(100000, 10);
        CSkPath cut;
        std::vector<double> starts;
        ASSERT_TRUE(CSkPathCutter::Cut(line, true, placement.matrix, 256, 256, cut, &starts));
        ExpectInsideTarget(cut, placement.matrix, 256);
        ASSERT_EQ(starts.size(), 1u);
        double x, y;
        ASSERT_TRUE(agg::is_move_to(cut.GetStorage().vertex(0, &x, &y)));
        EXPECT_NEAR(y, 10.0, 1e-6);
        EXPECT_NEAR(starts[0], x + 100000.0, 1e-6);

        CSkPath square;
        square.AddRect(-1e6, -1e6, 2e6, 2e6);
        ASSERT_TRUE(CSkPathCutter::Cut(square, false, placement.matrix, 256, 256, cut));
        ExpectInsideTarget(cut, placement.matrix, 256);
        CSkRect bounds;
        ASSERT_TRUE(cut.GetBounds(bounds));
        EXPECT_LT(bounds.right - bounds.left, 1000.0);
    }

    // Under a scale of two the cut line spans the grown target in half units.
    CSkPath line;
    line.MoveTo(-100000, 10);
    line.LineTo(100000, 10);
    CSkPath cut;
    ASSERT_TRUE(CSkPathCutter::Cut(line, true, agg::trans_affine_scaling(2.0), 256, 256, cut));
    CSkRect bounds;
    ASSERT_TRUE(cut.GetBounds(bounds));
    EXPECT_NEAR(bounds.left, -10.0, 1e-6);
    EXPECT_NEAR(bounds.right, 138.0, 1e-6);
}

// Curves are flattened in step on both sides of the matrix: the cut points
// of a huge circle still lie on the circle in the path's own units.
TEST(CSkPathCutter, FlattenedCurvesStayOnThePath)
{
    CSkPath circle;
    circle.AddOval(-50000, -50000, 100000, 100000);
    agg::trans_affine matrix = agg::trans_affine_scaling(0.5);
    matrix *= agg::trans_affine_translation(128.0, -24900.0);
    CSkPath cut;
    ASSERT_TRUE(CSkPathCutter::Cut(circle, true, matrix, 256, 256, cut));
    const agg::path_storage& storage = cut.GetStorage();
    ASSERT_GT(storage.total_vertices(), 2u);
    for (unsigned i = 0; i < storage.total_vertices(); i++)
    {
        double x, y;
        if (!agg::is_vertex(storage.vertex(i, &x, &y)))
            continue;
        EXPECT_NEAR(std::hypot(x, y), 50000.0, 50.0) << i;
    }
    ExpectInsideTarget(cut, matrix, 256);
}
