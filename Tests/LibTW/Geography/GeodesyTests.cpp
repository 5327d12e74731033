/*
 * Checks geodesy and plane-geometry functions against independently worked figures: WGS84
 * distances, the shift to and from OSGB36, National Grid coordinates and references, polygon and
 * segment tests, and velocities. Conversions are also run there and back, so a change to one
 * direction alone shows up as a mismatch. The datum and velocity tests use GetCoordinateDistance
 * as their yardstick, so when the distance tests fail too, look at those first.
 */
#include "Geodesy.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The sign comes from the degrees alone, so minutes and seconds are given as positive amounts that
// add to the magnitude. DMS(-37, 57, 3.72030) is -(37 + 0.95 + 0.00103), about -37.95103; adding
// them straight to -37 would give about -36.04897.
double DMS(double d, double m, double s) { return std::copysign(std::fabs(d) + m / 60.0 + s / 3600.0, d); }

struct DistanceCase
{
    const char* name;
    CCoordinate a, b;
    double formula;  // the steps of GetCoordinateDistance, evaluated independently
    double geodesic; // the exact WGS84 inverse (Vincenty), metres
};

const DistanceCase kDistances[] = {
    {"London-Paris", {51.5074, -0.1278}, {48.8566, 2.3522}, 343924.2859983742, 343923.1201},
    {"NewYork-LosAngeles", {40.7128, -74.0060}, {34.0522, -118.2437}, 3944446.242263199, 3944422.2315},
    {"Sydney-Melbourne", {-33.8688, 151.2093}, {-37.8136, 144.9631}, 713860.3842708487, 713857.6651},
    {"Tokyo-Singapore", {35.6762, 139.6503}, {1.3521, 103.8198}, 5303244.2699037045, 5303236.7015},
    {"Equator 1 degree", {0.0, 0.0}, {0.0, 1.0}, 111319.49079326246, 111319.4908},
    {"Meridian 1 degree", {50.0, 3.0}, {51.0, 3.0}, 111238.90100755263, 111238.6809},
    // Vincenty's own example (Flinders Peak to Buninyong): 54972.271 m.
    {"Flinders-Buninyong",
     {DMS(-37, 57, 3.72030), DMS(144, 25, 29.52440)},
     {DMS(-37, 39, 10.15610), DMS(143, 55, 35.38390)},
     54972.498592662625,
     54972.271},
    {"Short, local formula", {51.5, -0.1}, {51.5035, -0.1045}, 499.27892637242525, 499.2715},
};
} // namespace

TEST(Geodesy, DistancesMatchFormulaAndGeodesic)
{
    for (const DistanceCase& c : kDistances)
    {
        SCOPED_TRACE(c.name);
        const double d = GetCoordinateDistance(c.a, c.b);
        // One millimetre ties the function to its formula, while the relative bound below judges
        // only how good the formula is. For London-Paris the two references lie about 1.17 m apart
        // and that bound allows about 6.9 m.
        EXPECT_NEAR(d, c.formula, 0.001);
        // The formula is an approximation of the geodesic good to about 2e-5.
        EXPECT_NEAR(d, c.geodesic, c.geodesic * 2.0e-5);
        // Swapping the ends is checked from 1000 m up, so the 499 m row takes no part in it.
        if (d >= 1000.0)
        {
            EXPECT_NEAR(GetCoordinateDistance(c.b, c.a), d, 0.001);
        }
    }
}

