/*
 * Checks the value types for positions, bounds and motion: when a coordinate counts as set, how
 * values are ordered, and how rectangles convert, combine and grow. Coordinates are given as
 * latitude, longitude, altitude, while plane points hold longitude in x and latitude in y, so
 * several checks turn on that swap. Rectangles are built from a top left and a bottom right
 * corner, and results are mostly compared through Compare, where 0 means equal. The tests share no
 * state, so their order does not matter.
 */
#include "CCoordinateRect.h"
#include "CVelocity.h"
#include "LocationFix.h"
#include "NDictionary.h"

#include <gtest/gtest.h>

TEST(CCoordinate, UnsetRuleAndOrder)
{
    // A coordinate is unset while its three components all lie closer to zero than 1e-9. A single
    // one reaching that size, even the altitude alone, makes it set.
    EXPECT_FALSE(CCoordinate().IsSet());
    EXPECT_FALSE(CCoordinate(0.0, 0.0, 0.0).IsSet());
    EXPECT_FALSE(CCoordinate(9e-10, -9e-10, 5e-10).IsSet());
    EXPECT_TRUE(CCoordinate(0.0, 0.0, 1.0).IsSet());
    EXPECT_TRUE(CCoordinate(1e-9, 0.0, 0.0).IsSet());

    struct Case
    {
        CCoordinate a, b;
        NComparison expected;
    };
    // Differences of 5e-10 are ignored while 1e-8 counts, so the first row is equal although its
    // numbers differ.
    const Case cases[] = {
        {{10.0, 20.0, 5.0}, {10.0 + 5e-10, 20.0 - 5e-10, 5.0 + 5e-10}, kNCompareEqualTo},
        {{10.0, 99.0, 99.0}, {10.0 + 1e-8, 0.0, 0.0}, kNCompareLessThan}, // latitude decides first
        {{10.0, 21.0, 0.0}, {10.0, 20.0, 99.0}, kNCompareGreaterThan},    // then longitude
        {{10.0, 20.0, 4.0}, {10.0, 20.0, 5.0}, kNCompareLessThan},        // then altitude
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.a.Compare(c.b), c.expected);
        // Swapping the operands must flip the sign, which relies on less and greater being
        // opposite numbers and equal being 0.
        EXPECT_EQ(c.b.Compare(c.a), -c.expected);
    }

    CCoordinate c(51.5, -0.12, 30.0);
    EXPECT_EQ(c.GetPoint().x, -0.12);
    EXPECT_EQ(c.GetPoint().y, 51.5);
    // x becomes the longitude and y the latitude: (3, 4) turns into latitude 4, longitude 3,
    // altitude 0.
    CCoordinate fromPoint(NPoint64(3.0, 4.0));
    EXPECT_EQ(fromPoint.Compare(CCoordinate(4.0, 3.0, 0.0)), kNCompareEqualTo);
    c.Clear();
    EXPECT_FALSE(c.IsSet());
}

