/*
 * Checks the GPX encoder by comparing written documents with exact text, reading fixtures and
 * inline documents, and passing files to and from gpsbabel. Encode and Decode make a new encoder
 * for each call, so no option or state passes from one call to the next; tests that need a
 * progress function, or the probe, make their own. Decoded features come back by kind, waypoints
 * before routes before tracks, and many tests rely on that order when they index the result. Route
 * points are linked to waypoints of the same document by name and position. The gpsbabel tests
 * fail when the program is not installed.
 */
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
#include "NDebug.h"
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
// Ends in a slash, so a file name can be appended directly.
const std::string kFixtures = FixturePath("GPX/");

NData ReadFixture(const std::string& name) { return MakeData(ReadFile(kFixtures + name)); }

// Leaves the objects to the caller, who often passes addresses of features on the stack. Anything
// in the list must therefore outlive the call, and nothing here deletes it.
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

// The caller owns the result and holds it in a unique_ptr. The default altitude of 0 is written as
// no elevation at all, and type 0 as the symbol "waypoint".
CFeatureWaypoint* MakeWaypoint(const char* name, double lat, double lon, double alt = 0.0, int32_t type = 0)
{
    CFeatureWaypoint* waypoint = new CFeatureWaypoint();
    waypoint->SetName(name);
    waypoint->SetCoordinate(CCoordinate(lat, lon, alt));
    waypoint->SetType(type);
    return waypoint;
}

// The start of a written document up to its first feature. Tests compare whole texts against it,
// so a change to the writer's first lines has to be made here as well.
const std::string kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"Tarnwick\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns=\"http://www.topografix.com/GPX/1/1\" "
    "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";

// Runs a program with an argument vector; its standard output, and its exit
// status in *code (-1 when it could not be started).
std::string RunTool(const std::vector<std::string>& arguments, int* code)
{
    // The exit status is stored without a check, so code must point to an int.
    const ProgramRun run = RunProgram(arguments);
    *code = run.exitCode;
    return run.output;
}

// gpsbabel is a required peer: its absence fails the test.
bool HaveGpsbabel()
{
    // Asks for the version, which needs no input file; 0 means the program was found and ran.
    int code = 0;
    RunTool({"gpsbabel", "-V"}, &code);
    return code == 0;
}

