/*
 * Checks the conversion between coordinates and a flat Mercator plane of a given size, both ways
 * and for whole rectangles. Project maps longitude to x and latitude to y, with y growing
 * southwards when the plane has a size, and Unproject reverses it. Planes without a size and the
 * kind that projects nothing are covered as special cases. Plane points hold floats, so the
 * tolerances widen with the size of the plane.
 */
#include "CProjection.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CProjection, MercatorPlane)
{
    const CProjection p(kProjectionMercator, NSize(256, 256));
    struct Case
    {
        CCoordinate c;
        NPoint expected;
    };
    for (const Case& c : {Case{{0.0, 0.0}, {128, 128}}, Case{{85.05112877980659, -180.0}, {0, 0}},
                          Case{{-85.05112877980659, 180.0}, {256, 256}}, Case{{90.0, 0.0}, {128, 0}},
                          Case{{-90.0, 0.0}, {128, 256}}, Case{{0.0, 360.0}, {384, 128}}})
    {
        // Latitudes beyond 85.05 degrees are clamped to the plane's edge, but longitudes are not
        // wrapped: 360 degrees gives 256 * 540 / 360 = 384, outside the plane.
        const NPoint q = p.Project(c.c);
        EXPECT_NEAR(q.x, c.expected.x, 1e-3);
        EXPECT_NEAR(q.y, c.expected.y, 1e-3);
    }

    // Poles come back clamped.
    EXPECT_NEAR(p.Unproject(p.Project(CCoordinate(90.0, 10.0))).GetLatitude(), 85.05112877980659, 1e-4);
    EXPECT_NEAR(p.Unproject(p.Project(CCoordinate(-90.0, 10.0))).GetLatitude(), -85.05112877980659, 1e-4);

    const CCoordinate london(51.5074, -0.1278);
    const CCoordinate back = p.Unproject(p.Project(london));
    EXPECT_NEAR(back.GetLatitude(), london.GetLatitude(), 1e-4);
    EXPECT_NEAR(back.GetLongitude(), london.GetLongitude(), 1e-4);
    EXPECT_EQ(back.GetAltitude(), 0.0);
}

TEST(CProjection, OtherKindsAndZeroPlanes)
{
    const CProjection none(kProjectionNone, NSize(256, 256));
    EXPECT_EQ(none.Project(CCoordinate(10.0, 20.0)), NPoint(0, 0));
    EXPECT_FALSE(none.Unproject(NPoint(10, 20)).IsSet());

    // No plane size: raw Mercator values, and no inverse to take.
    const CProjection raw(kProjectionMercator, NSize(0, 0));
    // Without a size, x is the longitude in radians, so 180 degrees gives pi, and y grows
    // northwards, the opposite of a sized plane.
    const NPoint q = raw.Project(CCoordinate(0.0, 180.0));
    EXPECT_FLOAT_EQ(q.x, float(3.141592653589793));
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_GT(raw.Project(CCoordinate(45.0, 0.0)).y, 0.0f);
    const CCoordinate c = raw.Unproject(NPoint(100, 100));
    EXPECT_FALSE(c.IsSet());
    // Checked besides IsSet because a NaN from dividing by the zero size could also read as unset.
    EXPECT_TRUE(std::isfinite(c.GetLatitude()));
    // One zero side is enough to rule out the inverse.
    EXPECT_FALSE(CProjection(kProjectionMercator, NSize(256, 0)).Unproject(NPoint(1, 1)).IsSet());

    CProjection changed(kProjectionNone, NSize());
    changed.SetKind(kProjectionMercator);
    changed.SetSize(NSize(512, 512));
    EXPECT_EQ(changed.GetKind(), kProjectionMercator);
    // An unset coordinate still projects as latitude 0, longitude 0, the middle of the plane.
    EXPECT_NEAR(changed.Project(CCoordinate()).x, 256.0f, 1e-3);
}

TEST(CProjection, RectanglesAndDeepZoom)
{
    const CProjection p(kProjectionMercator, NSize(1024, 1024));
    const CCoordinateRect r(CCoordinate(52.0, -1.0), CCoordinate(51.0, 1.0));
    const NRectangle plane = p.ProjectRect(r);
    EXPECT_GT(plane.size.width, 0.0f);
    // The height stays positive although the northern edge has the smaller y.
    EXPECT_GT(plane.size.height, 0.0f);
    const CCoordinateRect back = p.UnprojectRect(plane);
    EXPECT_NEAR(back.GetTopLeft().GetLatitude(), 52.0, 1e-4);
    EXPECT_NEAR(back.GetTopLeft().GetLongitude(), -1.0, 1e-4);
    EXPECT_NEAR(back.GetBottomRight().GetLatitude(), 51.0, 1e-4);
    EXPECT_NEAR(back.GetBottomRight().GetLongitude(), 1.0, 1e-4);

    // At zoom 18 (a 2^26 pixel world) the float pipeline stays within a few
    // pixels of a double reference.
    const double world = 256.0 * double(1 << 18);
    const CProjection deep(kProjectionMercator, NSize(float(world), float(world)));
    for (const CCoordinate& c :
         {CCoordinate(51.5074, -0.1278), CCoordinate(-33.87, 151.21), CCoordinate(0.1, 0.1)})
    {
        const double lat = c.GetLatitude() * 0.017453292519943295;
        const double x =
            (c.GetLongitude() * 0.017453292519943295 + 3.141592653589793) / (2 * 3.141592653589793) * world;
        const double top = std::asinh(std::tan(85.05112877980659 * 0.017453292519943295));
        // Measured down from the clamped northern edge, so the equator lands at half the world
        // size.
        const double y = (top - std::asinh(std::tan(lat))) / (2 * top) * world;
        const NPoint q = deep.Project(c);
        EXPECT_NEAR(q.x, x, 8.0);
        EXPECT_NEAR(q.y, y, 8.0);
    }
}
