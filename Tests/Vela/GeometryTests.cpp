/*
 * Pins down the arithmetic and edge cases of the geometry types: points, sizes, rectangles,
 * vectors, shapes and transforms. Most cases are small tables of inputs with results that can be
 * worked out by hand. They fix conventions callers may rely on, such as tolerant comparison,
 * signed rectangle sizes, signed angles, and defined results for null, short or out-of-range
 * input.
 */
#include "NPoint.h"
#include "NRectangle.h"
#include "NShape.h"
#include "NSize.h"
#include "NTransform.h"
#include "NVector.h"

#include <gtest/gtest.h>

TEST(Geometry, PointsAndSizes)
{
    NPoint p(1, 2);
    p += NPoint(3, 4);
    EXPECT_EQ(p, NPoint(4, 6));
    p -= NPoint(1, 1);
    EXPECT_EQ(p, NPoint(3, 5));
    // The squared distance takes no root: 3 * 3 + 4 * 4 = 25.
    EXPECT_FLOAT_EQ(NPoint(0, 0).DistanceSquared(NPoint(3, 4)), 25.0f);
    EXPECT_DOUBLE_EQ(NPoint64(1, 1).DistanceSquared(NPoint64(4, 5)), 25.0);

    EXPECT_TRUE(NPoint().IsZero());
    // Zero is tested with a tolerance: 1e-10 passes in either sign, while 1e-8 below does not.
    EXPECT_TRUE(NPoint64(1e-10, -1e-10).IsZero());
    EXPECT_FALSE(NPoint64(0, 1e-8).IsZero());
    EXPECT_TRUE(NSize().IsZero());
    EXPECT_FALSE(NSize(0, 5).IsZero());

    // Tolerant three-way comparison, x (width) first.
    EXPECT_EQ(NPoint64(1.0, 2.0).Compare(NPoint64(1.0 + 1e-10, 2.0)), 0);
    EXPECT_EQ(NPoint64(1.0, 2.0).Compare(NPoint64(1.0, 3.0)), -1);
    // x decides alone when it differs: 2 is above 1, although y is 0 against 9.
    EXPECT_EQ(NPoint64(2.0, 0.0).Compare(NPoint64(1.0, 9.0)), 1);
    EXPECT_EQ(NSize(1, 2).Compare(NSize(1, 1)), 1);
    EXPECT_EQ(NSize(1, 2).Compare(NSize(2, 0)), -1);
}

TEST(Geometry, RectangleAccessorsWithNegativeSizes)
{
    // A width of -4 from x = 10 covers 6 to 10. The accessors report those true edges, whatever
    // the sign stored.
    NRectangle r(10, 10, -4, 6);
    EXPECT_FLOAT_EQ(r.GetMinX(), 6);
    EXPECT_FLOAT_EQ(r.GetMaxX(), 10);
    EXPECT_FLOAT_EQ(r.GetMidX(), 8);
    EXPECT_FLOAT_EQ(r.GetMinY(), 10);
    EXPECT_FLOAT_EQ(r.GetMaxY(), 16);
    EXPECT_FLOAT_EQ(r.GetMidY(), 13);
    EXPECT_EQ(r.GetNormalized(), NRectangle(6, 10, 4, 6));
    EXPECT_EQ(r.GetCenter(), NPoint(8, 13));

    float minX, minY, maxX, maxY;
    r.GetEdges(minX, minY, maxX, maxY);
    EXPECT_EQ(NRectangle(minX, minY, maxX - minX, maxY - minY), NRectangle(6, 10, 4, 6));

    // The inset works on the normalized rectangle (6, 10, 4, 6): the origin moves to (7, 12), and
    // the size loses twice the inset, 4 - 2 and 6 - 4.
    EXPECT_EQ(r.GetInset(1, 2), NRectangle(7, 12, 2, 2));
    // An inset above half the width is not clamped: 4 - 6 leaves a width of -2.
    EXPECT_EQ(r.GetInset(3, 0), NRectangle(9, 10, -2, 6));
    EXPECT_EQ(r.GetOffset(-6, 1), NRectangle(0, 11, 4, 6));

    EXPECT_EQ(NRectangle(3, 4), NRectangle(0, 0, 3, 4));
    EXPECT_EQ(NRectangle(NSize(3, 4)), NRectangle(0, 0, 3, 4));
}

