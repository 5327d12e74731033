/*
 * Covers the individual feature types: text matching, style defaults, the messages a waypoint
 * sends when it is placed, and the values derived from the points of lines and polygons. Most
 * tests set data through a setter, then compare the derived distance, bounds or area with an
 * independently computed value. Where messages matter, a recorder is attached and the exact
 * sequence or count is checked, since listeners rely on a setter not reporting more than it
 * should.
 */
#include "CFeatureLine.h"
#include "CFeaturePolygon.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CSymbol.h"
#include "CSymbolServer.h"
#include "FeatureTestSupport.h"
#include "Geodesy.h"

#include <gtest/gtest.h>

#include <memory>

TEST(CFeature, MatchesText)
{
    // Symbol names are the catalogue's display names ("Geocache", "Line").
    GetSymbolServer()->RegisterSymbols();
    CFeatureWaypoint waypoint;
    waypoint.SetName("Harbour Cafe");
    waypoint.SetType(58);
    CFeatureLine line;
    line.SetDescription("Along the river");

    struct Case
    {
        const CFeature* feature;
        const char* text;
        bool matches;
    };
    // Case is ignored and an empty text matches anything. A waypoint also matches when the search
    // text merely contains the word "waypoint", as in "my WayPoint list", while a line does not.
    // "geocache" is in neither the name nor a description set here; it is found through the
    // symbol's display name.
    for (const Case& c : {Case{&line, "", true}, Case{&waypoint, "", true}, Case{&waypoint, "cafe", true},
                          Case{&waypoint, "my WayPoint list", true}, Case{&line, "waypoint", false},
                          Case{&waypoint, "geocache", true}, Case{&waypoint, "pin", false},
                          Case{&line, "RIVER", true}, Case{&line, "line", true}, Case{&line, "lake", false}})
        EXPECT_EQ(c.feature->MatchesText(c.text), c.matches) << c.text;
}

TEST(CFeatureStyle, Defaults)
{
    const CFeatureStyle style;
    // Colours are ARGB with alpha in the top byte: opaque white for the fill, opaque black for the
    // stroke.
    EXPECT_EQ(style.GetFillColour().GetARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(style.GetStrokeColour().GetARGB(), 0xFF000000u);
    EXPECT_EQ(style.GetStrokeWidth(), 1.0f);
    EXPECT_TRUE(style.GetStrokeDash().empty());
    EXPECT_EQ(style.GetPathMode(), kFeaturePathFillStroke);
}

TEST(CFeatureWaypoint, CoordinateMessages)
{
    CFeatureWaypoint waypoint;
    waypoint.SetCoordinate(CCoordinate(51.0, 1.0));
    MessageRecorder recorder(&waypoint);

    // Setting the same position again still counts as a modification but not as a move.
    waypoint.SetCoordinate(CCoordinate(51.0, 1.0));
    EXPECT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgLibraryObjectModified});

    recorder.Clear();
    waypoint.SetCoordinate(CCoordinate(52.0, 1.0));
    // The order matters too: both modifications are reported before the move.
    EXPECT_EQ(recorder.Messages(), (std::vector<NBroadcastMsg>{kMsgLibraryObjectModified,
                                                               kMsgLibraryObjectModified, kMsgFeatureMoved}));
    // A single point has bounds without extent. They count as empty, yet the corners still hold
    // the position.
    EXPECT_TRUE(waypoint.GetBounds().IsEmpty());
    EXPECT_EQ(waypoint.GetBounds().GetTopLeft().Compare(CCoordinate(52.0, 1.0)), kNCompareEqualTo);

    // While loading a move is not reported.
    recorder.Clear();
    // Even the modification messages are held back while this attribute is set, not just the move.
    waypoint.SetAttributes(kLibraryObjectLoading);
    waypoint.SetCoordinate(CCoordinate(53.0, 1.0));
    EXPECT_TRUE(recorder.entries.empty());
}

