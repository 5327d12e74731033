#include "CEncoderGPX.h"

#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "CommaLocale.h"
#include "EncoderTestSupport.h"
#include "NFileUtilities.h"
#include "ReferenceProgram.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

using namespace EncoderTestSupport;

namespace
{
const std::string kFixtures = FixturePath("GPX/");

NData ReadFixture(const std::string& name) { return MakeData(ReadFile(kFixtures + name)); }

std::string Encode(const std::vector<CLibraryObject*>& objects, NStatus* status = nullptr)
{
    CEncoderGPX encoder;
    NData output;
    NStatus err = encoder.Encode(output, objects);
    if (status != nullptr)
        *status = err;
    return ToString(output);
}

void Decode(const NData& data, Decoded& result)
{
    CEncoderGPX encoder;
    result.status = encoder.Decode(data, result.features);
}

CFeatureWaypoint* MakeWaypoint(const char* name, double lat, double lon, double alt = 0.0, int32_t type = 0)
{
    CFeatureWaypoint* waypoint = new CFeatureWaypoint();
    waypoint->SetName(name);
    waypoint->SetCoordinate(CCoordinate(lat, lon, alt));
    waypoint->SetType(type);
    return waypoint;
}

const std::string kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"Tarnwick\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns=\"http://www.topografix.com/GPX/1/1\" "
    "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";

// Runs a program with an argument vector; its standard output, and its exit
// status in *code (-1 when it could not be started).
std::string RunTool(const std::vector<std::string>& arguments, int* code)
{
    const ProgramRun run = RunProgram(arguments);
    *code = run.exitCode;
    return run.output;
}

// gpsbabel is a required peer: its absence fails the test.
bool HaveGpsbabel()
{
    int code = 0;
    RunTool({"gpsbabel", "-V"}, &code);
    return code == 0;
}

// A unicsv table: one map of column name to value per row.
std::vector<std::map<std::string, std::string>> ParseUnicsv(const std::string& text)
{
    std::vector<std::map<std::string, std::string>> rows;
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> header;
    auto split = [](const std::string& row)
    {
        std::vector<std::string> fields;
        std::string field;
        bool quoted = false;
        for (size_t n = 0; n < row.size(); n++)
        {
            char c = row[n];
            if (c == '"' && quoted && n + 1 < row.size() && row[n + 1] == '"')
                field += row[++n];
            else if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
            {
                fields.push_back(field);
                field.clear();
            }
            else if (c != '\r')
                field += c;
        }
        fields.push_back(field);
        return fields;
    };
    while (std::getline(in, line))
    {
        std::vector<std::string> fields = split(line);
        if (header.empty())
        {
            header = fields;
            continue;
        }
        std::map<std::string, std::string> row;
        for (size_t n = 0; n < fields.size() && n < header.size(); n++)
            row[header[n]] = fields[n];
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// Writing ----------------------------------------------------------------------

TEST(CEncoderGPX, WritesWaypointDocumentExactly)
{
    CFeatureWaypoint plain;
    plain.SetCoordinate(CCoordinate(47.1, 8.2));
    CFeatureWaypoint full;
    full.SetCoordinate(CCoordinate(-33.5, 151.25, 12.5));
    full.SetName("Caf\xC3\xA9 ]]> <b>");
    full.SetDescription("two\n    lines");
    full.SetUrl("http://example.org/?a=1&b=\"2\"");
    full.SetType(102);

    std::vector<CLibraryObject*> objects = {&plain, &full};
    NStatus status = 1;
    std::string text = Encode(objects, &status);
    EXPECT_EQ(status, kNoErr);
    EXPECT_EQ(text, kHeader + "    <wpt lat=\"47.10000000\" lon=\"8.20000000\">\n"
                              "        <sym>waypoint</sym>\n"
                              "    </wpt>\n"
                              "    <wpt lat=\"-33.50000000\" lon=\"151.25000000\">\n"
                              "        <ele>12.50000000</ele>\n"
                              "        <name><![CDATA[Caf\xC3\xA9 ]]]]><![CDATA[> <b>]]></name>\n"
                              "        <desc><![CDATA[two\n    lines]]></desc>\n"
                              "        <link href=\"http://example.org/?a=1&amp;b=&quot;2&quot;\"></link>\n"
                              "        <sym>pin, green</sym>\n"
                              "    </wpt>\n"
                              "</gpx>\n");

    // What was written reads back the same.
    Decoded back;
    Decode(MakeData(text), back);
    ASSERT_EQ(back.features.size(), 2u);
    CFeatureWaypoint* read = back.At<CFeatureWaypoint>(1, kLibraryClassWaypoint);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), full.GetName());
    EXPECT_EQ(read->GetDescription(), full.GetDescription());
    EXPECT_EQ(read->GetUrl(), full.GetUrl());
    EXPECT_EQ(read->GetType(), 102);
    EXPECT_EQ(read->GetCoordinate().GetAltitude(), 12.5);
}

TEST(CEncoderGPX, ZeroAltitudesAndMissingTimesWriteNothing)
{
    CFeatureTrack track;
    CTrackSegment* segment = new CTrackSegment();
    struct Sample
    {
        double altitude;
        double time;
    } samples[] = {{0.0, 0.0}, {1e-9, 265544430.5}, {-3.25, 0.0}};
    std::vector<CTrackSample*> list;
    for (const Sample& s : samples)
    {
        CTrackSample* sample = new CTrackSample();
        sample->SetCoordinate(CCoordinate(1.0, 2.0, s.altitude));
        sample->SetTime(NDate(s.time));
        list.push_back(sample);
    }
    segment->SetSamples(list);
    track.InsertSegments({segment}, kSegmentIndexEnd);

    std::vector<CLibraryObject*> objects = {&track};
    EXPECT_EQ(Encode(objects), kHeader + "    <trk>\n"
                                         "        <trkseg>\n"
                                         "        <trkpt lat=\"1.00000000\" lon=\"2.00000000\"></trkpt>\n"
                                         "        <trkpt lat=\"1.00000000\" lon=\"2.00000000\">"
                                         "<time>2009-06-01T10:20:30.500Z</time></trkpt>\n"
                                         "        <trkpt lat=\"1.00000000\" lon=\"2.00000000\">"
                                         "<ele>-3.25000000</ele></trkpt>\n"
                                         "        </trkseg>\n"
                                         "    </trk>\n"
                                         "</gpx>\n");

    CFeatureWaypoint tiny;
    tiny.SetCoordinate(CCoordinate(1.0, 2.0, 0.000000001));
    objects = {&tiny};
    EXPECT_EQ(Encode(objects).find("<ele>"), std::string::npos);
}

TEST(CEncoderGPX, SymbolTables)
{
    EXPECT_EQ(CEncoderGPX::GetSymbolReadTable().size(), 166u);
    EXPECT_EQ(CEncoderGPX::GetSymbolWriteTable().size(), 76u);
    struct Write
    {
        int32_t type;
        const char* name;
    } writes[] = {{102, "pin, green"}, {104, "pin, red"},  {45, "white dot"},        {58, "webcam cache"},
                  {116, "steak"},      {1, "waypoint"},    {0, "waypoint"},          {89, "red number 6"},
                  {36, "small city"},  {100, "pin, blue"}, {120, "department store"}};
    for (const Write& w : writes)
        EXPECT_EQ(CEncoderGPX::GetSymbolName(w.type), NString(w.name)) << w.type;
    EXPECT_EQ(CEncoderGPX::GetSymbolType("Pin, Blue", 7), 100);
    EXPECT_EQ(CEncoderGPX::GetSymbolType("GREEN NUMBER 3", 7), 86);
    EXPECT_EQ(CEncoderGPX::GetSymbolType("unknown symbol", 7), 7);
    EXPECT_EQ(CEncoderGPX::GetSymbolType("", 7), 7);
}

TEST(CEncoderGPX, RouteWaypointsGoToTheWaypointSectionOnce)
{
    // The waypoints outlive the route that refers to them.
    const std::unique_ptr<CFeatureWaypoint> mill(MakeWaypoint("Mill", 51.5, -1.0));
    const std::unique_ptr<CFeatureWaypoint> bridge(MakeWaypoint("Bridge", 51.6, -1.2));
    CFeatureRoute route;
    route.SetName("Loop");
    CRouteSegment* third = new CRouteSegment(CCoordinate(51.7, -1.3));
    route.InsertSegments({new CRouteSegment(mill.get()), new CRouteSegment(bridge.get()), third},
                         kSegmentIndexEnd);

    // The route alone: its waypoints come first, then the route.
    std::vector<CLibraryObject*> objects = {&route};
    std::string alone = Encode(objects);
    size_t firstWpt = alone.find("<wpt");
    size_t rte = alone.find("<rte>");
    ASSERT_NE(firstWpt, std::string::npos);
    EXPECT_LT(firstWpt, rte);
    EXPECT_EQ(alone.find("<wpt", rte), std::string::npos);
    EXPECT_NE(alone.find("            <name><![CDATA[003]]></name>\n"), std::string::npos);
    EXPECT_NE(alone.find("        <rtept lat=\"51.70000000\" lon=\"-1.30000000\">\n"), std::string::npos);

    // With the waypoints exported too, each is written once, in list order.
    objects = {&route, bridge.get(), mill.get()};
    std::string together = Encode(objects);
    size_t count = 0;
    for (size_t at = together.find("<wpt"); at != std::string::npos; at = together.find("<wpt", at + 1))
        count++;
    EXPECT_EQ(count, 2u);
    EXPECT_LT(together.find("Bridge"), together.find("Mill"));

    // Reading it back links the route points to the waypoints.
    Decoded back;
    Decode(MakeData(together), back);
    ASSERT_EQ(back.status, kNoErr);
    ASSERT_EQ(back.features.size(), 3u);
    CFeatureRoute* read = back.At<CFeatureRoute>(2, kLibraryClassRoute);
    ASSERT_NE(read, nullptr);
    std::vector<CRoutePoint*> points = read->GetRoutePoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0]->GetWaypoint(), back.features[1]);
    EXPECT_EQ(points[1]->GetWaypoint(), back.features[0]);
    EXPECT_EQ(points[2]->GetWaypoint(), nullptr);
}