TEST(Geodesy, DistanceSpecialCases)
{
    // Altitude does not enter the distance: the first pair differs only in height, yet must give
    // exactly the same result as two identical points.
    EXPECT_EQ(GetCoordinateDistance(CCoordinate(51.0, 3.0), CCoordinate(51.0, 3.0, 100.0 + 1e-10)),
              GetCoordinateDistance(CCoordinate(51.0, 3.0, 5.0), CCoordinate(51.0, 3.0, 5.0)));
    EXPECT_EQ(GetCoordinateDistance(CCoordinate(51.0, 3.0, 7.0), CCoordinate(51.0, 3.0, 7.0)), 0.0);
    // A world-wide extent measured from its west to its east edge.
    EXPECT_EQ(GetCoordinateDistance(CCoordinate(-10.0, -180.0), CCoordinate(20.0, 180.0)), 40075016.68557849);

    // One degree of latitude is 110.6 to 111.7 km anywhere.
    for (double latitude = -89.0; latitude <= 88.0; latitude += 11.0)
    {
        // The starts run from -89 in steps of 11 and end at 87, so latitude + 1 stays short of the
        // pole.
        const double d =
            GetCoordinateDistance(CCoordinate(latitude, 10.0), CCoordinate(latitude + 1.0, 10.0));
        EXPECT_GT(d, 110500.0);
        EXPECT_LT(d, 111800.0);
    }

    // Near 1000 m the two branches agree to a few millimetres.
    const double below = GetCoordinateDistance(CCoordinate(45.0, 7.0), CCoordinate(45.00899, 7.0));
    const double above = GetCoordinateDistance(CCoordinate(45.0, 7.0), CCoordinate(45.009, 7.0));
    EXPECT_LT(below, 1000.0);
    EXPECT_GE(above, 1000.0);
    // The extra 0.00001 degree of latitude is worth about 1.11 m, which is the difference of the
    // two constants. A jump of more than 5 mm where the calculation changes over would fail here.
    EXPECT_NEAR(above - below, 1000.1867881877192 - 999.0754686550215, 0.005);

    // Antipodal and near-antipodal pairs stay finite.
    for (const auto& [a, b] : {std::pair{CCoordinate(0.0, 0.0, 1.0), CCoordinate(0.0, 180.0)},
                               std::pair{CCoordinate(10.0, 20.0), CCoordinate(-10.0, -160.0)},
                               std::pair{CCoordinate(90.0, 0.0), CCoordinate(-90.0, 0.0)}})
    {
        const double d = GetCoordinateDistance(a, b);
        EXPECT_TRUE(std::isfinite(d));
        // Half the equator is about 20,037.5 km and a meridian from pole to pole about 20,004 km,
        // so the window admits both.
        EXPECT_GT(d, 19.9e6);
        EXPECT_LT(d, 20.1e6);
    }

    const std::vector<CCoordinate> path = {{50.0, 3.0}, {51.0, 3.0}, {51.0, 4.0}};
    // The path climbs a meridian and then follows a parallel, so its length is the sum of two legs
    // and not the direct distance between its ends. A single point, checked next, has no leg and
    // gives exactly 0.
    EXPECT_NEAR(GetPathDistance(path),
                GetCoordinateDistance(path[0], path[1]) + GetCoordinateDistance(path[1], path[2]), 1e-9);
    EXPECT_EQ(GetPathDistance({path[0]}), 0.0);
    const CCoordinateRect bounds = GetPathBounds(path);
    // The expected rectangle is given by its north-west and south-east corners. The corner (50, 4)
    // is not a point of the path, so the extremes have to be taken for each axis separately.
    EXPECT_EQ(bounds.Compare(CCoordinateRect(CCoordinate(51.0, 3.0), CCoordinate(50.0, 4.0))), 0);
}

TEST(Geodesy, NationalGridWorkedExample)
{
    // The Ordnance Survey's worked example of the Transverse Mercator series.
    const CCoordinate osgb(DMS(52, 39, 27.2531), DMS(1, 43, 4.5177));
    double e = 0, n = 0;
    ConvertOSGB36ToNationalGrid(osgb, e, n);
    EXPECT_NEAR(e, 651409.903, 0.001);
    EXPECT_NEAR(n, 313177.270, 0.001);

    const CCoordinate back = ConvertNationalGridToOSGB36(651409.903, 313177.270);
    // 1e-4 of a second of latitude is about 3 mm on the ground, in keeping with grid figures that
    // are given to the millimetre.
    EXPECT_NEAR(back.GetLatitude(), osgb.GetLatitude(), 1e-4 / 3600.0);
    EXPECT_NEAR(back.GetLongitude(), osgb.GetLongitude(), 1e-4 / 3600.0);
    EXPECT_EQ(back.GetAltitude(), 0.0);
}