TEST(CFeatureLine, SetPointsUpdatesDistanceAndBounds)
{
    CFeatureLine line;
    MessageRecorder recorder(&line);
    const std::vector<CCoordinate> points = {{51.0, -1.0}, {52.0, 0.5}, {51.5, 1.0}};
    line.SetPoints(points);
    // Distance and bounds are updated within the same call without further messages.
    EXPECT_EQ(recorder.Count(kMsgLibraryObjectModified), 1u);
    EXPECT_NEAR(line.GetDistance(), GetPathDistance(points), 1e-6);
    EXPECT_GT(line.GetDistance(), 100000.0);
    const CCoordinateRect bounds = line.GetBounds();
    // The corners combine different points: the highest latitude, 52, comes from the second and
    // the lowest longitude, -1, from the first.
    EXPECT_EQ(bounds.GetTopLeft().Compare(CCoordinate(52.0, -1.0)), kNCompareEqualTo);
    EXPECT_EQ(bounds.GetBottomRight().Compare(CCoordinate(51.0, 1.0)), kNCompareEqualTo);
    EXPECT_FALSE(line.IsSet(kLibraryObjectRecomputing));
}

TEST(CFeaturePolygon, AreaIsComputed)
{
    // A one-degree square on the equator: R^2 * (pi / 180) * sin(1 degree).
    const double radius = 6371007.1809;
    // About 1.236e10 square metres.
    const double square = radius * radius * (M_PI / 180.0) * std::sin(M_PI / 180.0);
    const std::vector<CCoordinate> outline = {{0.0, 10.0}, {1.0, 10.0}, {1.0, 11.0}, {0.0, 11.0}};

    CFeaturePolygon polygon;
    MessageRecorder recorder(&polygon);
    // The second argument lists the index at which each loop starts.
    polygon.SetPoints(outline, {0});
    EXPECT_NEAR(polygon.GetArea(), square, square * 1e-9);
    EXPECT_EQ(recorder.Count(kMsgLibraryObjectModified), 1u);

    // Reversed winding gives the same area; a hole is subtracted.
    std::vector<CCoordinate> points(outline.rbegin(), outline.rend());
    const std::vector<CCoordinate> hole = {{0.25, 10.25}, {0.75, 10.25}, {0.75, 10.75}, {0.25, 10.75}};
    points.insert(points.end(), hole.begin(), hole.end());
    // Points 0 to 3 are the reversed outline and the hole starts at 4.
    polygon.SetPoints(points, {0, 4});
    const double holeArea = CFeaturePolygon::ComputeArea(hole, {});
    // Half a degree each way is close to a quarter of the square, but not exactly on a sphere,
    // hence the wider tolerance.
    EXPECT_NEAR(holeArea, square / 4.0, square * 1e-3);
    EXPECT_NEAR(polygon.GetArea(), square - holeArea, square * 1e-9);

    // Too few points, or nonsense loop starts, are not a fault.
    EXPECT_EQ(CFeaturePolygon::ComputeArea({{1.0, 1.0}, {2.0, 2.0}}, {}), 0.0);
    // Neither 7 nor -3 is an index into the four points, so they are ignored and the outline
    // counts as one loop.
    EXPECT_NEAR(CFeaturePolygon::ComputeArea(outline, {7, -3}), square, square * 1e-9);
}

TEST(CFeaturePolygon, CopyKeepsLoops)
{
    CFeaturePolygon polygon;
    polygon.SetPoints({{0.0, 0.5}, {1.0, 0.5}, {1.0, 1.5}}, {0});
    // Deliberately unlike the computed area: the copy must take over the stored value, not
    // calculate it again.
    polygon.SetArea(42.0);
    CLibraryObject* copy = polygon.Clone();
    std::vector<CCoordinate> points;
    std::vector<int32_t> loops;
    static_cast<CFeaturePolygon*>(copy)->GetPoints(points, loops);
    EXPECT_EQ(points.size(), 3u);
    EXPECT_EQ(loops, std::vector<int32_t>{0});
    EXPECT_EQ(static_cast<CFeaturePolygon*>(copy)->GetArea(), 42.0);
    delete copy;
}