// A unicsv table: one map of column name to value per row.
std::vector<std::map<std::string, std::string>> ParseUnicsv(const std::string& text)
{
    // The first line gives the column names and each later line becomes one map. Lines are cut
    // before quotes are looked at, so the values must hold no line breaks.
    std::vector<std::map<std::string, std::string>> rows;
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> header;
    // Splits one line in a single pass; quoted tells whether a comma belongs to the text or ends
    // the field. The quotes themselves are not copied.
    auto split = [](const std::string& row)
    {
        std::vector<std::string> fields;
        std::string field;
        bool quoted = false;
        for (size_t n = 0; n < row.size(); n++)
        {
            char c = row[n];
            // Two quotes inside a quoted field stand for one. In "say ""hi""" the pair before hi
            // adds one quote and ++n steps over the second, so quoted stays true. This test has to
            // come before the plain quote below, which would close the field.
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
        // No comma follows the last field, so it is added after the loop. Even an empty line
        // therefore gives one field.
        fields.push_back(field);
        return fields;
    };
    while (std::getline(in, line))
    {
        std::vector<std::string> fields = split(line);
        // A split line has at least one field, so header is filled after the first line and this
        // branch runs once.
        if (header.empty())
        {
            header = fields;
            continue;
        }
        std::map<std::string, std::string> row;
        // Stops at the shorter of the two. A column the row does not reach is left out of the map,
        // and asking for it later with [] gives an empty string.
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
    // No altitude, name, description or link is set, so the waypoint is written with its symbol
    // alone.
    plain.SetCoordinate(CCoordinate(47.1, 8.2));
    CFeatureWaypoint full;
    full.SetCoordinate(CCoordinate(-33.5, 151.25, 12.5));
    // "]]>" would end a CDATA section early, so the writer closes the section after "]]" and opens
    // another for ">". A parser joins the two, which the reading below confirms.
    full.SetName("Caf\xC3\xA9 ]]> <b>");
    full.SetDescription("two\n    lines");
    // The address goes into an attribute and not into CDATA, so & and the quotes have to be
    // written as entities.
    full.SetUrl("http://example.org/?a=1&b=\"2\"");
    full.SetType(102);

    std::vector<CLibraryObject*> objects = {&plain, &full};
    // Starts at 1 so that the expected kNoErr has to come from Encode.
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
    // The number itself is not in the file: 102 was written as "pin, green" and found again by
    // that name.
    EXPECT_EQ(read->GetType(), 102);
    EXPECT_EQ(read->GetCoordinate().GetAltitude(), 12.5);
}

TEST(CEncoderGPX, ZeroAltitudesAndMissingTimesWriteNothing)
{
    CFeatureTrack track;
    // The segment and its samples are handed over to the track; the test deletes none of them.
    CTrackSegment* segment = new CTrackSegment();
    // The first sample has neither altitude nor time. The second altitude, 1e-9, would print as
    // 0.00000000 and is left out, while its time counts seconds from the start of 2001 UTC: 3073
    // days make 265507200, and 37230.5 more make 10:20:30.5 on 1 June 2009. The third shows that a
    // negative altitude is written and that time 0 means no time.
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
    // Waypoints follow the same rule as track points: an altitude that rounds to zero at eight
    // decimals gets no element.
    tiny.SetCoordinate(CCoordinate(1.0, 2.0, 0.000000001));
    objects = {&tiny};
    EXPECT_EQ(Encode(objects).find("<ele>"), std::string::npos);
}

TEST(CEncoderGPX, SymbolTables)
{
    // The sizes are pinned, so adding or dropping a symbol has to be matched here. More names are
    // understood when reading than are used when writing.
    EXPECT_EQ(CEncoderGPX::GetSymbolReadTable().size(), 166u);
    EXPECT_EQ(CEncoderGPX::GetSymbolWriteTable().size(), 76u);
    // Types 0 and 1 share the name "waypoint", so a type of 1 cannot be told from 0 by its symbol
    // once it is written.
    struct Write
    {
        int32_t type;
        const char* name;
    } writes[] = {{102, "pin, green"}, {104, "pin, red"},  {45, "white dot"},        {58, "webcam cache"},
                  {116, "steak"},      {1, "waypoint"},    {0, "waypoint"},          {89, "red number 6"},
                  {36, "small city"},  {100, "pin, blue"}, {120, "department store"}};
    for (const Write& w : writes)
        EXPECT_EQ(CEncoderGPX::GetSymbolName(w.type), NString(w.name)) << w.type;
    // Names are found without regard to case. The second argument is what comes back for an
    // unknown or empty name; 7 is used because it differs from the types expected here.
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
    // This segment has a position but no waypoint. It is written as a route point named by its
    // place in the route with three digits, 003, and adds nothing to the waypoint section.
    CRouteSegment* third = new CRouteSegment(CCoordinate(51.7, -1.3));
    route.InsertSegments({new CRouteSegment(mill.get()), new CRouteSegment(bridge.get()), third},
                         kSegmentIndexEnd);

    // The route alone: its waypoints come first, then the route.
    std::vector<CLibraryObject*> objects = {&route};
    std::string alone = Encode(objects);
    // "<wpt" matches opening tags alone, since "</wpt>" has a slash and route points begin with
    // "<rtept".
    size_t firstWpt = alone.find("<wpt");
    size_t rte = alone.find("<rte>");
    ASSERT_NE(firstWpt, std::string::npos);
    EXPECT_LT(firstWpt, rte);
    // No waypoint may follow the start of the route: waypoints the route refers to are written
    // ahead of it, although they were not in the list.
    EXPECT_EQ(alone.find("<wpt", rte), std::string::npos);
    EXPECT_NE(alone.find("            <name><![CDATA[003]]></name>\n"), std::string::npos);
    EXPECT_NE(alone.find("        <rtept lat=\"51.70000000\" lon=\"-1.30000000\">\n"), std::string::npos);

    // With the waypoints exported too, each is written once, in list order.
    objects = {&route, bridge.get(), mill.get()};
    std::string together = Encode(objects);
    size_t count = 0;
    // Each search starts one character after the last hit, so every opening tag counts once. A
    // count of 4 would mean that the route wrote its waypoints again.
    for (size_t at = together.find("<wpt"); at != std::string::npos; at = together.find("<wpt", at + 1))
        count++;
    EXPECT_EQ(count, 2u);
    EXPECT_LT(together.find("Bridge"), together.find("Mill"));

    // Reading it back links the route points to the waypoints.
    Decoded back;
    Decode(MakeData(together), back);
    ASSERT_EQ(back.status, kNoErr);
    ASSERT_EQ(back.features.size(), 3u);
    // The route was first in the list but is third when read, after both waypoints. Bridge is then
    // feature 0 and Mill feature 1, which is why the route's first point refers to feature 1.
    CFeatureRoute* read = back.At<CFeatureRoute>(2, kLibraryClassRoute);
    ASSERT_NE(read, nullptr);
    std::vector<CRoutePoint*> points = read->GetRoutePoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0]->GetWaypoint(), back.features[1]);
    EXPECT_EQ(points[1]->GetWaypoint(), back.features[0]);
    // No waypoint lies at the third position, so this point keeps its own data.
    EXPECT_EQ(points[2]->GetWaypoint(), nullptr);
}