TEST(Geodesy, DatumShiftRoundTrip)
{
    for (const CCoordinate& wgs :
         {CCoordinate(51.4778, -0.0015, 45.0), CCoordinate(57.0, -5.0, 0.0), CCoordinate(50.1, 1.7, 1200.0)})
    {
        const CCoordinate osgb = ConvertWGS84ToOSGB36(wgs);
        // The shift in Britain is tens to a hundred-odd metres.
        const double shift = GetCoordinateDistance(wgs, osgb);
        // Both positions are measured as if they were on one datum, so this distance is purely the
        // change in the numbers. The lower bound catches a conversion that returns its input.
        EXPECT_GT(shift, 50.0);
        EXPECT_LT(shift, 200.0);
        const CCoordinate back = ConvertOSGB36ToWGS84(osgb);
        // The latitude iteration stops once a pass moves it by less than
        // 4 / a radians (about 4 m), which leaves a few centimetres.
        EXPECT_LT(GetCoordinateDistance(wgs, back), 0.05);
        // Height needs its own check because the distance above ignores altitude.
        EXPECT_NEAR(back.GetAltitude(), wgs.GetAltitude(), 0.05);
    }
}

TEST(Geodesy, GridReferences)
{
    struct Case
    {
        double e, n;
        int32_t digits;
        const char* text;
    };
    // Digits are cut off, not rounded: 13177 at three digits gives 131, not 132. The digit count
    // is held to 1 to 5, so 0 acts as 1 and 9 as 5, and short values are padded with zeros ("00").
    // Positions below 0, from 700000 east or at 1300000 north yield an empty string.
    const Case cases[] = {
        {651409, 313177, 3, "TG 514 131"},
        {651409, 313177, 5, "TG 51409 13177"},
        {651409, 313177, 1, "TG 5 1"},
        {651409, 313177, 0, "TG 5 1"},
        {651409, 313177, 9, "TG 51409 13177"},
        {0, 0, 2, "SV 00 00"},
        {399999, 999999, 4, "ND 9999 9999"},
        {450000, 1250000, 2, "HP 50 50"},
        {530000, 180000, 5, "TQ 30000 80000"},
        {700000, 313177, 3, ""},
        {651409, 1300000, 3, ""},
        {-1, 5000, 3, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(FormatGridReference(c.e, c.n, c.digits).GetUTF8(), c.text);
    }

    double e = 0, n = 0;
    EXPECT_TRUE(ParseGridReference("TG 51409 13177", e, n));
    EXPECT_EQ(e, 651409.0);
    EXPECT_EQ(n, 313177.0);
    // Lower case, outer blanks and a missing space after the letters are accepted. Three digits
    // count in units of 100 m, so 514 becomes 51400 and, with the 600000 of TG, 651400: the
    // south-west corner of the square named.
    EXPECT_TRUE(ParseGridReference(" tg514 131 ", e, n));
    EXPECT_EQ(e, 651400.0);
    EXPECT_EQ(n, 313100.0);
    EXPECT_TRUE(ParseGridReference("SV 0 0", e, n));
    EXPECT_EQ(e, 0.0);
    EXPECT_EQ(n, 0.0);
    // Among the rejects are an odd digit count (4 + 4 + 1), the letter I, which the grid does not
    // use, and six digits per axis. TZ is a proper letter pair, but it would begin at 900 km east,
    // beyond the seven columns.
    for (const char* bad : {"", "TG", "TG 5140 1317 1", "T 514 131", "TI 514 131", "TZ 514 131", "ZZ 514 131",
                            "TG 5x4 131", "TG 514131514131", "N 51 30 0"})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseGridReference(bad, e, n));
        EXPECT_EQ(e, 0.0);
    }

    // Every square of the grid reads back as written.
    for (int sq = 0; sq < 7 * 13; sq++)
    {
        // The remainder picks the column and the quotient the row: sq 45 is column 3, row 6,
        // giving 312345 east and 667890 north. Whole metres at five digits lose nothing, so the
        // comparisons can be exact.
        const double ee = (sq % 7) * 100000.0 + 12345.0;
        const double nn = (sq / 7) * 100000.0 + 67890.0;
        const NString text = FormatGridReference(ee, nn, 5);
        ASSERT_TRUE(ParseGridReference(text, e, n)) << text.GetUTF8();
        EXPECT_EQ(e, ee);
        EXPECT_EQ(n, nn);
    }
}

