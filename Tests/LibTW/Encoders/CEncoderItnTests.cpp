/*
 * Drives CEncoderItn both ways: a route turns into lines of longitude, latitude, name and flag
 * split by pipes, and such lines turn back into one route. The local Encode and Decode helpers
 * build a fresh encoder for each call, so no test depends on another. Written text is compared
 * exactly, while reading is judged by status, points and log lines. gpsbabel acts as the second
 * opinion, once through a stored file and once by reading what our encoder wrote.
 */
#include "CEncoderItn.h"

#include "CEncoderOv2.h"
#include "CFeatureRoute.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "LogCapture.h"
#include "SimpleFormatPeer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace SimpleFormatPeer;

namespace
{
// Returns a raw pointer that the caller has to free; the tests pass it on to Encode, which does
// so. Points keep the order of the list, on which the expected lines and their flags depend.
CFeatureRoute* MakeRoute(const std::vector<std::pair<const char*, CCoordinate>>& points)
{
    std::vector<CRouteSegment*> segments;
    for (const auto& [name, coordinate] : points)
    {
        CRouteSegment* segment = new CRouteSegment(coordinate);
        segment->GetRoutePoint()->SetName(name);
        segments.push_back(segment);
    }
    CFeatureRoute* route = new CFeatureRoute();
    route->InsertSegments(segments, 2147483647);
    return route;
}

// Takes over the objects: they are deleted whatever the status, so a test must not touch them
// after the call. Pass a status pointer when the outcome matters as well as the text.
std::string Encode(std::vector<CLibraryObject*> objects, NStatus* status = nullptr)
{
    CEncoderItn encoder;
    NData output;
    const NStatus result = encoder.Encode(output, objects);
    if (status != nullptr)
        *status = result;
    DeleteObjects(objects);
    return ToString(output);
}

void Decode(const std::string& text, Decoded& out)
{
    CEncoderItn encoder;
    out.status = encoder.Decode(MakeData(text), out.features);
}
} // namespace

TEST(CEncoderItn, WritesOneLinePerRoutePoint)
{
    // CCoordinate takes latitude first but the line starts with longitude, both times 100000:
    // (52.0, 4.5) becomes 450000|5200000. The flag depends on the place in the route: 4 for the
    // first point, 1 between, 3 for the last.
    EXPECT_EQ(Encode({MakeRoute({{"First", CCoordinate(52.0, 4.5)},
                                 {"Middle", CCoordinate(52.1, 4.6)},
                                 {"Last", CCoordinate(52.2, 4.7)}})}),
              "450000|5200000|First|4|\n460000|5210000|Middle|1|\n470000|5220000|Last|3|\n");
    // Truncated toward zero, a lone point flagged as the first, an empty
    // name numbered, and a pipe in a name kept out of the field structure.
    EXPECT_EQ(Encode({MakeRoute({{"", CCoordinate(-0.123456, -0.123456)}})}), "-12345|-12345|001|4|\n");
    // A line feed in a name would end the record early, so it becomes a space just as the pipe
    // does.
    EXPECT_EQ(Encode({MakeRoute({{"A|B", CCoordinate(1, 2)}, {"C\nD", CCoordinate(3, 4)}})}),
              "200000|100000|A B|4|\n400000|300000|C D|3|\n");
}

TEST(CEncoderItn, WritesOnlyTheFirstRouteWithPoints)
{
    NStatus status = 0;
    // The waypoint and the route without points are passed over, A is written, and B is dropped
    // without turning the status into an error.
    EXPECT_EQ(Encode({MakeWaypoint("W", 1, 1), new CFeatureRoute(), MakeRoute({{"A", CCoordinate(1, 2)}}),
                      MakeRoute({{"B", CCoordinate(3, 4)}})},
                     &status),
              "200000|100000|A|4|\n");
    EXPECT_EQ(status, 0);
    // With no route that has points the text is empty, and the status has to say so.
    EXPECT_EQ(Encode({MakeWaypoint("W", 1, 1), new CFeatureRoute()}, &status), "");
    EXPECT_EQ(status, -11);
}

TEST(CEncoderItn, ReadsRoutePoints)
{
    Decoded decoded;
    // Four lines give three points: the one without pipes is skipped, both line endings are taken,
    // and the last line needs no line end.
    Decode("450000|5200000|Harbour|4|\r\n460000|5210000|Bridge|1|\r\nbroken line\r\n470000|5220000|Tower|3|",
           decoded);
    ASSERT_EQ(decoded.status, 0);
    ASSERT_NE(decoded.Route(), nullptr);
    const std::vector<CRoutePoint*> points = decoded.Route()->GetRoutePoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0]->GetCoordinate(), CCoordinate(52.0, 4.5));
    EXPECT_EQ(points[0]->GetName(), NString("Harbour"));
    EXPECT_EQ(points[2]->GetName(), NString("Tower"));
    EXPECT_EQ(decoded.Route()->GetType(), kRouteTypeDirect);
    EXPECT_TRUE(decoded.Route()->GetName().IsEmpty());
}

TEST(CEncoderItn, GenericNamesAreClearedOnImport)
{
    Decoded decoded;
    // The name "Start" counts as generic and is dropped, but the point itself and its position
    // stay.
    Decode("450000|5200000|Start|4|\n", decoded);
    ASSERT_NE(decoded.Route(), nullptr);
    const std::vector<CRoutePoint*> points = decoded.Route()->GetRoutePoints();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->GetCoordinate(), CCoordinate(52.0, 4.5));
    EXPECT_TRUE(points[0]->GetName().IsEmpty());
}