TEST(CCoordinateRect, PlaneFormAndCentres)
{
    CCoordinateRect r(CCoordinate(50.0, 10.0, 0.0), CCoordinate(40.0, 30.0, 0.0));
    // The plane origin is the south-west corner: x 10 from the left edge and y 40 from the bottom
    // edge, with width 30 - 10 and height 50 - 40.
    NRectangle64 plane = r.GetRectangle();
    EXPECT_EQ(plane.origin.x, 10.0);
    EXPECT_EQ(plane.origin.y, 40.0);
    EXPECT_EQ(plane.size.width, 20.0);
    EXPECT_EQ(plane.size.height, 10.0);
    EXPECT_EQ(CCoordinateRect(plane).Compare(r), kNCompareEqualTo);

    EXPECT_EQ(r.GetCenter().Compare(CCoordinate(45.0, 20.0)), 0);
    EXPECT_EQ(r.GetTopCenter().Compare(CCoordinate(50.0, 20.0)), 0);
    EXPECT_EQ(r.GetBottomCenter().Compare(CCoordinate(40.0, 20.0)), 0);
    EXPECT_EQ(r.GetLeftCenter().Compare(CCoordinate(45.0, 10.0)), 0);
    EXPECT_EQ(r.GetRightCenter().Compare(CCoordinate(45.0, 30.0)), 0);

    CCoordinateRect inset = r;
    // Latitude comes first, longitude second: the top drops from 50 to 49 and the left edge moves
    // from 10 to 12. Negative amounts grow the rectangle back.
    inset.Inset(1.0, 2.0);
    EXPECT_EQ(inset.Compare(CCoordinateRect(CCoordinate(49.0, 12.0), CCoordinate(41.0, 28.0))), 0);
    inset.Inset(-1.0, -2.0);
    EXPECT_EQ(inset.Compare(r), 0);

    // No antimeridian handling: the numbers stand as they are.
    CCoordinateRect across(CCoordinate(10.0, 170.0), CCoordinate(0.0, -170.0));
    // -170 - 170 gives the negative width, yet GetMinX and GetMaxX still return the two ends in
    // ascending order.
    EXPECT_EQ(across.GetRectangle().size.width, -340.0);
    EXPECT_EQ(across.GetRectangle().GetMinX(), -170.0);
    EXPECT_EQ(across.GetRectangle().GetMaxX(), 170.0);
}

TEST(CCoordinateRect, UnionIntersectionContainment)
{
    const CCoordinateRect a(CCoordinate(50.0, 10.0), CCoordinate(40.0, 30.0));
    const CCoordinateRect b(CCoordinate(60.0, 20.0), CCoordinate(45.0, 40.0));
    const CCoordinateRect apart(CCoordinate(10.0, 100.0), CCoordinate(0.5, 110.0));
    const CCoordinateRect sharesEdge(CCoordinate(50.0, 30.0), CCoordinate(40.0, 35.0));
    const CCoordinateRect empty;

    // An empty rectangle is neutral in a union, on either side.
    EXPECT_EQ(a.Union(empty).Compare(a), 0);
    EXPECT_EQ(empty.Union(a).Compare(a), 0);
    EXPECT_EQ(a.Union(b).Compare(CCoordinateRect(CCoordinate(60.0, 10.0), CCoordinate(40.0, 40.0))), 0);
    EXPECT_EQ(a.Intersection(b).Compare(CCoordinateRect(CCoordinate(50.0, 20.0), CCoordinate(45.0, 30.0))),
              0);

    EXPECT_TRUE(a.Intersects(b));
    EXPECT_FALSE(a.Intersects(apart));
    EXPECT_TRUE(a.Intersection(apart).IsEmpty());
    // Touching along longitude 30 is enough to intersect, although the shared area has no width.
    EXPECT_TRUE(a.Intersects(sharesEdge));
    EXPECT_FALSE(a.Intersects(empty));

    EXPECT_TRUE(a.Union(b).Contains(a));
    EXPECT_FALSE(a.Contains(b));

    CCoordinateRect shrink = a;
    shrink.IntersectWith(b);
    EXPECT_EQ(shrink.Compare(a.Intersection(b)), 0);
    CCoordinateRect grow = a;
    grow.UnionWith(b);
    EXPECT_EQ(grow.Compare(a.Union(b)), 0);

    // Every border counts as inside.
    for (const CCoordinate& c : {CCoordinate(50.0, 20.0), CCoordinate(40.0, 20.0), CCoordinate(45.0, 10.0),
                                 CCoordinate(45.0, 30.0), CCoordinate(50.0, 30.0)})
        EXPECT_TRUE(a.ContainsCoordinate(c));
    EXPECT_FALSE(a.ContainsCoordinate(CCoordinate(50.0001, 20.0)));
}