TEST(Geodesy, PlaneTests)
{
    const NPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The vertex (5, 5) cuts a V into the top edge. (5, 8) therefore lies outside, though within
    // the bounding box, while (5, 2) below the V is inside.
    const NPoint notch[] = {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}};
    EXPECT_TRUE(IsPointInPolygon(NPoint(5, 5), 4, square));
    EXPECT_FALSE(IsPointInPolygon(NPoint(15, 5), 4, square));
    EXPECT_FALSE(IsPointInPolygon(NPoint(-1, -1), 4, square));
    EXPECT_FALSE(IsPointInPolygon(NPoint(5, 8), 5, notch));
    EXPECT_TRUE(IsPointInPolygon(NPoint(5, 2), 5, notch));
    EXPECT_FALSE(IsPointInPolygon(NPoint(5, 5), 0, square));

    const NRectangle r(0, 0, 10, 10);
    struct OutCase
    {
        NPoint p;
        int32_t code;
    };
    // The codes are bits: 1 for x below the rectangle, 2 for x beyond it, 4 for y beyond and 8 for
    // y below. Corners add up, so (-1, 11) gives 1 + 4 = 5. Points on the edge, such as (0, 10),
    // count as inside.
    for (const OutCase& c :
         {OutCase{{5, 5}, 0}, OutCase{{0, 10}, 0}, OutCase{{5, 11}, 4}, OutCase{{5, -1}, 8},
          OutCase{{11, 5}, 2}, OutCase{{-1, 5}, 1}, OutCase{{-1, 11}, 5}, OutCase{{11, -1}, 10}})
        EXPECT_EQ(GetOutcode(r, c.p), c.code);

    struct SegCase
    {
        NPoint a, b;
        int32_t result;
    };
    // 1 means wholly inside, 0 no contact and 2 partly inside. The diagonals have both ends
    // outside with no outcode bit in common, so the ends alone cannot decide. From (-5, 6) to (6,
    // -5) x + y stays 1 and cuts the corner at the origin; from (-5, 4) to (4, -5) it stays -1 and
    // misses.
    for (const SegCase& c :
         {SegCase{{1, 1}, {9, 9}, 1}, SegCase{{-5, 1}, {-1, 9}, 0}, SegCase{{5, 5}, {15, 5}, 2},
          SegCase{{-5, 5}, {15, 5}, 2}, SegCase{{-5, 8}, {8, 21}, 0}, SegCase{{-5, 12}, {12, -5}, 2},
          SegCase{{-5, 6}, {6, -5}, 2}, SegCase{{-5, 4}, {4, -5}, 0}, SegCase{{-2, 20}, {20, -2}, 2},
          SegCase{{-2, 25}, {25, -2}, 0}})
        EXPECT_EQ(ClassifySegment(r, c.a, c.b), c.result)
            << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;

    EXPECT_EQ(DistanceSquared(NPoint(1, 1), NPoint(4, 5)), 25.0f);
    float t = 0;
    // The returned point is held to the segment but t is not: 15 along a length of 10 gives t =
    // 1.5 with the end point (10, 0). A caller can thus tell that the projection fell outside.
    NPoint q = ProjectPointOnSegment(NPoint(15, 3), NPoint(0, 0), NPoint(10, 0), &t);
    EXPECT_EQ(q, NPoint(10, 0));
    EXPECT_FLOAT_EQ(t, 1.5f);
    q = ProjectPointOnSegment(NPoint(4, 3), NPoint(0, 0), NPoint(10, 0), &t);
    EXPECT_EQ(q, NPoint(4, 0));
    q = ProjectPointOnSegment(NPoint(-4, 3), NPoint(0, 0), NPoint(10, 0), &t);
    EXPECT_EQ(q, NPoint(0, 0));
    EXPECT_LT(t, 0.0f);
    // A segment of no length still has a defined answer: its one point, with t = 0.
    q = ProjectPointOnSegment(NPoint(4, 3), NPoint(2, 2), NPoint(2, 2), &t);
    EXPECT_EQ(q, NPoint(2, 2));
    EXPECT_EQ(t, 0.0f);

    // The result is the index of a vertex, not of a segment, or -1 when nothing is within the
    // tolerance. For (4, 0.5) the foot lies 3 of 9 units along segment 1-2, so vertex 1 is nearer;
    // for (7, 0.5) it lies 6 of 9 along, so vertex 2 is. One lone point makes no segment and is
    // not hit.
    const std::vector<NPoint> line = {{0, 0}, {1, 0}, {10, 0}, {10, 10}};
    EXPECT_EQ(HitTestPolyline(NPoint(0.5f, 0.2f), line, 1.0f), 0); // within reach of two vertices: the first
    EXPECT_EQ(HitTestPolyline(NPoint(4, 0.5f), line, 1.0f), 1);    // nearer the start of its segment
    EXPECT_EQ(HitTestPolyline(NPoint(7, 0.5f), line, 1.0f), 2);    // nearer the end
    EXPECT_EQ(HitTestPolyline(NPoint(10.5f, 5), line, 1.0f), 2);   // tie on 2-3: the earlier vertex
    EXPECT_EQ(HitTestPolyline(NPoint(5, 5), line, 1.0f), -1);
    EXPECT_EQ(HitTestPolyline(NPoint(0, 0), {NPoint(0, 0)}, 1.0f), -1);
}