TEST(CEncoderGPX, NumbersIgnoreACommaLocale)
{
    CommaLocale locale;
    // Fails instead of skipping, because without the locale the checks below would hold for any
    // writer.
    if (!locale.IsActive())
        GTEST_FAIL() << "de_DE.UTF-8 is not installed (locales-all)";
    CFeatureWaypoint waypoint;
    waypoint.SetCoordinate(CCoordinate(51.123456, -0.5, 10.25));
    std::vector<CLibraryObject*> objects = {&waypoint};
    std::string text = Encode(objects);
    EXPECT_NE(text.find("lat=\"51.12345600\" lon=\"-0.50000000\""), std::string::npos);
    EXPECT_NE(text.find("<ele>10.25000000</ele>"), std::string::npos);

    Decoded back;
    // The longitude has ten decimals, more than the writer uses, and must be read in full. A
    // parser that followed the locale would stop at the point.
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
    // The moment that the expected values are counted from, built by the calendar code and not by
    // the parser under test.
    const double base = NDate(fields).GetTimeInterval();
    // An offset is taken off the local time: 10:20:30.5 at +02:00 and 03:50:30.5 at -04:30 are
    // both 08:20:30.5 UTC. No zone at all is read as UTC, the colon or the minutes of an offset
    // may be left out, and a leading space is skipped. A date without a time, month 13 and empty
    // text give an invalid date.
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
        // NAN is not equal to itself, so a comparison with == could not pick out these cases.
        if (std::isnan(c.expected))
            EXPECT_FALSE(time.IsValid()) << c.text;
        else
            EXPECT_NEAR(time.GetTimeInterval() - base, c.expected, 1e-6) << c.text;
    }
    // Three decimals are written even where fewer would do.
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
    // The route point refers to the very object in the result and not to a copy, so the two have
    // to be kept and deleted with that in mind.
    EXPECT_EQ(points[0]->GetWaypoint(), mill);
    EXPECT_EQ(points[1]->GetWaypoint(), nullptr);
    // A point without a matching waypoint keeps the name from the file.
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
    // The result holds the characters of "&eacute;" and, in the address, of "&lt;" as plain text;
    // HTML entities in a value are not turned into letters.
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
    // The samples are compared with the first one to check the offsets, and the formatted time at
    // the end fixes the absolute moment.
    double t0 = samples[0]->GetTime().GetTimeInterval();
    EXPECT_NEAR(samples[1]->GetTime().GetTimeInterval() - t0, 0.5, 1e-6);
    EXPECT_NEAR(samples[2]->GetTime().GetTimeInterval() - t0, 1.5, 1e-6);
    EXPECT_FALSE(samples[3]->GetTime().IsValid());
    EXPECT_EQ(CEncoderGPX::FormatTime(samples[0]->GetTime()), NString("2009-06-01T08:20:30.500Z"));
}

TEST(CEncoderGPX, EdgeDocuments)
{
    // Routes and tracks without points are dropped without an error, and one filled segment is
    // enough to keep a track. The waypoint at the end of the third text comes out before the
    // route. Names are case-sensitive: a GPX root is malformed and WPT is passed over. A wpt whose
    // numbers cannot be read still counts as a waypoint, whereas an unclosed element makes the
    // whole text malformed.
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
        // One letter for each feature in the order of the result, so a wrong kind, count or order
        // shows in a single comparison.
        for (CFeature* feature : result.features)
            classes += feature->IsClass(kLibraryClassWaypoint) ? 'w'
                       : feature->IsClass(kLibraryClassRoute)  ? 'r'
                                                               : 't';
        EXPECT_EQ(classes, c.classes) << c.text;
    }

    CEncoderGPX encoder;
    EXPECT_FALSE(encoder.CanDecode(MakeData("<GPX/>")));
    // The probe refuses a document that is cut off, not just one with another root.
    EXPECT_FALSE(encoder.CanDecode(ReadFixture("truncated.gpx")));
    EXPECT_TRUE(encoder.CanEncode(NUTI("public.gpx")));
    EXPECT_FALSE(encoder.CanEncode(NUTI("public.kml")));
}

TEST(CEncoderGPX, RoutePointsReferToTheFirstWaypointOfTheirNameAndPosition)
{
    Decoded result;
    // All three waypoints share one position. The first has another name and the third repeats the
    // second, so the route point "Second" must refer to index 1. The point "First" lies at
    // longitude 2.6 instead of 2.5, so its name alone makes no match.
    Decode(MakeData("<gpx><wpt lat=\"1.5\" lon=\"2.5\"><name>First</name></wpt>"
                    "<wpt lat=\"1.5\" lon=\"2.5\"><name>Second</name></wpt>"
                    "<wpt lat=\"1.5\" lon=\"2.5\"><name>Second</name></wpt>"
                    "<rte><rtept lat=\"1.5\" lon=\"2.5\"><name>Second</name></rtept>"
                    "<rtept lat=\"1.5\" lon=\"2.6\"><name>First</name></rtept></rte></gpx>"),
           result);
    ASSERT_EQ(result.features.size(), 4u);
    CFeatureRoute* route = result.At<CFeatureRoute>(3, kLibraryClassRoute);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->GetRoutePoints()[0]->GetWaypoint(), result.features[1]);
    // Same name elsewhere: a point of its own, normalised as an imported
    // route's last point.
    EXPECT_EQ(route->GetRoutePoints()[1]->GetWaypoint(), nullptr);
    // Type 104 is the one written as "pin, red".
    EXPECT_EQ(route->GetRoutePoints()[1]->GetType(), 104);
}