TEST(CEncoderGPX, NumbersIgnoreACommaLocale)
{
    CommaLocale locale;
    if (!locale.IsActive())
        GTEST_FAIL() << "de_DE.UTF-8 is not installed (locales-all)";
    CFeatureWaypoint waypoint;
    waypoint.SetCoordinate(CCoordinate(51.123456, -0.5, 10.25));
    std::vector<CLibraryObject*> objects = {&waypoint};
    std::string text = Encode(objects);
    EXPECT_NE(text.find("lat=\"51.12345600\" lon=\"-0.50000000\""), std::string::npos);
    EXPECT_NE(text.find("<ele>10.25000000</ele>"), std::string::npos);

    Decoded back;
    Decode(MakeData("<gpx><wpt lat=\"51.123456\" lon=\"-0.1234567891\"><ele>1.5</ele></wpt></gpx>"), back);
    CFeatureWaypoint* read = back.At<CFeatureWaypoint>(0, kLibraryClassWaypoint);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetCoordinate().GetLatitude(), 51.123456);
    EXPECT_EQ(read->GetCoordinate().GetLongitude(), -0.1234567891);
    EXPECT_EQ(read->GetCoordinate().GetAltitude(), 1.5);
}

TEST(CEncoderGPX, Times)
{
    NGregorianDate fields;
    fields.year = 2009;
    fields.month = 6;
    fields.day = 1;
    fields.hour = 8;
    fields.minute = 20;
    fields.second = 30.5;
    fields.timeZone = "UTC";
    const double base = NDate(fields).GetTimeInterval();
    struct Case
    {
        const char* text;
        double expected; // seconds after 08:20:30.5 UTC, or NAN for no time
    } cases[] = {
        {"2009-06-01T10:20:30.5+02:00", 0.0},
        {"2009-06-01T08:20:30.5Z", 0.0},
        {"2009-06-01T08:20:30.5", 0.0},
        {"2009-06-01T03:50:30.5-04:30", 0.0},
        {"2009-06-01T10:20:30.5+0200", 0.0},
        {"2009-06-01T09:20:30.5+01", 0.0},
        {" 2009-06-01T08:20:31.5Z", 1.0},
        {"2009-06-01", NAN},
        {"garbage", NAN},
        {"2009-13-01T08:20:30Z", NAN},
        {"", NAN},
    };
    for (const Case& c : cases)
    {
        NDate time = CEncoderGPX::ParseTime(c.text);
        if (std::isnan(c.expected))
            EXPECT_FALSE(time.IsValid()) << c.text;
        else
            EXPECT_NEAR(time.GetTimeInterval() - base, c.expected, 1e-6) << c.text;
    }
    EXPECT_EQ(CEncoderGPX::FormatTime(NDate(base)), NString("2009-06-01T08:20:30.500Z"));
}