// Data without a single route-point line is not an itinerary: no empty
// route is imported as a success.
TEST(CEncoderItn, NothingReadableIsMalformed)
{
    // The third text has its pipes in place but no numbers in the first two fields, so counting
    // separators is not enough to accept a line.
    for (const char* text : {"", "a|b\n", "x|y|z|\n", "no pipes here"})
    {
        Decoded decoded;
        Decode(text, decoded);
        EXPECT_EQ(decoded.status, -10) << text;
        EXPECT_TRUE(decoded.features.empty()) << text;
    }
}

// The probe wants a line of two whole numbers and a name; binary data with
// a pipe byte (as OV2 coordinates often have) is not taken.
TEST(CEncoderItn, ProbeRefusesBinaryData)
{
    CEncoderItn itn;
    EXPECT_TRUE(itn.CanDecode(MakeData("450000|5200000|First|4|\n")));
    // The first line does not fit, yet the probe goes on and accepts the text for its second line.
    EXPECT_TRUE(itn.CanDecode(MakeData("comment\r\n-12345|5112346|Home|0\r\n")));
    EXPECT_FALSE(itn.CanDecode(MakeData("a|b|c|\n")));
    EXPECT_FALSE(itn.CanDecode(MakeData("1.5|2|c|\n")));
    EXPECT_FALSE(itn.CanDecode(MakeData("")));

    // An OV2 point whose longitude bytes hold 0x7C.
    const std::unique_ptr<CFeatureWaypoint> waypoint(MakeWaypoint("Pub", 52.0, 124.0 / 100000.0));
    NData ov2;
    ASSERT_EQ(CEncoderOv2::WriteRecord(ov2, waypoint.get()), 0);
    // Makes sure that the pipe byte really is in the record; without it the refusal below would
    // prove nothing.
    ASSERT_NE(memchr(ov2.GetBytes(0), '|', size_t(ov2.GetSize())), nullptr);
    EXPECT_FALSE(itn.CanDecode(ov2));
    EXPECT_TRUE(itn.CanEncode(NUTI("public.itn")));
    EXPECT_FALSE(itn.CanEncode(NUTI("public.ov2")));
}

TEST(CEncoderItn, ReadsGpsbabelFile)
{
    Decoded decoded;
    Decode(Fixture("ITN/Gpsbabel.itn"), decoded);
    ASSERT_NE(decoded.Route(), nullptr);
    const std::vector<CRoutePoint*> points = decoded.Route()->GetRoutePoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0]->GetName(), NString("First"));
    EXPECT_EQ(points[1]->GetCoordinate(), CCoordinate(52.1, 4.6));
    // gpsbabel writes names in Windows Latin-1.
    EXPECT_EQ(points[1]->GetName(), NString("Café"));
    EXPECT_EQ(points[2]->GetCoordinate(), CCoordinate(-52.2, -4.7));
}

// Names are ASCII here: gpsbabel takes itinerary bytes as Windows Latin-1,
// while ours are UTF-8.
TEST(CEncoderItn, GpsbabelReadsOurFile)
{
    TempFolder folder;
    folder.Write("ours.itn", Encode({MakeRoute({{"Harbour", CCoordinate(52.0, 4.5)},
                                                {"Bridge", CCoordinate(-33.86785, 151.20732)},
                                                {"Tower", CCoordinate(52.2, -4.7)}})}));
    // Asking for rtept elements checks that gpsbabel saw a route and not loose waypoints.
    const std::vector<PeerPoint> points = ReadPeerPoints(
        RunGpsbabel({"-i", "tomtom_itn", "-f", folder / "ours.itn", "-o", "gpx", "-F", "-"}), "rtept");
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].name, "Harbour");
    EXPECT_NEAR(points[0].latitude, 52.0, 1e-9);
    EXPECT_NEAR(points[0].longitude, 4.5, 1e-9);
    // Five decimals survive the scaling by 100000. A product that fell just below a whole number
    // and was then cut would be off by 1e-5, which the tolerance of 1e-9 catches.
    EXPECT_EQ(points[1].name, "Bridge");
    EXPECT_NEAR(points[1].latitude, -33.86785, 1e-9);
    EXPECT_NEAR(points[1].longitude, 151.20732, 1e-9);
    EXPECT_NEAR(points[2].longitude, -4.7, 1e-9);
}

// Lines at impossible positions are refused one by one with a log line; a
// file of nothing else holds no itinerary.
TEST(CEncoderItn, RefusesImpossibleCoordinates)
{
    LogCapture log;
    Decoded decoded;
    // The refused values lie one unit outside the range: 18000001 is 180.00001 degrees and
    // -9000001 is -90.00001. The Corner line sits exactly on both limits and is kept.
    Decode("450000|5200000|Harbour|4|\n18000001|5200000|East|1|\n450000|-9000001|South|1|\n"
           "inf|5200000|Infinite|1|\n-18000000|9000000|Corner|3|\n",
           decoded);
    ASSERT_EQ(decoded.status, 0);
    ASSERT_NE(decoded.Route(), nullptr);
    const std::vector<CRoutePoint*> points = decoded.Route()->GetRoutePoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->GetName(), NString("Harbour"));
    EXPECT_EQ(points[1]->GetCoordinate(), CCoordinate(90.0, -180.0));
    // Item numbers count from 1 and include accepted lines, so the three refused ones are 2, 3 and
    // 4.
    for (int line = 2; line <= 4; line++)
        EXPECT_EQ(log.Find("ITN import: item " + std::to_string(line) + " refused").size(), 1u) << line;

    Decoded none;
    // 99999999 would be 999.99999 degrees. With its single line refused, the file ends as
    // malformed and not as an empty route.
    Decode("99999999|5200000|Far|1|\n", none);
    EXPECT_EQ(none.status, kNErrMalformed);
    EXPECT_TRUE(none.features.empty());
}