TEST(CEncoderGPX, ProgressStopsDecodingAndKeepsWhatWasRead)
{
    CEncoderGPX encoder;
    // Removes the wait between updates, so that three waypoints are enough to bring the second
    // one.
    encoder.SetProgressInterval(0.0);
    int updates = 0;
    // && binds before ?:, so updates grows for update states alone, and the second of them returns
    // 7, which stops the decoder.
    encoder.SetProgressFunction([&](NProgressState state, float)
                                { return state == kNProgressUpdate && ++updates == 2 ? 7 : 0; });
    Decoded decoded;
    NStatus status = encoder.Decode(
        MakeData("<gpx><wpt lat=\"1\" lon=\"1\"/><wpt lat=\"2\" lon=\"2\"/><wpt lat=\"3\" lon=\"3\"/></gpx>"),
        decoded.features);
    // The function's value becomes the status. Unlike the CSV decoder, this one leaves the
    // features read before the stop in the list, so a caller has to deal with them even when the
    // status is an error.
    EXPECT_EQ(status, 7);
    EXPECT_FALSE(decoded.features.empty());
    EXPECT_LT(decoded.size(), 3u);
}

// Import road ------------------------------------------------------------------

TEST(CEncoderGPX, DecoderFactoryTriesOnlyGPXForAGPXDocument)
{
    NData data = ReadFixture("gpx10.gpx");
    // The count goes on rising through the whole test program, so the difference is what matters.
    // A difference of 1 means that no other kind of encoder was made to try the document.
    uint64_t before = CFeatureEncoder::GetConstructedCount();
    const std::unique_ptr<CFeatureEncoder> encoder(CFeatureEncoder::CreateDecoder(data));
    ASSERT_NE(encoder, nullptr);
    EXPECT_NE(dynamic_cast<CEncoderGPX*>(encoder.get()), nullptr);
    EXPECT_EQ(CFeatureEncoder::GetConstructedCount() - before, 1u);
    Decoded decoded;
    // The encoder that the factory returns can decode the data straight away.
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

    // The name holds the characters that need care in XML and in CSV: a comma, quotes, an
    // ampersand and angle brackets.
    const std::unique_ptr<CFeatureWaypoint> pub(
        MakeWaypoint("Pub, \"The Bell\" & <Co>", 51.12345678, -1.87654321, 120.5, 104));
    pub->SetDescription("Desc ]]> here");
    CFeatureRoute route;
    route.SetName("Walk");
    // The second point has no name of its own, and gpsbabel is expected to see "002".
    route.InsertSegments({new CRouteSegment(pub.get()), new CRouteSegment(CCoordinate(51.2, -1.8))},
                         kSegmentIndexEnd);
    CFeatureTrack track;
    track.SetName("Run");
    CTrackSegment* segment = new CTrackSegment();
    std::vector<CTrackSample*> samples;
    for (int n = 0; n < 3; n++)
    {
        CTrackSample* sample = new CTrackSample();
        // Each sample moves by 0.001 degrees of latitude, 0.002 of longitude and 10 in altitude,
        // one second apart, so a mixed-up order would show.
        sample->SetCoordinate(CCoordinate(50.0 + n * 0.001, 7.0 + n * 0.002, 10.0 * n));
        sample->SetTime(NDate(265544430.5 + n));
        samples.push_back(sample);
    }
    segment->SetSamples(samples);
    track.InsertSegments({segment}, kSegmentIndexEnd);

    // The pub is in the list and in the route as well, and still has to give a single waypoint
    // row.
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
    // Without -t or -r gpsbabel writes waypoints alone, so the route and the track add no rows.
    ASSERT_EQ(rows.size(), 1u) << csv;
    EXPECT_EQ(rows[0]["Name"], "Pub, \"The Bell\" & <Co>");
    // A foreign parser has to join the split CDATA sections back into "]]>".
    EXPECT_EQ(rows[0]["Description"], "Desc ]]> here");
    EXPECT_EQ(rows[0]["Symbol"], "pin, red");
    EXPECT_NEAR(std::stod(rows[0]["Latitude"]), 51.12345678, 1e-6);
    EXPECT_NEAR(std::stod(rows[0]["Longitude"]), -1.87654321, 1e-6);
    EXPECT_NEAR(std::stod(rows[0]["Altitude"]), 120.5, 1e-3);

    // With utc=0 gpsbabel writes the times in UTC, so the result does not depend on the zone of
    // the machine.
    std::string trackCsv = RunTool(
        {"gpsbabel", "-t", "-i", "gpx", "-f", folder / "ours.gpx", "-o", "unicsv,utc=0", "-F", "-"}, &code);
    ASSERT_EQ(code, 0);
    rows = ParseUnicsv(trackCsv);
    ASSERT_EQ(rows.size(), 3u) << trackCsv;
    EXPECT_EQ(rows[2]["Date"], "2009/06/01");
    // The third sample is at 30.5 + 2 = 32.5 seconds. The first eight characters leave the
    // fraction out.
    EXPECT_EQ(rows[2]["Time"].substr(0, 8), "10:20:32");
    EXPECT_NEAR(std::stod(rows[2]["Latitude"]), 50.002, 1e-6);

    std::string routeCsv =
        RunTool({"gpsbabel", "-r", "-i", "gpx", "-f", folder / "ours.gpx", "-o", "unicsv", "-F", "-"}, &code);
    ASSERT_EQ(code, 0);
    rows = ParseUnicsv(routeCsv);
    ASSERT_EQ(rows.size(), 2u) << routeCsv;
    EXPECT_EQ(rows[0]["Name"], "Pub, \"The Bell\" & <Co>");
    // The name made up for a point without a waypoint counts from 1 and includes the named point
    // before it.
    EXPECT_EQ(rows[1]["Name"], "002");
}