// Reading ----------------------------------------------------------------------

TEST(CEncoderGPX, ReadsGPX10WithUrlsInKindOrder)
{
    Decoded result;
    Decode(ReadFixture("gpx10.gpx"), result);
    ASSERT_EQ(result.status, kNoErr);
    ASSERT_EQ(result.features.size(), 3u);

    CFeatureWaypoint* mill = result.At<CFeatureWaypoint>(0, kLibraryClassWaypoint);
    ASSERT_NE(mill, nullptr);
    EXPECT_EQ(mill->GetName(), NString("Mill"));
    EXPECT_EQ(mill->GetDescription(), NString("Old & mill"));
    EXPECT_EQ(mill->GetUrl(), NString("http://example.org/mill?a=1&b=2"));
    EXPECT_EQ(mill->GetType(), 102);
    EXPECT_EQ(mill->GetCoordinate().GetAltitude(), 30.0);

    CFeatureRoute* route = result.At<CFeatureRoute>(1, kLibraryClassRoute);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->GetName(), NString("Loop"));
    std::vector<CRoutePoint*> points = route->GetRoutePoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->GetWaypoint(), mill);
    EXPECT_EQ(points[1]->GetWaypoint(), nullptr);
    EXPECT_EQ(points[1]->GetName(), NString("Bridge"));

    CFeatureTrack* track = result.At<CFeatureTrack>(2, kLibraryClassTrack);
    ASSERT_NE(track, nullptr);
    std::vector<CTrackSample*> samples = track->GetSamples();
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[1]->GetCoordinate().GetLatitude(), 51.123456);
    EXPECT_EQ(samples[0]->GetCoordinate().GetAltitude(), 12.5);
    EXPECT_NEAR(samples[1]->GetTime().GetTimeInterval() - samples[0]->GetTime().GetTimeInterval(), 10.0,
                1e-9);
}