TEST(Geometry, RectanglePoints)
{
    // (0, 0, 12, 6): min 0/0, mid 6/3, max 12/6.
    NRectangle r(0, 0, 12, 6);
    // Kind 0 sits at the middle x and a third of the height: 12 / 2 = 6 and 6 / 3 = 2. Kinds 10
    // and -1, on either side of the known values, give (0, 0).
    struct Case
    {
        NRectangleKind kind;
        NPoint point;
    } cases[] = {
        {0, NPoint(6, 2)}, {1, NPoint(6, 3)},  {2, NPoint(0, 3)},  {3, NPoint(12, 3)},
        {4, NPoint(6, 0)}, {5, NPoint(0, 0)},  {6, NPoint(12, 0)}, {7, NPoint(6, 6)},
        {8, NPoint(0, 6)}, {9, NPoint(12, 6)}, {10, NPoint(0, 0)}, {-1, NPoint(0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.GetPoint(c.kind), c.point) << c.kind;

    // Kind 0 uses the stored, signed height.
    EXPECT_EQ(NRectangle(0, 6, 12, -6).GetPoint(0), NPoint(6, -2));
}

TEST(Geometry, RectangleContainsAndIntersects)
{
    NRectangle r(0, 0, 10, 10);
    // All edges belong to the rectangle, the maximum ones too. That is why a rectangle without any
    // size still contains its own origin below.
    for (NPoint p : {NPoint(0, 0), NPoint(10, 10), NPoint(0, 5), NPoint(10, 0), NPoint(5, 5)})
        EXPECT_TRUE(r.Contains(p)) << p.x << "," << p.y;
    EXPECT_FALSE(r.Contains(NPoint(10.01f, 5)));
    EXPECT_FALSE(r.Contains(-0.01f, 5));
    EXPECT_TRUE(NRectangle(3, 3, 0, 0).Contains(3, 3));

    // The two methods can differ. Corner contact yields a rectangle at (10, 10) with no size, yet
    // does not count as intersecting, while edge contact keeps one side of 5 and does. Negative
    // sizes are normalized first: (15, 15, -10, -10) covers 5 to 15 and is cut at 10, leaving 5 x
    // 5.
    struct Case
    {
        NRectangle other;
        NRectangle intersection;
        bool intersects;
    } cases[] = {
        {NRectangle(10, 0, 5, 5), NRectangle(10, 0, 0, 5), true},    // edge contact
        {NRectangle(10, 10, 5, 5), NRectangle(10, 10, 0, 0), false}, // corner contact
        {NRectangle(5, 5, 0, 0), NRectangle(), false},               // empty other, origin inside
        {NRectangle(2, 2, 0, 5), NRectangle(2, 2, 0, 5), true},      // zero width is not empty
        {NRectangle(5, -5, 10, 10), NRectangle(5, 0, 5, 5), true},
        {NRectangle(11, 0, 5, 5), NRectangle(), false},
        {NRectangle(15, 15, -10, -10), NRectangle(5, 5, 5, 5), true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(r.GetIntersection(c.other), c.intersection) << c.other.origin.x << "," << c.other.origin.y;
        EXPECT_EQ(r.Intersects(c.other), c.intersects) << c.other.origin.x << "," << c.other.origin.y;
    }
    EXPECT_EQ(NRectangle().GetIntersection(r), NRectangle());
}

TEST(Geometry, RectangleCompareSizeFirst)
{
    // The smaller size sorts first even though its origin is larger; the origin only decides
    // between equal sizes.
    EXPECT_EQ(NRectangle(100, 100, 1, 1).Compare(NRectangle(0, 0, 2, 2)), -1);
    EXPECT_EQ(NRectangle(0, 0, 2, 2).Compare(NRectangle(1, 0, 2, 2)), -1);
    EXPECT_EQ(NRectangle(0, 1, 2, 2).Compare(NRectangle(0, 0, 2, 2)), 1);
    EXPECT_EQ(NRectangle64(0, 0, 2, 2).Compare(NRectangle64(1e-10, 0, 2, 2)), 0);
}

TEST(Geometry, AlignInside)
{
    NRectangle reference(0, 0, 100, 40);
    // Centring gives (100 - 10) / 2 = 45 and (40 - 10) / 2 = 15. Kind 0 lands at y = 10, a third
    // of the 30 left free. Kind 12 is unknown and leaves the rectangle where it was.
    struct Case
    {
        NRectangleKind kind;
        NPoint origin;
    } cases[] = {
        {0, NPoint(45, 10)}, {1, NPoint(45, 15)}, {2, NPoint(0, 15)}, {3, NPoint(90, 15)},
        {4, NPoint(45, 0)},  {5, NPoint(0, 0)},   {6, NPoint(90, 0)}, {7, NPoint(45, 30)},
        {8, NPoint(0, 30)},  {9, NPoint(90, 30)}, {12, NPoint(7, 7)},
    };
    for (const Case& c : cases)
    {
        // Starts away from every expected position of the known kinds, so an origin that was not
        // moved shows up.
        NRectangle placed(7, 7, 10, 10);
        placed.AlignInside(reference, c.kind);
        EXPECT_EQ(placed.origin, c.origin) << c.kind;
        EXPECT_EQ(placed.size, NSize(10, 10)) << c.kind;
    }

    // Kind 0 does not step down when the rectangle is as high as the reference.
    NRectangle tall(0, 0, 10, 50);
    tall.AlignInside(reference, 0);
    // Plain centring would give y = (40 - 50) / 2 = -5; kind 0 stays at the reference's edge.
    EXPECT_EQ(tall.origin, NPoint(45, 0));
}

TEST(Geometry, Vectors)
{
    EXPECT_EQ(NVector(NPoint(1, 1), NPoint(4, 5)), NVector(3, 4));
    EXPECT_FLOAT_EQ(NVector(3, 4).GetLengthSquared(), 25);
    EXPECT_FLOAT_EQ(NVector(3, 4).GetLength(), 5);
    EXPECT_FLOAT_EQ(NVector(3, 4).GetLength(false), 5);
    // Each component is divided by the length 5: 3 / 5 and 4 / 5.
    EXPECT_EQ(NVector(3, 4).Normalized(), NVector(0.6f, 0.8f));
    NVector v(0, -2);
    v.Normalize();
    EXPECT_EQ(v, kNVectorDown);
    EXPECT_FLOAT_EQ(NVector(1, 2).Dot(NVector(3, 4)), 11);

    // Angles are in degrees and signed: turning from x towards y is positive, the reverse
    // negative. Opposite vectors give +180 in either order, never -180. Length plays no part, so
    // (2, 0) to (5, 5) is 45.
    struct Case
    {
        NVector from, to;
        float degrees;
    } cases[] = {
        {NVector(1, 0), NVector(0, 1), 90},
        {NVector(0, 1), NVector(1, 0), -90},
        {NVector(1, 0), NVector(-1, 0), 180},
        {NVector(-1, 0), NVector(1, 0), 180},
        {NVector(0, 1), NVector(0, -1), 180},
        {NVector(2, 0), NVector(5, 5), 45},
        {NVector(1, 0), NVector(1, 0), 0},
        // A zero vector has no direction: the angle is 0, never not-a-number.
        {NVector(0, 0), NVector(1, 0), 0},
        {NVector(1, 1), NVector(0, 0), 0},
        {NVector(0, 0), NVector(0, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.from.AngleTo(c.to), c.degrees, 1e-4)
            << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    EXPECT_NEAR(NVector64(1, 0).AngleTo(NVector64(0, 1)), 90.0, 1e-12);
    // A zero vector stays zero when normalized, instead of being divided by its length of 0.
    EXPECT_EQ(NVector().Normalized(), NVector());

    // A heading: the negated angle from a movement vector to "up".
    EXPECT_NEAR(-NVector(1, 0).AngleTo(kNVectorUp), -90, 1e-4);
    EXPECT_EQ(kNVectorUp, NVector(0, 1));
    EXPECT_EQ(kNVectorRight, NVector(1, 0));
    EXPECT_EQ(kNVectorLeft, NVector(-1, 0));
}

TEST(Geometry, ShapeCoordinates)
{
    NShape shape({NPoint(0, 0), NPoint(1, 0), NPoint(1, 1)}, {0});
    EXPECT_EQ(shape.GetCoordinates(), (std::vector<float>{0, 0, 1, 0, 1, 1}));

    NShape back;
    // Coordinates carry only the points, as x and y in turn, so the loops have to be copied
    // separately to get an equal shape.
    back.SetCoordinates(shape.GetCoordinates());
    back.loops = shape.loops;
    EXPECT_EQ(back, shape);

    NShape64 whole({NPoint64(1, 2), NPoint64(3, 4)}, {0, 1});
    NShape64 copy;
    copy.SetCoordinates(whole.GetCoordinates());
    copy.loops = whole.loops;
    EXPECT_EQ(copy, whole);

    // An odd count drops the unpaired last number.
    NShape64 odd;
    // Five numbers make two points, and the 5 is dropped.
    odd.SetCoordinates(std::vector<double>{1, 2, 3, 4, 5});
    EXPECT_EQ(odd.points, (std::vector<NPoint64>{NPoint64(1, 2), NPoint64(3, 4)}));
    // A single number makes no point, and the points from the call before are replaced, not kept.
    odd.SetCoordinates(std::vector<double>{7});
    EXPECT_TRUE(odd.points.empty());
    // A null pointer counts as no data, even with a count of 4.
    odd.SetCoordinates(nullptr, 4);
    EXPECT_TRUE(odd.points.empty());

    EXPECT_TRUE(NShape().IsEmpty());
    EXPECT_TRUE(NShape().GetCoordinates().empty());
}

TEST(Geometry, Transforms)
{
    NTransform identity;
    EXPECT_TRUE(identity.IsIdentity());
    EXPECT_EQ(identity.values, (std::array<float, 6>{1, 0, 0, 1, 0, 0}));

    NTransform64 t(2, 0.5, -0.5, 2, 10, 20);
    EXPECT_DOUBLE_EQ(t.GetValue(4), 10);
    // An index outside 0 to 5 reads as 0, on both sides of the range.
    EXPECT_DOUBLE_EQ(t.GetValue(6), 0);
    EXPECT_DOUBLE_EQ(t.GetValue(-1), 0);
    t.SetValue(5, 30);
    EXPECT_EQ(t, NTransform64(2, 0.5, -0.5, 2, 10, 30));

    // A short list fills the missing values with 0.
    const double shortList[] = {3, 4, 5};
    t.SetValues(shortList, 3);
    EXPECT_EQ(t, NTransform64(3, 4, 5, 0, 0, 0));
    // Null input sets all six values to 0; it neither keeps the old ones nor restores the
    // identity.
    t.SetValues(nullptr, 6);
    EXPECT_EQ(t, NTransform64(0, 0, 0, 0, 0, 0));
    const double longList[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Only the first six values are taken, so 7 and 8 are ignored.
    t.SetValues(longList, 8);
    EXPECT_EQ(t, NTransform64(1, 2, 3, 4, 5, 6));
}