TEST(CEncoderGPX, WeReadWhatGpsbabelWrites)
{
    ASSERT_TRUE(HaveGpsbabel()) << "gpsbabel is not installed";
    TempFolder folder;
    // A web address is a url element in GPX 1.0 and a link with an href in 1.1; the same checks
    // run on both, so both forms have to be read.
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
        // The link is found again from the name and position that gpsbabel wrote.
        EXPECT_EQ(route->GetRoutePoints()[0]->GetWaypoint(), mill) << format;

        CFeatureTrack* track = result.At<CFeatureTrack>(2, kLibraryClassTrack);
        ASSERT_NE(track, nullptr) << format;
        std::vector<CTrackSample*> samples = track->GetSamples();
        ASSERT_EQ(samples.size(), 2u) << format;
        EXPECT_NEAR(samples[1]->GetCoordinate().GetLatitude(), 51.123456, 1e-9) << format;
        // Checked as text, so the date, the zone and the fraction are compared at once.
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
        // The seconds are read as a double with their fraction, and the closing Z is left unread.
        // Six values must be found or the fields below would hold no numbers.
        ASSERT_EQ(sscanf(text, "%d-%d-%dT%d:%d:%lf", &year, &month, &day, &hour, &minute, &second), 6);
        NGregorianDate fields;
        fields.year = year;
        fields.month = uint8_t(month);
        fields.day = uint8_t(day);
        fields.hour = uint8_t(hour);
        fields.minute = uint8_t(minute);
        fields.second = second;
        fields.timeZone = "UTC";
        // Compared for exact equality: the parser's own reckoning may not differ from the calendar
        // by even a rounding step.
        EXPECT_EQ(CEncoderGPX::ParseTime(text).GetTimeInterval(), NDate(fields).GetTimeInterval()) << text;
    }
    // 2023 has no 29 February, and second 60 is refused too; neither may roll over into the next
    // day or minute.
    EXPECT_FALSE(CEncoderGPX::ParseTime("2023-02-29T00:00:00Z").IsValid());
    EXPECT_FALSE(CEncoderGPX::ParseTime("2023-02-28T00:00:60Z").IsValid());
}

TEST(CEncoderGPX, FixedLayoutTimesMatchTheCalendarFormatter)
{
    // Whole and fractional seconds, both sides of 2001, leap days, the ends
    // of the calendar's range and instants outside it.
    std::vector<double> times = {1.0,          -1.0,         0.0005,       59.9995,        86399.999,
                                 -0.25,        265544430.5,  951782400.0,  -31622400.0,    -12622780800.0,
                                 -12622780801, 252423993599, 252423993600, 1e15,           -1e15,
                                 1.0 / 3.0,    2.0 / 3.0,    123456.789,   -978307200.001, 4.0e9 + 0.9996};
    // Runs from about the year 733 to 2254. The 3661.123 seconds on top of 97 days move the hour,
    // minute, second and millisecond at each step, so the roughly 5,700 moments do not repeat one
    // time of day.
    for (double t = -4.0e10; t < 8.0e9; t += 86400.0 * 97.0 + 3661.123)
        times.push_back(t);
    for (double time : times)
    {
        NDate date(time);
        // The general formatter with the same pattern is the reference; the two must agree even
        // for moments outside the usual range.
        EXPECT_EQ(std::string(CEncoderGPX::FormatTime(date).GetUTF8()),
                  std::string(date.GetString("yyyy-MM-dd'T'HH:mm:ss.SSS'Z'", "UTC").GetUTF8()))
            << std::to_string(time);
    }
}

TEST(CEncoderGPX, LargeTracksStreamAndReadBackExactly)
{
    // Larger than the stream's chunks, with one sample lacking a time and
    // one at zero altitude, so every branch of a point is streamed.
    CFeatureTrack track;
    track.SetName("Long");
    CTrackSegment* segment = new CTrackSegment();
    std::vector<CTrackSample*> samples;
    // Sample 7 has altitude 0 and sample 9 no time. The positions change by small steps, so a lost
    // or repeated point would alter the text.
    for (int n = 0; n < 5000; n++)
    {
        CTrackSample* sample = new CTrackSample();
        sample->SetCoordinate(CCoordinate(-45.0 + n * 1.0e-4, 170.0 + n * 1.3e-6, n == 7 ? 0.0 : n * 0.25));
        if (n != 9)
            sample->SetTime(NDate(400000000.0 + n * 1.5));
        samples.push_back(sample);
    }
    segment->SetSamples(samples);
    track.InsertSegments({segment}, kSegmentIndexEnd);

    NStatus status = 1;
    std::string text = Encode({&track}, &status);
    ASSERT_EQ(status, kNoErr);
    EXPECT_EQ(text.compare(0, kHeader.size(), kHeader), 0);
    // Sample 7: -45 + 7 * 0.0001 = -44.9993 and 170 + 7 * 0.0000013 = 170.0000091, with no
    // elevation. Its time is 7 * 1.5 = 10.5 seconds after the first sample's.
    EXPECT_NE(text.find("        <trkpt lat=\"-44.99930000\" lon=\"170.00000910\">"
                        "<time>2013-09-04T15:06:50.500Z</time></trkpt>\n"),
              std::string::npos);
    // Sample 9 has an altitude of 9 * 0.25 = 2.25 and no time element.
    EXPECT_NE(
        text.find("        <trkpt lat=\"-44.99910000\" lon=\"170.00001170\"><ele>2.25000000</ele></trkpt>\n"),
        std::string::npos);
    // 45 is the length of this ending, so the comparison covers the end of the text and shows that
    // the last part of the stream was written out.
    EXPECT_EQ(text.compare(text.size() - 45, 45, "</trkpt>\n        </trkseg>\n    </trk>\n</gpx>\n"), 0);

    Decoded result;
    Decode(MakeData(text), result);
    ASSERT_EQ(result.status, kNoErr);
    ASSERT_EQ(result.features.size(), 1u);
    std::vector<CLibraryObject*> again(result.features.begin(), result.features.end());
    // Writing the features that were read gives the same text again, which checks all 5000 points
    // at the precision of the file.
    EXPECT_EQ(Encode(again), text);
}