TEST(CEncoderGPX, ReadsGPX11IgnoringMetadataAndExtensions)
{
    Decoded result;
    Decode(ReadFixture("metadata11.gpx"), result);
    ASSERT_EQ(result.status, kNoErr);
    ASSERT_EQ(result.features.size(), 2u);

    CFeatureWaypoint* cafe = result.At<CFeatureWaypoint>(0, kLibraryClassWaypoint);
    ASSERT_NE(cafe, nullptr);
    EXPECT_EQ(cafe->GetName(), NString("Caf&eacute; <b>"));
    EXPECT_EQ(cafe->GetUrl(), NString("http://example.org/?q=&lt;"));
    EXPECT_EQ(cafe->GetType(), 0);
    EXPECT_EQ(cafe->GetCoordinate().GetLatitude(), 47.123456789);
    EXPECT_EQ(cafe->GetCoordinate().GetLongitude(), 8.987654321);

    // Offsets are applied; the point without a time has none; the empty
    // segment is skipped.
    CFeatureTrack* track = result.At<CFeatureTrack>(1, kLibraryClassTrack);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->GetSegments().size(), 1u);
    std::vector<CTrackSample*> samples = track->GetSamples();
    ASSERT_EQ(samples.size(), 4u);
    double t0 = samples[0]->GetTime().GetTimeInterval();
    EXPECT_NEAR(samples[1]->GetTime().GetTimeInterval() - t0, 0.5, 1e-6);
    EXPECT_NEAR(samples[2]->GetTime().GetTimeInterval() - t0, 1.5, 1e-6);
    EXPECT_FALSE(samples[3]->GetTime().IsValid());
    EXPECT_EQ(CEncoderGPX::FormatTime(samples[0]->GetTime()), NString("2009-06-01T08:20:30.500Z"));
}