TEST(Geodesy, PolygonCoversRect)
{
    // An outer square 0..100 with a hole 40..60.
    const std::vector<NPoint> points = {{0, 0},   {100, 0}, {100, 100}, {0, 100},
                                        {40, 40}, {60, 40}, {60, 60},   {40, 60}};
    // Each entry is the index at which a ring starts: points 0 to 3 are the outer square, 4 to 7
    // the hole.
    const std::vector<int32_t> parts = {0, 4};
    const NRectangle bounds(0, 0, 100, 100);
    struct Case
    {
        NRectangle rect;
        int32_t result;
    };
    // The rectangles are x, y, width and height, so {90, 10, 20, 20} reaches x = 110 and is only
    // partly covered (2). One lying inside the hole gives 0, and one that surrounds the whole
    // polygon gives 2, not 1.
    for (const Case& c : {Case{{10, 10, 20, 20}, 1}, Case{{200, 10, 20, 20}, 0}, Case{{90, 10, 20, 20}, 2},
                          Case{{45, 45, 10, 10}, 0}, Case{{35, 35, 10, 10}, 2}, Case{{-10, -10, 120, 120}, 2},
                          Case{{70, 70, 10, 10}, 1}})
        EXPECT_EQ(PolygonCoversRect(c.rect, bounds, parts, points), c.result)
            << c.rect.origin.x << "," << c.rect.origin.y;

    // A single ring with no part list, and part lists from bad files.
    const std::vector<NPoint> ring(points.begin(), points.begin() + 4);
    EXPECT_EQ(PolygonCoversRect(NRectangle(45, 45, 10, 10), bounds, {}, ring), 1);
    // The starts 99 and -3 lie outside the four points and must neither be used as indices nor
    // change the answer for the good ring.
    EXPECT_EQ(PolygonCoversRect(NRectangle(45, 45, 10, 10), bounds, {0, 99, -3}, ring), 1);
    EXPECT_EQ(PolygonCoversRect(NRectangle(45, 45, 10, 10), bounds, {0}, {}), 0);
}

TEST(Geodesy, VelocityBetween)
{
    const CCoordinate start(51.0, 0.0, 10.0);
    // Equal or backward times give a zero velocity instead of a division by zero or a reversed
    // direction.
    EXPECT_TRUE(GetVelocityBetween(start, 100.0, CCoordinate(51.001, 0.0), 100.0).IsZero());
    EXPECT_TRUE(GetVelocityBetween(start, 100.0, CCoordinate(51.001, 0.0), 90.0).IsZero());

    // Due south, 10 s: north is negative, east 0, up from the altitudes.
    const double metres = GetCoordinateDistance(CCoordinate(51.0, 0.0), CCoordinate(50.999, 0.0));
    CVelocity v = GetVelocityBetween(start, 0.0, CCoordinate(50.999, 0.0, 20.0), 10.0);
    // 0.001 degree of latitude is about 111 m, so this is roughly -11.1 m/s; the climb from 10 to
    // 20 in 10 s makes the 1 m/s checked below.
    EXPECT_FLOAT_EQ(v.GetNorth(), float(-metres / 10.0));
    EXPECT_EQ(v.GetEast(), 0.0f);
    EXPECT_FLOAT_EQ(v.GetUp(), 1.0f);

    // North-east and south-west are mirror images.
    const CVelocity ne = GetVelocityBetween(start, 0.0, CCoordinate(51.0005, 0.0005, 10.0), 5.0);
    const CVelocity sw = GetVelocityBetween(CCoordinate(51.0005, 0.0005, 10.0), 0.0, start, 5.0);
    EXPECT_GT(ne.GetNorth(), 0.0f);
    EXPECT_GT(ne.GetEast(), 0.0f);
    EXPECT_NEAR(sw.GetNorth(), -ne.GetNorth(), 1e-3);
    EXPECT_NEAR(sw.GetEast(), -ne.GetEast(), 1e-2);
}