TEST(CEncoderGPX, ImpossiblePositionsAreRefusedOneByOne)
{
    // Static, so the function below can use it without a capture. For the same reason it is
    // cleared first: a second run in the same process would find the old lines.
    static std::vector<std::string> lines;
    lines.clear();
    NDebug::Get().SetOutput([](const char* line) { lines.emplace_back(line); });

    Decoded result;
    // 90 and -180 are within the range, so Edge is read. The five waypoints after it fail: two
    // just outside, then nan, inf with spaces around it, and 1e999, which is too large for a
    // double. One route point and three track points fail as well, which makes nine.
    Decode(MakeData("<gpx>"
                    "<wpt lat=\"90\" lon=\"-180\"><name>Edge</name></wpt>"
                    "<wpt lat=\"90.5\" lon=\"0\"><name>North</name></wpt>"
                    "<wpt lat=\"0\" lon=\"-180.000001\"><name>West</name></wpt>"
                    "<wpt lat=\"nan\" lon=\"1\"><name>NaN</name></wpt>"
                    "<wpt lat=\"1\" lon=\" inf \"><name>Inf</name></wpt>"
                    "<wpt lat=\"1e999\" lon=\"1\"><name>Huge</name></wpt>"
                    "<rte><rtept lat=\"1\" lon=\"1\"><name>A</name></rtept>"
                    "<rtept lat=\"-91\" lon=\"1\"><name>B</name></rtept>"
                    "<rtept lat=\"2\" lon=\"2\"><name>C</name></rtept></rte>"
                    "<trk><trkseg><trkpt lat=\"1\" lon=\"1\"/><trkpt lat=\"1\" lon=\"360\"/>"
                    "<trkpt lat=\"-inf\" lon=\"1\"/><trkpt lat=\"2\" lon=\"2\"/></trkseg>"
                    "<trkseg><trkpt lat=\"100\" lon=\"1\"/></trkseg></trk></gpx>"),
           result);
    // Reset before the first ASSERT, because a failed one leaves the test at once and later tests
    // would go on writing into this list.
    NDebug::Get().SetOutput(nullptr);

    ASSERT_EQ(result.status, kNoErr);
    ASSERT_EQ(result.features.size(), 3u);
    CFeatureWaypoint* edge = result.At<CFeatureWaypoint>(0, kLibraryClassWaypoint);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->GetName(), NString("Edge"));
    CFeatureRoute* route = result.At<CFeatureRoute>(1, kLibraryClassRoute);
    ASSERT_NE(route, nullptr);
    // The route closes up around the refused B and keeps A and C.
    ASSERT_EQ(route->GetRoutePoints().size(), 2u);
    EXPECT_EQ(route->GetRoutePoints()[1]->GetName(), NString("C"));
    CFeatureTrack* track = result.At<CFeatureTrack>(2, kLibraryClassTrack);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->GetSamples().size(), 2u);
    // The second segment loses its one point and is dropped, like a segment that was empty in the
    // file.
    EXPECT_EQ(track->GetSegments().size(), 1u);
    EXPECT_EQ(track->GetSamples()[1]->GetCoordinate().GetLatitude(), 2.0);

    // One line for each refused point, naming what was read.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_NE(lines[0].find("waypoint refused"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("lat=\"90.5\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[5].find("route point refused"), std::string::npos) << lines[5];
    EXPECT_NE(lines[8].find("track point refused"), std::string::npos) << lines[8];

    // Nothing refused is written back.
    std::vector<CLibraryObject*> objects(result.features.begin(), result.features.end());
    // The search for "nan" is case-sensitive; the waypoint named NaN was refused along with its
    // position.
    std::string text = Encode(objects);
    EXPECT_EQ(text.find("90.5"), std::string::npos);
    EXPECT_EQ(text.find("360"), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
}