TEST(CEncoderGPX, EdgeDocuments)
{
    struct Case
    {
        const char* text;
        NStatus status;
        const char* classes; // one letter a feature: w, r, t
    } cases[] = {
        {"<gpx><rte><name>empty</name></rte><trk><trkseg/></trk></gpx>", kNoErr, ""},
        {"<gpx><trk><trkseg/><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></gpx>", kNoErr, "t"},
        {"<gpx><trk/><rte><rtept lat=\"1\" lon=\"1\"/></rte><wpt lat=\"1\" lon=\"1\"/></gpx>", kNoErr, "wr"},
        {"<GPX><wpt lat=\"1\" lon=\"2\"/></GPX>", kNErrMalformed, ""},
        {"<gpx><WPT lat=\"1\" lon=\"2\"/><wpt lat=\"x\" lon=\"\"/></gpx>", kNoErr, "w"},
        {"<gpx><wpt lat=\"1\" lon=\"2\"></gpx>", kNErrMalformed, ""},
    };
    for (const Case& c : cases)
    {
        Decoded result;
        Decode(MakeData(c.text), result);
        EXPECT_EQ(result.status, c.status) << c.text;
        std::string classes;
        for (CFeature* feature : result.features)
            classes += feature->IsClass(kLibraryClassWaypoint) ? 'w'
                       : feature->IsClass(kLibraryClassRoute)  ? 'r'
                                                               : 't';
        EXPECT_EQ(classes, c.classes) << c.text;
    }

    CEncoderGPX encoder;
    EXPECT_FALSE(encoder.CanDecode(MakeData("<GPX/>")));
    EXPECT_FALSE(encoder.CanDecode(ReadFixture("prefixed.gpx")));
    EXPECT_FALSE(encoder.CanDecode(ReadFixture("truncated.gpx")));
    EXPECT_TRUE(encoder.CanEncode(NUTI("public.gpx")));
    EXPECT_FALSE(encoder.CanEncode(NUTI("public.kml")));

    Decoded prefixed;
    Decode(ReadFixture("prefixed-children.gpx"), prefixed);
    ASSERT_EQ(prefixed.features.size(), 1u);
    EXPECT_EQ(prefixed.features[0]->GetName(), NString("Seen"));
}

TEST(CEncoderGPX, RoutePointsReferToTheFirstWaypointAtTheirPosition)
{
    Decoded result;
    Decode(MakeData("<gpx><wpt lat=\"1.5\" lon=\"2.5\"><name>First</name></wpt>"
                    "<wpt lat=\"1.5\" lon=\"2.5\"><name>Second</name></wpt>"
                    "<rte><rtept lat=\"1.5\" lon=\"2.5\"/><rtept lat=\"1.5\" lon=\"2.6\"/></rte></gpx>"),
           result);
    ASSERT_EQ(result.features.size(), 3u);
    CFeatureRoute* route = result.At<CFeatureRoute>(2, kLibraryClassRoute);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->GetRoutePoints()[0]->GetWaypoint(), result.features[0]);
    // The point of its own was normalised as an imported route's last point.
    EXPECT_EQ(route->GetRoutePoints()[1]->GetType(), 104);
}

TEST(CEncoderGPX, ProgressStopsDecodingAndKeepsWhatWasRead)
{
    CEncoderGPX encoder;
    encoder.SetProgressInterval(0.0);
    int updates = 0;
    encoder.SetProgressFunction([&](NProgressState state, float)
                                { return state == kNProgressUpdate && ++updates == 2 ? 7 : 0; });
    Decoded decoded;
    NStatus status = encoder.Decode(
        MakeData("<gpx><wpt lat=\"1\" lon=\"1\"/><wpt lat=\"2\" lon=\"2\"/><wpt lat=\"3\" lon=\"3\"/></gpx>"),
        decoded.features);
    EXPECT_EQ(status, 7);
    EXPECT_FALSE(decoded.features.empty());
    EXPECT_LT(decoded.size(), 3u);
}

// Import road ------------------------------------------------------------------