TEST(CCoordinateRect, IncludeBuildsBounds)
{
    CCoordinateRect r;
    EXPECT_FALSE(r.IsSet());
    // The first coordinate becomes both corners, altitude included, so the bounds have a position
    // but no area and still count as empty.
    r.Include(CCoordinate(10.0, 20.0, 5.0));
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.GetTopLeft().Compare(CCoordinate(10.0, 20.0, 5.0)), 0);
    EXPECT_EQ(r.GetBottomRight().Compare(CCoordinate(10.0, 20.0, 5.0)), 0);

    r.Include(CCoordinate(-5.0, 30.0));
    r.Include(CCoordinate(12.0, 25.0));
    EXPECT_FALSE(r.IsEmpty());
    EXPECT_TRUE(r.IsSet());
    // Each edge moves on its own: the top comes from the third point, the left from the first, the
    // bottom and right from the second. The corner (12, 20) is therefore none of the included
    // points.
    EXPECT_EQ(r.GetTopLeft().GetLatitude(), 12.0);
    EXPECT_EQ(r.GetTopLeft().GetLongitude(), 20.0);
    EXPECT_EQ(r.GetBottomRight().GetLatitude(), -5.0);
    EXPECT_EQ(r.GetBottomRight().GetLongitude(), 30.0);

    // A corner lying at (0, 0, 0) counts as unset and is replaced.
    CCoordinateRect origin;
    origin.SetCoordinate(CCoordinate(0.0, 0.0, 0.0));
    origin.Include(CCoordinate(5.0, 5.0));
    // Had the origin been kept, the bounds would span 0 to 5 both ways. Being empty shows they
    // collapsed onto (5, 5).
    EXPECT_TRUE(origin.IsEmpty());
}

TEST(CVelocity, SpeedZeroAndOrder)
{
    EXPECT_FLOAT_EQ(CVelocity(3.0f, 4.0f, 0.0f).GetSpeed(), 5.0f);
    CVelocity v(1.0f, 2.0f, 3.0f);
    v.Clear();
    EXPECT_TRUE(v.IsZero());
    EXPECT_FALSE(CVelocity(0.0f, 0.0f, 0.001f).IsZero());
    EXPECT_EQ(CVelocity(1.0f, 2.0f, 3.0f).Compare(CVelocity(1.0f, 2.0f, 4.0f)), kNCompareLessThan);
    EXPECT_EQ(CVelocity(1.0f, 2.0f, 3.0f).Compare(CVelocity(1.0f, 2.0f, 3.0f)), kNCompareEqualTo);
    // The first component outranks the others: 2 against 1 decides before 0 against 9 is looked
    // at.
    EXPECT_EQ(CVelocity(2.0f, 0.0f, 0.0f).Compare(CVelocity(1.0f, 9.0f, 9.0f)), kNCompareGreaterThan);

    LocationFix fix;
    EXPECT_EQ(fix.flags, 0);
    EXPECT_FALSE(fix.position.IsSet());
    EXPECT_TRUE(fix.velocity.IsZero());
}

TEST(CCoordinate, DictionaryRoundTrip)
{
    const CCoordinate c(51.123456789012, -0.987654321098, 123.456);
    const NDictionary d = c.ToDictionary();
    EXPECT_EQ(d.GetSize(), 3);
    EXPECT_EQ(d.GetFloat64("Latitude"), 51.123456789012);
    EXPECT_EQ(d.GetFloat64("Longitude"), -0.987654321098);
    EXPECT_EQ(d.GetFloat64("Altitude"), 123.456);
    // Starts with other values so that anything FromDictionary leaves untouched would show up in
    // the comparison.
    CCoordinate back(1.0, 2.0, 3.0);
    back.FromDictionary(d);
    EXPECT_EQ(back.Compare(c), kNCompareEqualTo);
    // Missing keys reset the components to zero instead of keeping the old ones.
    back.FromDictionary(NDictionary());
    EXPECT_FALSE(back.IsSet());
}