TEST(CEncoderGPX, PrefixesBoundToTheGPXNamespaceReadAsUnprefixed)
{
    // Sets either file or text and leaves the other null. The names are joined in the order of the
    // result, so a feature too many, too few or out of place changes the string.
    struct Case
    {
        const char* file; // a fixture, or else the text
        const char* text;
        const char* names; // of the features read, each followed by ","
    } cases[] = {
        {"prefixed.gpx", nullptr, "Hidden,"},
        {"prefixed-children.gpx", nullptr, "Hidden,Seen,"},
        // GPX 1.0's namespace, a prefixed route and track.
        {nullptr,
         "<x:gpx xmlns:x=\"http://www.topografix.com/GPX/1/0\"><x:rte><x:name>R</x:name>"
         "<x:rtept lat=\"1\" lon=\"2\"><x:name>P</x:name></x:rtept></x:rte>"
         "<x:trk><x:name>T</x:name><x:trkseg><x:trkpt lat=\"1\" lon=\"2\"><x:ele>5</x:ele></x:trkpt>"
         "</x:trkseg></x:trk></x:gpx>",
         "R,T,"},
        // Names of another namespace are extensions, not GPX fields.
        {nullptr,
         "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:e=\"urn:other\">"
         "<wpt lat=\"1\" lon=\"2\"><e:name>Extension</e:name><name>Own</name></wpt><e:wpt lat=\"3\" lon=\"4\"/>"
         "</gpx>",
         "Own,"},
        // A default namespace of its own still reads, as before.
        {nullptr, "<gpx xmlns=\"urn:made-up\"><wpt lat=\"1\" lon=\"2\"><name>Odd</name></wpt></gpx>", "Odd,"},
        // Undeclared prefixes: read by the names as written.
        {nullptr, "<gpx><wpt lat=\"1\" lon=\"2\"><name>Plain</name><gx:ext/></wpt><g:wpt/></gpx>", "Plain,"},
    };
    for (const Case& c : cases)
    {
        Decoded result;
        // The file takes precedence, and text is read when file is null. The messages below choose
        // the same way, because a null pointer must not be streamed.
        Decode(c.file != nullptr ? ReadFixture(c.file) : MakeData(c.text), result);
        EXPECT_EQ(result.status, kNoErr) << (c.file != nullptr ? c.file : c.text);
        std::string names;
        for (CFeature* feature : result.features)
            names += std::string(feature->GetName().GetUTF8()) + ",";
        EXPECT_EQ(names, c.names) << (c.file != nullptr ? c.file : c.text);
    }

    Decoded prefixed;
    Decode(ReadFixture("prefixed.gpx"), prefixed);
    CFeatureWaypoint* waypoint = prefixed.At<CFeatureWaypoint>(0, kLibraryClassWaypoint);
    ASSERT_NE(waypoint, nullptr);
    EXPECT_EQ(waypoint->GetCoordinate().GetLongitude(), 2.0);
    EXPECT_TRUE(CEncoderGPX().CanDecode(ReadFixture("prefixed.gpx")));
    // The root element decides: a gpx element inside a document of another kind is not enough.
    EXPECT_FALSE(
        CEncoderGPX().CanDecode(MakeData("<kml xmlns=\"http://www.opengis.net/kml/2.2\"><gpx/></kml>")));
}

TEST(CEncoderGPX, RoutePointsAtAWaypointOfAnotherNameKeepTheirOwnData)
{
    ASSERT_TRUE(HaveGpsbabel()) << "gpsbabel is not installed";
    TempFolder folder;
    // A device's route whose points lie on one waypoint's position.
    const std::string source =
        kHeader +
        "    <wpt lat=\"33.77000000\" lon=\"-84.39000000\"><ele>300.00000000</ele><name>HWYB59</name>"
        "<desc>Junction</desc><sym>Crossing</sym></wpt>\n"
        "    <rte><name>Mill</name>\n"
        "        <rtept lat=\"33.77000000\" lon=\"-84.39000000\"><ele>310.50000000</ele><name>MLTRNG</name>"
        "<desc>Mill ring</desc><sym>Restroom</sym></rtept>\n"
        "        <rtept lat=\"33.77000000\" lon=\"-84.39000000\"><ele>300.00000000</ele><name>HWYB59</name>"
        "<desc>Junction</desc><sym>Crossing</sym></rtept>\n"
        "        <rtept lat=\"33.77000000\" lon=\"-84.39000000\"><ele>12.25000000</ele><name>MLTRN1</name>"
        "<desc>Mill one</desc><sym>Summit</sym></rtept>\n"
        "    </rte>\n</gpx>\n";
    folder.Write("device.gpx", source);

    Decoded result;
    // All three route points lie on the waypoint, so position alone would link them all to it. The
    // name has to match too, and only the middle point's does.
    Decode(MakeData(source), result);
    ASSERT_EQ(result.status, kNoErr);
    CFeatureRoute* route = result.At<CFeatureRoute>(1, kLibraryClassRoute);
    ASSERT_NE(route, nullptr);
    std::vector<CRoutePoint*> points = route->GetRoutePoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0]->GetWaypoint(), nullptr);
    EXPECT_EQ(points[0]->GetDescription(), NString("Mill ring"));
    // Restroom is read as type 117. The point also keeps its own altitude of 310.5 and does not
    // take the waypoint's 300.
    EXPECT_EQ(points[0]->GetType(), 117);
    EXPECT_EQ(points[0]->GetCoordinate().GetAltitude(), 310.5);
    EXPECT_EQ(points[1]->GetWaypoint(), result.features[0]);
    EXPECT_EQ(points[1]->GetDescription(), NString("Junction"));
    EXPECT_EQ(points[2]->GetDisplayName(true), NString("MLTRN1"));
    // The symbol in the file holds although this is the last point of the route; a last point
    // without a symbol gets type 104.
    EXPECT_EQ(points[2]->GetType(), 80);

    // Written again, gpsbabel reads the route as it reads the device's file.
    std::vector<CLibraryObject*> objects(result.features.begin(), result.features.end());
    folder.Write("ours.gpx", Encode(objects));
    int code = 0;
    // Lists the route points that gpsbabel finds in one of the files of the folder. It stores the
    // exit status in the outer code, so the calls must come one after the other.
    auto routeRows = [&](const char* file)
    {
        std::string csv =
            RunTool({"gpsbabel", "-r", "-i", "gpx", "-f", folder / file, "-o", "unicsv", "-F", "-"}, &code);
        EXPECT_EQ(code, 0) << csv;
        return ParseUnicsv(csv);
    };
    std::vector<std::map<std::string, std::string>> theirs = routeRows("device.gpx");
    std::vector<std::map<std::string, std::string>> ours = routeRows("ours.gpx");
    ASSERT_EQ(theirs.size(), 3u);
    ASSERT_EQ(ours.size(), 3u);
    for (size_t n = 0; n < 3; n++)
    {
        // A column that gpsbabel left out gives an empty string on both sides and so counts as
        // equal; the two checks of names after the loop make sure that real values were compared.
        for (const char* column : {"Name", "Description", "Latitude", "Longitude", "Altitude"})
            EXPECT_EQ(ours[n][column], theirs[n][column]) << n << " " << column;
        // Symbols are written by their names in the table, in lower case.
        EXPECT_EQ(NString(ours[n]["Symbol"].c_str()).GetLower(),
                  NString(theirs[n]["Symbol"].c_str()).GetLower())
            << n;
    }
    EXPECT_EQ(ours[0]["Name"], "MLTRNG");
    EXPECT_EQ(ours[2]["Name"], "MLTRN1");
}