TEST(CEncoderGPX, DecoderFactoryTriesOnlyGPXForAGPXDocument)
{
    NData data = ReadFixture("gpx10.gpx");
    uint64_t before = CFeatureEncoder::GetConstructedCount();
    const std::unique_ptr<CFeatureEncoder> encoder(CFeatureEncoder::CreateDecoder(data));
    ASSERT_NE(encoder, nullptr);
    EXPECT_NE(dynamic_cast<CEncoderGPX*>(encoder.get()), nullptr);
    EXPECT_EQ(CFeatureEncoder::GetConstructedCount() - before, 1u);
    Decoded decoded;
    EXPECT_EQ(encoder->Decode(data, decoded.features), kNoErr);
    EXPECT_EQ(decoded.size(), 3u);

    const std::unique_ptr<CFeatureEncoder> writer(CFeatureEncoder::CreateEncoder(NUTI("public.gpx")));
    EXPECT_NE(dynamic_cast<CEncoderGPX*>(writer.get()), nullptr);
}

// The reference peer -----------------------------------------------------------

TEST(CEncoderGPX, GpsbabelReadsWhatWeWrite)
{
    ASSERT_TRUE(HaveGpsbabel()) << "gpsbabel is not installed";
    TempFolder folder;

    const std::unique_ptr<CFeatureWaypoint> pub(
        MakeWaypoint("Pub, \"The Bell\" & <Co>", 51.12345678, -1.87654321, 120.5, 104));
    pub->SetDescription("Desc ]]> here");
    CFeatureRoute route;
    route.SetName("Walk");
    route.InsertSegments({new CRouteSegment(pub.get()), new CRouteSegment(CCoordinate(51.2, -1.8))},
                         kSegmentIndexEnd);
    CFeatureTrack track;
    track.SetName("Run");
    CTrackSegment* segment = new CTrackSegment();
    std::vector<CTrackSample*> samples;
    for (int n = 0; n < 3; n++)
    {
        CTrackSample* sample = new CTrackSample();
        sample->SetCoordinate(CCoordinate(50.0 + n * 0.001, 7.0 + n * 0.002, 10.0 * n));
        sample->SetTime(NDate(265544430.5 + n));
        samples.push_back(sample);
    }
    segment->SetSamples(samples);
    track.InsertSegments({segment}, kSegmentIndexEnd);

    std::vector<CLibraryObject*> objects = {&track, &route, pub.get()};
    NStatus status = 1;
    std::string text = Encode(objects, &status);
    ASSERT_EQ(status, kNoErr);
    folder.Write("ours.gpx", text);

    int code = 0;
    std::string csv =
        RunTool({"gpsbabel", "-i", "gpx", "-f", folder / "ours.gpx", "-o", "unicsv", "-F", "-"}, &code);
    ASSERT_EQ(code, 0) << csv;
    std::vector<std::map<std::string, std::string>> rows = ParseUnicsv(csv);
    ASSERT_EQ(rows.size(), 1u) << csv;
    EXPECT_EQ(rows[0]["Name"], "Pub, \"The Bell\" & <Co>");
    EXPECT_EQ(rows[0]["Description"], "Desc ]]> here");
    EXPECT_EQ(rows[0]["Symbol"], "pin, red");
    EXPECT_NEAR(std::stod(rows[0]["Latitude"]), 51.12345678, 1e-6);
    EXPECT_NEAR(std::stod(rows[0]["Longitude"]), -1.87654321, 1e-6);
    EXPECT_NEAR(std::stod(rows[0]["Altitude"]), 120.5, 1e-3);

    std::string trackCsv = RunTool(
        {"gpsbabel", "-t", "-i", "gpx", "-f", folder / "ours.gpx", "-o", "unicsv,utc=0", "-F", "-"}, &code);
    ASSERT_EQ(code, 0);
    rows = ParseUnicsv(trackCsv);
    ASSERT_EQ(rows.size(), 3u) << trackCsv;
    EXPECT_EQ(rows[2]["Date"], "2009/06/01");
    EXPECT_EQ(rows[2]["Time"].substr(0, 8), "10:20:32");
    EXPECT_NEAR(std::stod(rows[2]["Latitude"]), 50.002, 1e-6);

    std::string routeCsv =
        RunTool({"gpsbabel", "-r", "-i", "gpx", "-f", folder / "ours.gpx", "-o", "unicsv", "-F", "-"}, &code);
    ASSERT_EQ(code, 0);
    rows = ParseUnicsv(routeCsv);
    ASSERT_EQ(rows.size(), 2u) << routeCsv;
    EXPECT_EQ(rows[0]["Name"], "Pub, \"The Bell\" & <Co>");
    EXPECT_EQ(rows[1]["Name"], "002");
}