TEST(CEncoderGPX, FilesImportAsTheirBytesDo)
{
    // Larger than a piece the parser reads from a file.
    std::string text = kHeader + "    <wpt lat=\"1.5\" lon=\"2.5\"><name>W</name></wpt>\n"
                                 "    <rte><rtept lat=\"1.5\" lon=\"2.5\"><name>W</name></rtept>"
                                 "<rtept lat=\"1.6\" lon=\"2.6\"/></rte>\n    <trk><trkseg>\n";
    // The parts of the time are kept at two digits: minutes run from 10 to 19 and seconds from 10
    // to 59. For n = 1234 the minute is 10 + 2, the second 10 + 123 % 50 = 33 and the fraction .4,
    // which gives 10:12:33.4.
    for (int n = 0; n < 6000; n++)
        text += "<trkpt lat=\"" + std::to_string(10.0 + n * 1e-5) + "\" lon=\"" +
                std::to_string(20.0 - n * 1e-5) + "\"><ele>" + std::to_string(n % 300) +
                "</ele><time>2015-05-05T10:" + std::to_string(10 + n / 600) + ":" +
                std::to_string(10 + (n / 10) % 50) + "." + std::to_string(n % 10) + "Z</time></trkpt>\n";
    text += "    </trkseg></trk>\n</gpx>\n";
    TempFolder folder;
    folder.Write("big.gpx", text);

    NStatus status = 1;
    // Returns features that the test owns and has to delete, which it does below once they have
    // been compared.
    std::vector<CFeature*> fromFile = DecodeFeaturesFromFile(NFile((folder / "big.gpx").c_str()), &status);
    EXPECT_EQ(status, kNoErr);
    Decoded fromData;
    Decode(MakeData(text), fromData);
    ASSERT_EQ(fromData.status, kNoErr);
    ASSERT_EQ(fromFile.size(), 3u);
    // The casts are not checked at run time and rest on the order of kinds: waypoint, route,
    // track.
    EXPECT_EQ(static_cast<CFeatureTrack*>(fromFile[2])->GetSamples().size(), 6000u);
    // A point refers to its waypoint when the document is read from a file as well.
    EXPECT_EQ(static_cast<CFeatureRoute*>(fromFile[1])->GetRoutePoints()[0]->GetWaypoint(), fromFile[0]);
    std::vector<CLibraryObject*> a(fromFile.begin(), fromFile.end());
    std::vector<CLibraryObject*> b(fromData.features.begin(), fromData.features.end());
    // The two results are different objects, so they are compared by what they write. This has to
    // happen before the features from the file are deleted.
    EXPECT_EQ(Encode(a), Encode(b));
    DeleteObjects(fromFile);

    // Prefixed documents take the same road.
    std::vector<CFeature*> prefixed =
        DecodeFeaturesFromFile(NFile((kFixtures + "prefixed.gpx").c_str()), &status);
    EXPECT_EQ(status, kNoErr);
    // An ASSERT, so that the name below is not taken from an empty list.
    ASSERT_EQ(prefixed.size(), 1u);
    EXPECT_EQ(prefixed[0]->GetName(), NString("Hidden"));
    DeleteObjects(prefixed);
}