TEST(CEncoderGPX, WeReadWhatGpsbabelWrites)
{
    ASSERT_TRUE(HaveGpsbabel()) << "gpsbabel is not installed";
    TempFolder folder;
    for (const char* format : {"gpx,gpxver=1.0", "gpx,gpxver=1.1"})
    {
        int code = 0;
        std::string written = RunTool({"gpsbabel", "-i", "gpx", "-f", kFixtures + "gpx10.gpx", "-o", format,
                                       "-F", folder / "theirs.gpx"},
                                      &code);
        ASSERT_EQ(code, 0) << format;
        Decoded result;
        Decode(NFileUtilities::GetFileData(folder.File("theirs.gpx")), result);
        ASSERT_EQ(result.status, kNoErr) << format;
        ASSERT_EQ(result.features.size(), 3u) << format;

        CFeatureWaypoint* mill = result.At<CFeatureWaypoint>(0, kLibraryClassWaypoint);
        ASSERT_NE(mill, nullptr) << format;
        EXPECT_EQ(mill->GetName(), NString("Mill")) << format;
        EXPECT_EQ(mill->GetDescription(), NString("Old & mill")) << format;
        EXPECT_EQ(mill->GetUrl(), NString("http://example.org/mill?a=1&b=2")) << format;
        EXPECT_EQ(mill->GetType(), 102) << format;
        EXPECT_NEAR(mill->GetCoordinate().GetLatitude(), 51.5, 1e-9) << format;

        CFeatureRoute* route = result.At<CFeatureRoute>(1, kLibraryClassRoute);
        ASSERT_NE(route, nullptr) << format;
        ASSERT_EQ(route->GetRoutePoints().size(), 2u) << format;
        EXPECT_EQ(route->GetRoutePoints()[0]->GetWaypoint(), mill) << format;

        CFeatureTrack* track = result.At<CFeatureTrack>(2, kLibraryClassTrack);
        ASSERT_NE(track, nullptr) << format;
        std::vector<CTrackSample*> samples = track->GetSamples();
        ASSERT_EQ(samples.size(), 2u) << format;
        EXPECT_NEAR(samples[1]->GetCoordinate().GetLatitude(), 51.123456, 1e-9) << format;
        EXPECT_EQ(CEncoderGPX::FormatTime(samples[1]->GetTime()), NString("2011-03-04T05:06:17.000Z"))
            << format;
    }
}

TEST(CEncoderGPX, TimesAgreeWithTheCalendar)
{
    // Days far apart, a leap day, milliseconds, and one day after another.
    const char* texts[] = {"1999-12-31T23:59:59.999Z", "2000-02-29T12:00:00.25Z", "2012-07-15T01:02:03Z",
                           "2012-07-16T01:02:03.001Z", "1700-03-01T00:00:00Z",    "2024-02-29T23:59:59.5Z"};
    for (const char* text : texts)
    {
        int year, month, day, hour, minute;
        double second;
        ASSERT_EQ(sscanf(text, "%d-%d-%dT%d:%d:%lf", &year, &month, &day, &hour, &minute, &second), 6);
        NGregorianDate fields;
        fields.year = year;
        fields.month = uint8_t(month);
        fields.day = uint8_t(day);
        fields.hour = uint8_t(hour);
        fields.minute = uint8_t(minute);
        fields.second = second;
        fields.timeZone = "UTC";
        EXPECT_EQ(CEncoderGPX::ParseTime(text).GetTimeInterval(), NDate(fields).GetTimeInterval()) << text;
    }
    EXPECT_FALSE(CEncoderGPX::ParseTime("2023-02-29T00:00:00Z").IsValid());
    EXPECT_FALSE(CEncoderGPX::ParseTime("2023-02-28T00:00:60Z").IsValid());
}
