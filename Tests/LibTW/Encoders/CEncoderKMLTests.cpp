/*
 * Tests CEncoderKML by writing objects as KML, by reading texts, fixtures and zipped archives, and
 * by trading files with gpsbabel in both directions. EncodeObjects leaves the objects with the
 * caller, while a Features holder owns what a decode puts into it. Several write tests decode
 * their own output again, which ties writer and reader together. ExpectAt and ExpectSamples take
 * latitude first, although KML text puts longitude first. The peer tests need gpsbabel installed,
 * and the locale test needs a locale with a decimal comma.
 */
#include "CEncoderKML.h"

#include "CEncoderGPX.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CRouteLink.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "CUnitConverter.h"
#include "CommaLocale.h"
#include "EncoderTestSupport.h"
#include "LogCapture.h"
#include "ReferenceProgram.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using namespace EncoderTestSupport;

namespace
{
const std::string kFixtures = FixturePath("KML/");

// The decoded features of one test, freed with it.
using Features = Decoded;

// Hands back the status instead of asserting on it, because several tests expect a failure. The
// features land in the caller's holder and live as long as it does.
NStatus DecodeText(const std::string& text, Features& features)
{
    CEncoderKML encoder;
    return encoder.Decode(MakeData(text), features.features);
}

// Does not free the objects: tests pass addresses of local tracks and routes and pointers still
// held by a unique_ptr. The status is optional, for tests that look at the text alone.
std::string EncodeObjects(const std::vector<CLibraryObject*>& objects, NStatus* status = nullptr)
{
    CEncoderKML encoder;
    NData output;
    NStatus result = encoder.Encode(output, objects);
    if (status != nullptr)
        *status = result;
    return ToString(output);
}

// The caller owns the result, and the tests wrap it in a unique_ptr at once. The type selects the
// icon the writer puts into the placemark.
CFeatureWaypoint* MakeWaypoint(const char* name, const char* description, const CCoordinate& at,
                               int32_t type = 0)
{
    auto* waypoint = new CFeatureWaypoint();
    waypoint->SetName(name);
    waypoint->SetDescription(description);
    waypoint->SetCoordinate(at);
    waypoint->SetType(type);
    return waypoint;
}

// Builds samples that have a position but no time set. The segment is then handed to a track with
// SetSegments, and no test frees samples or segments itself.
CTrackSegment* MakeSegment(const std::vector<CCoordinate>& points)
{
    std::vector<CTrackSample*> samples;
    for (const CCoordinate& point : points)
    {
        auto* sample = new CTrackSample();
        sample->SetCoordinate(point);
        samples.push_back(sample);
    }
    auto* segment = new CTrackSegment();
    segment->SetSamples(samples);
    return segment;
}

// Counts matches that do not overlap, since the search resumes behind the last one: "aa" is found
// once in "aaa". The piece must not be empty; an empty one matches without moving on and the loop
// would not end.
size_t CountOf(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        count++;
    return count;
}

// Compares to within a few units in the last place, so a value must survive writing and reading
// nearly bit for bit. The arguments follow CCoordinate, latitude before longitude.
void ExpectAt(const CCoordinate& actual, double latitude, double longitude, double altitude)
{
    EXPECT_DOUBLE_EQ(actual.GetLatitude(), latitude);
    EXPECT_DOUBLE_EQ(actual.GetLongitude(), longitude);
    EXPECT_DOUBLE_EQ(actual.GetAltitude(), altitude);
}

// gpsbabel is the reference peer; tests that need it fail without it.
void RequireGpsbabel()
{
    // A fatal assertion leaves just this helper, not the test that called it. The caller runs on
    // until its own check of Succeeded() stops it.
    ASSERT_TRUE(RunProgram({"gpsbabel", "-V"}).Succeeded())
        << "gpsbabel is not installed (Debian package gpsbabel)";
}

} // namespace

TEST(CEncoderKML, EncodesTheKMLTypes)
{
    CEncoderKML encoder;
    EXPECT_TRUE(encoder.CanEncode(NUTI("public.kml")));
    EXPECT_TRUE(encoder.CanEncode(NUTI("public.kmz")));
    EXPECT_FALSE(encoder.CanEncode(NUTI("public.gpx")));
}

TEST(CEncoderKML, IconTable)
{
    struct Case
    {
        int32_t type;
        const char* path;
    };
    // Types 1, 0 and 152 share the yellow pushpin, while 151, right below 152, has an icon of its
    // own. A table shifted by one entry would therefore show up here.
    for (const Case& c :
         {Case{1, "pushpin/ylw-pushpin.png"}, Case{0, "pushpin/ylw-pushpin.png"},
          Case{100, "pushpin/blue-pushpin.png"}, Case{83, "paddle/O.png"}, Case{2, "pal2/icon48.png"},
          Case{151, "shapes/target.png"}, Case{152, "pushpin/ylw-pushpin.png"}})
        EXPECT_EQ(Text(CEncoderKML::GetIconPath(c.type)), c.path) << c.type;
}

// The whole document of one waypoint, byte for byte; names that hold a
// CDATA end are split so they cannot end the section.
TEST(CEncoderKML, WritesPointPlacemark)
{
    std::unique_ptr<CFeatureWaypoint> mill(
        MakeWaypoint("Old mill", "By the ]]> river", CCoordinate(47.1, 8.2, 420.5), 100));
    // Starts at a value other than success, so that kNoErr below must have come from the encoder.
    NStatus status = -1;
    std::string text = EncodeObjects({mill.get()}, &status);
    EXPECT_EQ(status, kNoErr);
    const std::string icon = Text(CEncoderKML::GetIconLocation()) + "pushpin/blue-pushpin.png";
    // The CDATA end in the description is cut between its brackets and the angle bracket: one
    // section closes after "]]" and the next opens with ">". Coordinates are longitude, latitude,
    // altitude with eight decimals each.
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<kml xmlns=\"http://earth.google.com/kml/2.1\">\n"
                    "<Document>\n"
                    "    <Placemark>\n"
                    "        <name><![CDATA[Old mill]]></name>\n"
                    "        <description><![CDATA[By the ]]]]><![CDATA[> river]]></description>\n"
                    "        <Style>\n"
                    "            <IconStyle>\n"
                    "                <Icon>\n"
                    "                <href>" +
                        icon +
                        "</href>\n"
                        "                </Icon>\n"
                        "            </IconStyle>\n"
                        "        </Style>\n"
                        "        <Point>\n"
                        "            <coordinates>8.20000000,47.10000000,420.50000000</coordinates>\n"
                        "        </Point>\n"
                        "    </Placemark>\n"
                        "</Document>\n"
                        "</kml>\n");
    // The expected document above was built from the same function and would follow any change to
    // the location, so the literal text is checked here once.
    EXPECT_EQ(Text(CEncoderKML::GetIconLocation()), "https://maps.google.com/mapfiles/kml/");

    // Reading back has to join the two CDATA sections into the single description that was
    // written.
    Features back;
    ASSERT_EQ(DecodeText(text, back), kNoErr);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(Text(back[0]->GetName()), "Old mill");
    EXPECT_EQ(Text(back[0]->GetDescription()), "By the ]]> river");
    ExpectAt(back.Waypoint(0)->GetCoordinate(), 47.1, 8.2, 420.5);
}

// An empty name or description leaves its first four spaces behind, as the
// writer always has; the document stays well-formed and reads back.
TEST(CEncoderKML, EmptyTextsLeaveTheirIndent)
{
    std::unique_ptr<CFeatureWaypoint> bare(MakeWaypoint("", "", CCoordinate(1.0, 2.0)));
    std::unique_ptr<CFeatureWaypoint> named(MakeWaypoint("A", "", CCoordinate(1.0, 2.0)));
    std::string text = EncodeObjects({bare.get(), named.get()});
    // Sixteen spaces: four left by the empty name, four by the empty description, and the eight
    // that belong to the Style line itself. The second waypoint has a name, so one leftover goes
    // and twelve remain.
    EXPECT_NE(text.find("    <Placemark>\n                <Style>\n"), std::string::npos);
    EXPECT_NE(text.find("        <name><![CDATA[A]]></name>\n            <Style>\n"), std::string::npos);
    // An empty text must leave out the whole element; an empty CDATA section would mean that it
    // was written after all.
    EXPECT_EQ(text.find("CDATA[]]"), std::string::npos);

    Features back;
    ASSERT_EQ(DecodeText(text, back), kNoErr);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(Text(back[1]->GetName()), "A");
}

TEST(CEncoderKML, WritesTrackAsOneMultiGeometry)
{
    CFeatureTrack track;
    track.SetName("Walk");
    // The second segment holds a single point without altitude. It still gets a line string of its
    // own, with the altitude written as 0.
    track.SetSegments({MakeSegment({CCoordinate(50.1, 0.1, 1.0), CCoordinate(50.2, 0.2, 2.0)}),
                       MakeSegment({CCoordinate(50.3, 0.3)})});
    std::string text = EncodeObjects({&track});
    EXPECT_EQ(CountOf(text, "<Placemark>"), 1u);
    EXPECT_EQ(CountOf(text, "<LineString>"), 2u);
    // Each tuple is followed by a space, the last one included, so the closing tag comes after a
    // blank. The reader has to accept that blank, as the decoding below shows.
    EXPECT_NE(
        text.find(
            "        <MultiGeometry>\n"
            "        <LineString>\n"
            "            <coordinates>0.10000000,50.10000000,1.00000000 0.20000000,50.20000000,2.00000000 "
            "</coordinates>\n"
            "        </LineString>\n"
            "        <LineString>\n"
            "            <coordinates>0.30000000,50.30000000,0.00000000 </coordinates>\n"),
        std::string::npos);
    EXPECT_NE(text.find("<color>AAE500E5</color>"), std::string::npos);

    Features back;
    ASSERT_EQ(DecodeText(text, back), kNoErr);
    ASSERT_EQ(back.size(), 1u);
    ASSERT_NE(back.Track(0), nullptr);
    EXPECT_EQ(Text(back[0]->GetName()), "Walk");
    // The break between the segments has to survive: two line strings in one placemark read back
    // as one track with two segments, not as one joined line of three points.
    std::vector<CTrackSegment*> segments = back.Track(0)->GetSegments();
    ASSERT_EQ(segments.size(), 2u);
    ASSERT_EQ(segments[0]->GetSamples().size(), 2u);
    ASSERT_EQ(segments[1]->GetSamples().size(), 1u);
    ExpectAt(segments[0]->GetSamples()[1]->GetCoordinate(), 50.2, 0.2, 2.0);
}

// A route folder: per segment its route point's placemark (description the
// first step), then one placemark per further step, then the "Route" line
// with every path point.
TEST(CEncoderKML, WritesRouteFolder)
{
    // Builds one stretch of road, with points given latitude first. The duration follows from the
    // distance, so 100 gives 10, and the route has a time to report in its last placemark.
    auto link = [](const char* road, std::vector<CCoordinate> points, double distance)
    {
        auto* l = new CRouteLink();
        l->SetRoadName(road);
        l->SetPoints(points);
        l->SetDistance(distance);
        l->SetDuration(distance / 10.0);
        return l;
    };
    CFeatureRoute route;
    route.SetName("To town");
    route.SetSegments(
        {new CRouteSegment(CCoordinate(0.0, 0.0, 1.0)), new CRouteSegment(CCoordinate(0.02, 0.01))});
    // Only the first segment gets links, one per road name, and they yield the three steps
    // asserted below. The second segment marks the end of the route.
    route.GetSegment(0)->SetLinks({link("High St", {{0.0, 0.0}, {0.01, 0.0}}, 100.0),
                                   link("Mill Rd", {{0.01, 0.0}, {0.02, 0.0}}, 50.0),
                                   link("Bridge St", {{0.02, 0.0}, {0.02, 0.01}}, 70.0)});
    // The type shows in the icon: this point must come out with the red pushpin, while the first
    // one, left as it was made, gets the yellow.
    route.GetRoutePoint(1)->SetType(104);
    std::vector<RouteDirection> steps = route.GetSegment(0)->GetDirections();
    ASSERT_EQ(steps.size(), 3u);

    // Rebuilds the coordinate text the writer should produce, from the same path and with the same
    // eight decimals and trailing space. Segments are joined in order, with nothing between them.
    std::string path;
    for (CRouteSegment* segment : route.GetSegments())
        for (const CCoordinate& c : segment->GetPath())
        {
            CFeatureEncoder::AppendFixed(path, c.GetLongitude(), 8);
            path += ',';
            CFeatureEncoder::AppendFixed(path, c.GetLatitude(), 8);
            path += ',';
            CFeatureEncoder::AppendFixed(path, c.GetAltitude(), 8);
            path += ' ';
        }
    // Guards the comparison further down: with an empty path it would merely look for an empty
    // coordinates element.
    ASSERT_GT(path.size(), 100u);

    std::string text = EncodeObjects({&route});
    const std::string location = Text(CEncoderKML::GetIconLocation());
    // The first step has no placemark of its own, as its text serves as the description of point
    // 001. Steps two and three are named by their text, and the second is checked to be described
    // by its distance.
    std::vector<std::string> order = {
        "    <Folder>\n    <name><![CDATA[To town]]></name>\n    <Placemark>\n        "
        "<name><![CDATA[001]]></name>\n"
        "        <description><![CDATA[" +
            Text(steps[0].text) + "]]></description>",
        "<href>" + location + "pushpin/ylw-pushpin.png</href>",
        "<name><![CDATA[" + Text(steps[1].text) + "]]></name>\n        <description><![CDATA[" +
            Text(CUnitConverter::GetShared()->FormatDistance(steps[1].distance)) + "]]></description>",
        "<href>" + location + "pal4/icon31.png</href>",
        "<name><![CDATA[" + Text(steps[2].text) + "]]></name>",
        "<href>" + location + "pal4/icon31.png</href>",
        "<name><![CDATA[002]]></name>",
        "<href>" + location + "pushpin/red-pushpin.png</href>",
        "    <Placemark>\n        <name>Route</name>\n        <description><![CDATA[Distance " +
            Text(CUnitConverter::GetShared()->FormatDistance(route.GetDistance())) + ", time ",
        "<color>7FC80064</color>",
        "<coordinates>" + path + "</coordinates>",
        "    </Placemark>\n    </Folder>\n</Document>\n"};
    // Each search starts behind the previous match, so the pieces must occur in this order and
    // without overlap. The step icon is listed twice and hence has to be found twice.
    size_t at = 0;
    for (const std::string& piece : order)
    {
        size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << "\nin\n" << text;
        at = found + piece.size();
    }
    // Five placemarks: two route points, two further steps and the route line. The same five come
    // back as features, with the line last at index 4.
    EXPECT_EQ(CountOf(text, "<Placemark>"), 5u);
    EXPECT_EQ(CountOf(text, "pal4/icon31.png"), 2u);

    // Read back: the placemarks become waypoints, the route line a track.
    Features back;
    ASSERT_EQ(DecodeText(text, back), kNoErr);
    ASSERT_EQ(back.size(), 5u);
    EXPECT_EQ(Text(back[0]->GetName()), "001");
    ASSERT_NE(back.Track(4), nullptr);
    EXPECT_EQ(Text(back[4]->GetName()), "Route");
}

TEST(CEncoderKML, ProgressStopsWriting)
{
    std::unique_ptr<CFeatureWaypoint> a(MakeWaypoint("A", "", CCoordinate(1.0, 2.0)));
    CEncoderKML encoder;
    // Any update is answered with 5, which stops the writer. Encode has to return that very number
    // and leave the output empty instead of handing over half a document.
    encoder.SetProgressFunction([](NProgressState state, float)
                                { return state == kNProgressUpdate ? 5 : 0; });
    encoder.SetProgressInterval(0.0);
    NData output;
    EXPECT_EQ(encoder.Encode(output, {a.get()}), 5);
    EXPECT_EQ(output.GetSize(), 0);
}

TEST(CEncoderKML, ParsesCoordinateTexts)
{
    struct Case
    {
        const char* text;
        std::vector<CCoordinate> expected;
    };
    // Tuples are longitude, latitude and an optional altitude that defaults to 0, so "11,51" means
    // latitude 51, longitude 11. White space separates tuples, but after a comma it belongs to the
    // tuple, as in "10.5, 50.25".
    const Case cases[] = {
        {"10.5,50.25,100 11,51", {CCoordinate(50.25, 10.5, 100.0), CCoordinate(51.0, 11.0, 0.0)}},
        {"10.5, 50.25", {CCoordinate(50.25, 10.5)}},
        {"10.5,\t 50.25,\n3", {CCoordinate(50.25, 10.5, 3.0)}},
        // Tabs separate tuples as any white space does.
        {"\t1,2,3\t4,5,6\r\n7,8", {CCoordinate(2, 1, 3), CCoordinate(5, 4, 6), CCoordinate(8, 7)}},
        {"  1,2  \n\n  3,4  ", {CCoordinate(2, 1), CCoordinate(4, 3)}},
        // Unreadable tuples are skipped; trailing text after numbers is ignored.
        {"abc 1 1,x 2,3,y nan,1 1,inf -1.5e1,+2.25", {CCoordinate(3, 2), CCoordinate(2.25, -15.0)}},
        {"51.123456789012,-1.987654321098,0.5", {CCoordinate(-1.987654321098, 51.123456789012, 0.5)}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        std::vector<CCoordinate> parsed = CEncoderKML::ParseCoordinates(c.text);
        // Must be fatal, because the loop below uses the parsed count to index the expected list.
        ASSERT_EQ(parsed.size(), c.expected.size()) << c.text;
        for (size_t n = 0; n < parsed.size(); n++)
            ExpectAt(parsed[n], c.expected[n].GetLatitude(), c.expected[n].GetLongitude(),
                     c.expected[n].GetAltitude());
    }
}

// Folders inside a document, a placemark under kml itself, a schema that
// extends Placemark, MultiGeometry rules, geometries that are not read.
TEST(CEncoderKML, ReadsFoldersSchemasAndGeometries)
{
    Features features;
    CEncoderKML encoder;
    NData data = MakeData(ReadFile(kFixtures + "folders.kml"));
    // Probe and reader get the same bytes: a file that decodes must also be recognised beforehand.
    ASSERT_TRUE(encoder.CanDecode(data));
    ASSERT_EQ(encoder.Decode(data, features.features), kNoErr);
    ASSERT_EQ(features.size(), 6u);

    EXPECT_EQ(Text(features[0]->GetName()), "Top level");
    ASSERT_NE(features.Waypoint(0), nullptr);
    ExpectAt(features.Waypoint(0)->GetCoordinate(), 2.0, 1.0, 0.0);
    EXPECT_EQ(features.Waypoint(0)->GetType(), 0);

    // Tab-separated tuples; an empty Snippet gives way to the description,
    // whose entities are decoded once more.
    EXPECT_EQ(Text(features[1]->GetName()), "Deep");
    EXPECT_EQ(Text(features[1]->GetDescription()), "Fish & chips");
    ASSERT_NE(features.Track(1), nullptr);
    std::vector<CTrackSample*> samples = features.Track(1)->GetSamples();
    ASSERT_EQ(samples.size(), 3u);
    // The middle tuple has no altitude and comes back with 0, next to neighbours whose altitudes
    // are kept.
    ExpectAt(samples[0]->GetCoordinate(), 50.25, 10.5, 100.0);
    ExpectAt(samples[1]->GetCoordinate(), 51.0, 11.0, 0.0);
    ExpectAt(samples[2]->GetCoordinate(), 52.0, 12.0, 7.0);

    EXPECT_EQ(Text(features[2]->GetName()), "Bus stop");
    EXPECT_EQ(Text(features[2]->GetDescription()), "High Street");
    ASSERT_NE(features.Waypoint(2), nullptr);
    ExpectAt(features.Waypoint(2)->GetCoordinate(), 4.5, 3.5, 0.0);

    // Two line strings, then a point: the lines, the first usable geometry.
    EXPECT_EQ(Text(features[3]->GetName()), "Mixed");
    ASSERT_NE(features.Track(3), nullptr);
    EXPECT_EQ(features.Track(3)->GetSegments().size(), 2u);

    // The polygon gives nothing; the gx:Track a track.
    EXPECT_EQ(Text(features[4]->GetName()), "Modern track");
    ASSERT_NE(features.Track(4), nullptr);
    ASSERT_EQ(features.Track(4)->GetSamples().size(), 1u);
    ExpectAt(features.Track(4)->GetSamples()[0]->GetCoordinate(), 2.0, 1.0, 3.0);
    EXPECT_EQ(Text(features[5]->GetName()), "Two lines");
    ASSERT_NE(features.Track(5), nullptr);
    EXPECT_EQ(features.Track(5)->GetSegments().size(), 2u);
}

TEST(CEncoderKML, RefusesWhatIsNotKML)
{
    struct Case
    {
        std::string data;
        NStatus status;
    };
    // A status of 0 in this table means that any failure will do; the loop then checks just that
    // the result is not kNoErr. The first case is well-formed XML with the wrong root, for which
    // the exact status is fixed.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><gpx><wpt lat=\"1\" lon=\"2\"/></gpx>", kNErrMalformed},
        {"<kml><Placemark><name>cut", 0}, // not well-formed: the parser's status
        {"<k", 0},                        // under four bytes: read as an archive, which fails
        {"", 0},
    };
    for (const Case& c : cases)
    {
        CEncoderKML encoder;
        Features features;
        EXPECT_FALSE(encoder.CanDecode(MakeData(c.data))) << c.data;
        NStatus status = encoder.Decode(MakeData(c.data), features.features);
        EXPECT_NE(status, kNoErr) << c.data;
        if (c.status != 0)
        {
            EXPECT_EQ(status, c.status) << c.data;
        }
        EXPECT_EQ(features.size(), 0u) << c.data;
    }
}

// External entities are never fetched: the reference stays unexpanded or
// the document is refused, and nothing of the file leaks in.
TEST(CEncoderKML, DoesNotLoadExternalEntities)
{
    TempFolder folder;
    // The file really exists with a text that is easy to find, so a parser that followed the
    // reference would give itself away in the name.
    folder.Write("secret.txt", "TOPSECRET");
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE kml [<!ENTITY x SYSTEM \"file://" +
                       folder / "secret.txt" +
                       "\">]>\n<kml><Placemark><name>&x;</name><Point><coordinates>1,2</coordinates></Point>"
                       "</Placemark></kml>";
    Features features;
    // No status is expected, since both outcomes named above are allowed. The loop looks at
    // whatever names did get through.
    DecodeText(text, features);
    for (CFeature* feature : features.features)
        EXPECT_EQ(Text(feature->GetName()).find("TOPSECRET"), std::string::npos);
}

// KMZ archives are unpacked in memory; the document need not be the first
// entry and its extension may be upper case.
TEST(CEncoderKML, ReadsKMZ)
{
    NData archive = MakeData(ReadFile(kFixtures + "second.kmz"));
    CEncoderKML encoder;
    // The unpacked bytes are checked before the decode, so that a failure shows whether unpacking
    // or parsing went wrong.
    EXPECT_NE(ToString(encoder.ReadZippedKml(archive)).find("<kml"), std::string::npos);
    ASSERT_TRUE(encoder.CanDecode(archive));
    Features features;
    ASSERT_EQ(encoder.Decode(archive, features.features), kNoErr);
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(Text(features[0]->GetName()), "Zipped mill");
    ExpectAt(features.Waypoint(0)->GetCoordinate(), 47.1, 8.2, 420.0);

    // Plain text passes through unchanged.
    NData plain = MakeData("<kml/>");
    EXPECT_EQ(ToString(encoder.ReadZippedKml(plain)), "<kml/>");
}

// Rewrites the declared uncompressed size of an entry in the central
// directory and in its local header, as a lying archive would.
std::string WithDeclaredSize(std::string archive, const std::string& entry, uint32_t size)
{
    // Zip numbers are stored low byte first. The cast to uint8_t has to come before the widening,
    // as a plain char may be signed and a byte above 0x7F would then fill the upper bits with
    // ones.
    auto get16 = [&](size_t at)
    { return size_t(uint8_t(archive[at])) | size_t(uint8_t(archive[at + 1])) << 8; };
    auto get32 = [&](size_t at) { return get16(at) | get16(at + 2) << 16; };
    // Writes the low byte first as well: 0xFFFFFFF0 is stored as F0 FF FF FF. The length of the
    // archive does not change, so all offsets in it stay valid.
    auto put32 = [&](size_t at, uint32_t value)
    {
        for (size_t n = 0; n < 4; n++)
            archive[at + n] = char((value >> (8 * n)) & 0xFF);
    };
    // Walks the central directory by its record signature. The entry's name starts 46 bytes into
    // the record and its length stands at offset 28, so the comparison covers the full name and
    // not just a prefix.
    for (size_t at = archive.find("PK\x01\x02"); at != std::string::npos;
         at = archive.find("PK\x01\x02", at + 4))
        if (archive.compare(at + 46, get16(at + 28), entry) == 0)
        {
            // The size is patched in both places, here and in the local header whose position
            // stands at offset 42 of this record. With one of them left alone, a reader could
            // still find the true size there.
            put32(at + 24, size);
            put32(get32(at + 42) + 22, size);
        }
    return archive;
}

// A KMZ whose document fails its CRC check, one without a document, one
// whose document claims to inflate to 4 GB, and truncated archives: each
// fails with a status and yields nothing.
TEST(CEncoderKML, BadKMZFailsCleanly)
{
    std::string good = ReadFile(kFixtures + "second.kmz");
    // Cutting the archive in half loses its central directory, which stands at the end. The last
    // case is four bytes long, just enough to look like an archive, and has nothing behind the
    // signature.
    const std::string cases[] = {ReadFile(kFixtures + "corrupt.kmz"), ReadFile(kFixtures + "nokml.kmz"),
                                 WithDeclaredSize(good, "files/Doc.KML", 0xFFFFFFF0u),
                                 good.substr(0, good.size() / 2), std::string("PK\x03\x04", 4)};
    // If the entry name were not found, the helper would return the archive unchanged and the case
    // would test a good file.
    ASSERT_NE(cases[2], good);
    for (const std::string& bytes : cases)
    {
        // A fixture that could not be read would be refused too, but for the wrong reason.
        ASSERT_FALSE(bytes.empty());
        CEncoderKML encoder;
        // An empty result is how unpacking reports failure. Probe and reader are then each given
        // the same bytes and have to refuse them on their own.
        EXPECT_EQ(encoder.ReadZippedKml(MakeData(bytes)).GetSize(), 0);
        EXPECT_FALSE(encoder.CanDecode(MakeData(bytes)));
        Features features;
        EXPECT_NE(encoder.Decode(MakeData(bytes), features.features), kNoErr);
        EXPECT_EQ(features.size(), 0u);
    }
}

// Numbers are written and read with a point whatever the locale, and keep
// their precision.
TEST(CEncoderKML, NumbersIgnoreTheLocale)
{
    // Switches to a decimal comma for the length of the test, for the writer as well as the
    // reader. A longitude written as "-1,50000000" would fall apart into two numbers at the comma.
    CommaLocale locale;
    // Without the comma locale the test would pass and prove nothing, so its absence is a failure.
    ASSERT_TRUE(locale.IsActive()) << "de_DE.UTF-8 locale missing (package locales-all)";
    std::unique_ptr<CFeatureWaypoint> point(MakeWaypoint("P", "", CCoordinate(51.123456, -1.5, 12.25)));
    std::string text = EncodeObjects({point.get()});
    EXPECT_NE(text.find("<coordinates>-1.50000000,51.12345600,12.25000000</coordinates>"), std::string::npos);

    // Decoding still runs under the comma locale, so the reader must not stop at the point in
    // 51.123456.
    Features back;
    ASSERT_EQ(DecodeText(text, back), kNoErr);
    ASSERT_EQ(back.size(), 1u);
    ExpectAt(back.Waypoint(0)->GetCoordinate(), 51.123456, -1.5, 12.25);
}

// gpsbabel's KML (waypoints, a track of two segments, per-point placemarks)
// reads with its positions to the six decimals gpsbabel writes.
TEST(CEncoderKML, ReadsGpsbabelKML)
{
    RequireGpsbabel();
    TempFolder folder;
    // gpsbabel turns the GPX fixture into KML first, so what is read below is the peer's own
    // writing and not a hand-made sample.
    const ProgramRun converted = RunProgram(
        {"gpsbabel", "-i", "gpx", "-f", kFixtures + "peer.gpx", "-o", "kml", "-F", folder / "peer.kml"});
    ASSERT_TRUE(converted.Succeeded()) << converted.error;

    Features features;
    CEncoderKML encoder;
    NData data = MakeData(folder.Read("peer.kml"));
    ASSERT_TRUE(encoder.CanDecode(data));
    ASSERT_EQ(encoder.Decode(data, features.features), kNoErr);

    // If two features share a name, the later one wins. That is enough for the waypoints looked up
    // here; the track is searched for by class instead.
    std::map<std::string, CFeature*> byName;
    for (CFeature* feature : features.features)
        byName[Text(feature->GetName())] = feature;
    // Checked before the lookup, because operator[] on a missing name would add a null entry. The
    // casts that follow give null for a feature of another kind, which the assertions catch.
    ASSERT_TRUE(byName.count("Pub & Inn"));
    auto* pub = dynamic_cast<CFeatureWaypoint*>(byName["Pub & Inn"]);
    ASSERT_NE(pub, nullptr);
    EXPECT_NEAR(pub->GetCoordinate().GetLatitude(), 51.123456, 1e-9);
    EXPECT_NEAR(pub->GetCoordinate().GetLongitude(), -1.654321, 1e-9);
    EXPECT_NEAR(pub->GetCoordinate().GetAltitude(), 12.5, 1e-9);
    EXPECT_EQ(Text(pub->GetDescription()), "Real ale");
    auto* opera = dynamic_cast<CFeatureWaypoint*>(byName["Opera"]);
    ASSERT_NE(opera, nullptr);
    EXPECT_NEAR(opera->GetCoordinate().GetLatitude(), -33.856784, 1e-9);

    CFeatureTrack* track = nullptr;
    for (CFeature* feature : features.features)
        if (feature->IsClass(kLibraryClassTrack))
        {
            // Asserting inside the loop catches a second track, such as one made from a copy of
            // the same line. The static_cast relies on the class check before it.
            ASSERT_EQ(track, nullptr) << "one track";
            track = static_cast<CFeatureTrack*>(feature);
        }
    ASSERT_NE(track, nullptr);
    std::vector<CTrackSegment*> segments = track->GetSegments();
    ASSERT_EQ(segments.size(), 2u);
    ASSERT_EQ(segments[0]->GetSamples().size(), 3u);
    ASSERT_EQ(segments[1]->GetSamples().size(), 2u);
    EXPECT_NEAR(segments[0]->GetSamples()[1]->GetCoordinate().GetLatitude(), 50.200003, 1e-9);
    EXPECT_NEAR(segments[1]->GetSamples()[1]->GetCoordinate().GetLongitude(), 0.500001, 1e-9);
    EXPECT_NEAR(segments[1]->GetSamples()[0]->GetCoordinate().GetAltitude(), 4.0, 1e-9);
}

// Our KML, read by gpsbabel: the same waypoints (names with markup
// characters and a CDATA end intact) and track points.
TEST(CEncoderKML, GpsbabelReadsOurKML)
{
    RequireGpsbabel();
    // The name mixes markup characters, quotes and a CDATA end. Had the writer escaped any of them
    // inside the CDATA section, gpsbabel would read the entity as plain text and escape it once
    // more.
    std::unique_ptr<CFeatureWaypoint> pub(
        MakeWaypoint("Pub <&> \"Inn\" ]]> end", "Real ale", CCoordinate(51.123456, -1.654321, 12.5), 104));
    std::unique_ptr<CFeatureWaypoint> opera(MakeWaypoint("Opera", "", CCoordinate(-33.856784, 151.215297)));
    CFeatureTrack track;
    track.SetName("Walk");
    track.SetSegments(
        {MakeSegment({CCoordinate(50.100001, 0.100002, 1.0), CCoordinate(50.200003, 0.200004, 2.0)})});
    std::string text = EncodeObjects({pub.get(), &track, opera.get()});

    TempFolder folder;
    folder.Write("ours.kml", text);
    const ProgramRun read =
        RunProgram({"gpsbabel", "-i", "kml", "-f", folder / "ours.kml", "-o", "gpx", "-F", "-"});
    ASSERT_TRUE(read.Succeeded()) << read.error;
    const std::string& gpx = read.output;

    // The entities in the expected name are gpsbabel's own escaping for GPX, and it also sets the
    // number of decimals. The texts thus show what it understood, not how our file spelled it.
    for (const char* piece :
         {"<wpt lat=\"51.123456000\" lon=\"-1.654321000\">\n    <ele>12.500</ele>\n    <name>Pub "
          "&lt;&amp;&gt; "
          "&quot;Inn&quot; ]]&gt; end</name>",
          "<desc>Real ale</desc>", "<wpt lat=\"-33.856784000\" lon=\"151.215297000\">", "<name>Walk</name>",
          "<trkpt lat=\"50.100001000\" lon=\"0.100002000\">\n        <ele>1.000</ele>",
          "<trkpt lat=\"50.200003000\" lon=\"0.200004000\">\n        <ele>2.000</ele>"})
        EXPECT_NE(gpx.find(piece), std::string::npos) << piece << "\nin\n" << gpx;
    // The search above shows that the pieces are there; the counts show that nothing else is, such
    // as a track point that also turned into a waypoint.
    EXPECT_EQ(CountOf(gpx, "<wpt "), 2u);
    EXPECT_EQ(CountOf(gpx, "<trkpt "), 2u);
}

namespace
{
// The fixture through the probe and the reader, which must accept it.
void DecodeFixture(const char* name, Features& features)
{
    // A fatal assertion returns from this helper and the test goes on. Callers therefore check the
    // content of the features themselves before they use it.
    CEncoderKML encoder;
    NData data = MakeData(ReadFile(kFixtures + name));
    ASSERT_TRUE(encoder.CanDecode(data)) << name;
    ASSERT_EQ(encoder.Decode(data, features.features), kNoErr) << name;
}

// Expected times pass through the parser of the GPX encoder, so both sides are compared as numbers
// and fractions such as 05.5 seconds count.
double TimeOf(const char* text) { return CEncoderGPX::ParseTime(NString(text)).GetTimeInterval(); }

// One expected sample, latitude first as in CCoordinate and not as in the KML text.
struct TimedPoint
{
    double latitude, longitude, altitude;
    const char* time; // null: no time
};

// The outer list holds the segments, the inner ones their samples. Both sizes are asserted before
// indexing, and times must match exactly, where an interval of 0.0 stands for a sample without
// time.
void ExpectSamples(const CFeatureTrack* track, const std::vector<std::vector<TimedPoint>>& segments)
{
    ASSERT_NE(track, nullptr);
    std::vector<CTrackSegment*> actual = track->GetSegments();
    ASSERT_EQ(actual.size(), segments.size()) << Text(track->GetName());
    for (size_t s = 0; s < segments.size(); s++)
    {
        std::vector<CTrackSample*> samples = actual[s]->GetSamples();
        ASSERT_EQ(samples.size(), segments[s].size()) << Text(track->GetName()) << " segment " << s;
        for (size_t n = 0; n < samples.size(); n++)
        {
            const TimedPoint& p = segments[s][n];
            ExpectAt(samples[n]->GetCoordinate(), p.latitude, p.longitude, p.altitude);
            EXPECT_EQ(samples[n]->GetTime().GetTimeInterval(), p.time != nullptr ? TimeOf(p.time) : 0.0)
                << Text(track->GetName()) << " sample " << n;
        }
    }
}
} // namespace

// gx:Track and gx:MultiTrack (KML 2.2 with Google's extension) and Track and
// MultiTrack (KML 2.3) read as tracks with their times; where a line string
// copy of a track stands beside it, the timed track is read.
TEST(CEncoderKML, ReadsTracksWithTheirTimes)
{
    Features features;
    DecodeFixture("tracks.kml", features);
    ASSERT_EQ(features.size(), 4u);
    // The second time has half a second, which must not be rounded away. The third point is
    // expected at altitude 0.
    ExpectSamples(features.Track(0), {{{50.1, 0.1, 10.0, "2024-05-01T10:00:00Z"},
                                       {50.2, 0.2, 11.0, "2024-05-01T10:00:05.5Z"},
                                       {50.3, 0.3, 0.0, "2024-05-01T10:01:00Z"}}});
    ExpectSamples(features.Track(1),
                  {{{51.0, 1.0, 0.0, "2024-05-02T08:00:00Z"}},
                   {{51.1, 1.1, 5.0, "2024-05-02T09:00:00Z"}, {51.2, 1.2, 6.0, "2024-05-02T09:00:10Z"}}});
    ExpectSamples(features.Track(2),
                  {{{52.0, 2.0, 0.0, "2024-05-03T07:00:00Z"}, {52.1, 2.1, 0.0, "2024-05-03T07:00:01Z"}}});
    ExpectSamples(features.Track(3),
                  {{{53.0, 3.0, 0.0, "2024-05-04T07:00:00Z"}, {53.1, 3.1, 0.0, "2024-05-04T07:00:01Z"}}});
    EXPECT_EQ(Text(features[3]->GetName()), "Sibling copy");

    // KML 2.3: the track elements are KML's own, coord without a prefix; a
    // track with fewer times than positions keeps the positions. An
    // extension prefix of another name reads as gx.
    Features v23;
    ASSERT_EQ(DecodeText("<kml xmlns=\"http://www.opengis.net/kml/2.3\">"
                         "<Placemark><name>A</name><MultiTrack>"
                         "<Track><when>2024-06-01T00:00:00Z</when><coord>4 54 1</coord></Track>"
                         "<Track><when>2024-06-01T01:00:00Z</when><coord>4.1 54.1 2</coord>"
                         "<coord>4.2 54.2 3</coord></Track></MultiTrack></Placemark>"
                         "<Placemark><name>B</name><Track xmlns:ext=\"http://www.google.com/kml/ext/2.2\">"
                         "<when>bad</when><when>2024-06-02T00:00:00Z</when><ext:coord>5 55</ext:coord>"
                         "<ext:coord>x 1</ext:coord><ext:coord>5.1 55.1 1</ext:coord></Track></Placemark>"
                         "</kml>",
                         v23),
              kNoErr);
    ASSERT_EQ(v23.size(), 2u);
    // The second Track of A has one time for two positions. The first position takes it and the
    // second stays, without a time.
    ExpectSamples(v23.Track(0), {{{54.0, 4.0, 1.0, "2024-06-01T00:00:00Z"}},
                                 {{54.1, 4.1, 2.0, "2024-06-01T01:00:00Z"}, {54.2, 4.2, 3.0, nullptr}}});
    // Times and positions pair up by their place in the element, before unreadable ones drop out.
    // "bad" belongs to "5 55", the good time belongs to the unreadable "x 1", and the last
    // position has none left, so both surviving samples are untimed.
    ExpectSamples(v23.Track(1), {{{55.0, 5.0, 0.0, nullptr}, {55.1, 5.1, 1.0, nullptr}}});
}

// A point that follows lines in a MultiGeometry does not replace them; a
// point that comes first is the geometry.
TEST(CEncoderKML, MultiGeometryKeepsItsFirstUsableGeometry)
{
    Features features;
    ASSERT_EQ(
        DecodeText("<kml><Placemark><name>Lines</name><MultiGeometry>"
                   "<LineString><coordinates>1,2 3,4</coordinates></LineString>"
                   "<Point><coordinates>9,9</coordinates></Point>"
                   "<LineString><coordinates>5,6</coordinates></LineString></MultiGeometry></Placemark>"
                   "<Placemark><name>Point</name><MultiGeometry>"
                   "<Point><coordinates>nothing</coordinates></Point>"
                   "<Point><coordinates>7,8</coordinates></Point>"
                   "<LineString><coordinates>1,2 3,4</coordinates></LineString></MultiGeometry></Placemark>"
                   "</kml>",
                   features),
        kNoErr);
    ASSERT_EQ(features.size(), 2u);
    ASSERT_NE(features.Track(0), nullptr);
    EXPECT_EQ(features.Track(0)->GetSegments().size(), 2u);
    ASSERT_NE(features.Waypoint(1), nullptr);
    ExpectAt(features.Waypoint(1)->GetCoordinate(), 8.0, 7.0, 0.0);
}

// Placemarks of which none can be read are reported, not imported as an
// empty success; a document without placemarks stays a success.
TEST(CEncoderKML, PlacemarksWithNothingReadableReportSo)
{
    struct Case
    {
        const char* text;
        NStatus status;
        size_t features;
    };
    // The third case has a time but no position, which leaves nothing to import. In the last case
    // one readable placemark out of two is enough for success, and the polygon is left out.
    const Case cases[] = {
        {"<kml><Placemark><Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 1,0 1,1 0,0</coordinates>"
         "</LinearRing></outerBoundaryIs></Polygon></Placemark><Placemark><Model/></Placemark></kml>",
         kNErrNotSupported, 0},
        {"<kml><Placemark><Point><coordinates>x</coordinates></Point></Placemark></kml>", kNErrNotSupported,
         0},
        {"<kml><Placemark><gx:Track><when>2024-01-01T00:00:00Z</when></gx:Track></Placemark></kml>",
         kNErrNotSupported, 0},
        {"<kml><Document><name>Empty</name></Document></kml>", kNoErr, 0},
        {"<kml><Placemark><Polygon/></Placemark><Placemark><Point><coordinates>1,2</coordinates></Point>"
         "</Placemark></kml>",
         kNoErr, 1},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Features features;
        EXPECT_EQ(DecodeText(c.text, features), c.status) << c.text;
        EXPECT_EQ(features.size(), c.features) << c.text;
        // The log line must appear exactly when the status is an error, and once per document
        // however many placemarks failed.
        EXPECT_EQ(log.Find("KML import: none of").size(), c.status != kNoErr ? 1u : 0u) << c.text;
    }
}

// Impossible positions (beyond ±90 latitude or ±180 longitude, or not
// finite) are refused one by one with a log line; the rest of the
// placemark stays.
TEST(CEncoderKML, RefusesImpossibleCoordinates)
{
    LogCapture log;
    Features features;
    ASSERT_EQ(
        DecodeText("<kml xmlns:gx=\"http://www.google.com/kml/ext/2.2\">"
                   "<Placemark><name>North</name><Point><coordinates>10,95</coordinates></Point></Placemark>"
                   "<Placemark><name>Line</name><LineString><coordinates>1,2 181,3 4,-90 nan,1 -180,5"
                   "</coordinates></LineString></Placemark>"
                   "<Placemark><name>Track</name><gx:Track><when>2024-01-01T00:00:00Z</when>"
                   "<when>2024-01-01T00:00:01Z</when><when>2024-01-01T00:00:02Z</when>"
                   "<gx:coord>1 91 0</gx:coord><gx:coord>1 2 0</gx:coord><gx:coord>inf 2 0</gx:coord>"
                   "</gx:Track></Placemark></kml>",
                   features),
        kNoErr);
    ASSERT_EQ(features.size(), 2u);
    EXPECT_EQ(Text(features[0]->GetName()), "Line");
    ExpectSamples(features.Track(0),
                  {{{2.0, 1.0, 0.0, nullptr}, {-90.0, 4.0, 0.0, nullptr}, {5.0, -180.0, 0.0, nullptr}}});
    // The first position is refused together with its time. The second keeps its own time, one
    // second past the hour, and does not inherit the time of the one before it.
    ExpectSamples(features.Track(1), {{{2.0, 1.0, 0.0, "2024-01-01T00:00:01Z"}}});
    // The item number is the place of the placemark in the document, counting those that give no
    // feature. Each refused position logs a line of its own, hence two for the line and two for
    // the track.
    EXPECT_EQ(log.Find("KML import: item 1 refused").size(), 1u);
    EXPECT_EQ(log.Find("KML import: item 2 refused").size(), 2u);
    EXPECT_EQ(log.Find("KML import: item 3 refused").size(), 2u);
}

// Elements whose prefix is bound to a KML namespace read like unprefixed
// ones, at every level; a prefix bound elsewhere is not KML.
TEST(CEncoderKML, ReadsPrefixedKMLElements)
{
    // Three placemarks count. The one under the prefix o is bound to a foreign namespace and is
    // skipped, Stop is accepted through its schema, and Mixed combines a default namespace with a
    // prefix bound to the same one.
    const char* text =
        "<?xml version=\"1.0\"?>\n"
        "<kml:kml xmlns:kml=\"http://www.opengis.net/kml/2.2\" xmlns:o=\"urn:other\">"
        "<kml:Document><kml:Schema name=\"Stop\" parent=\"Placemark\"/><kml:Folder>"
        "<kml:Placemark><kml:name>Prefixed</kml:name><kml:description>d</kml:description>"
        "<kml:Point><kml:coordinates>1,2,3</kml:coordinates></kml:Point></kml:Placemark>"
        "<o:Placemark><o:name>Other</o:name><o:Point><o:coordinates>5,6</o:coordinates></o:Point></o:Placemark>"
        "<kml:Stop><kml:name>Stop</kml:name><kml:MultiGeometry>"
        "<kml:LineString><kml:coordinates>1,1 2,2</kml:coordinates></kml:LineString></kml:MultiGeometry>"
        "</kml:Stop>"
        "<Placemark xmlns=\"http://earth.google.com/kml/2.1\" xmlns:k=\"http://earth.google.com/kml/2.1\">"
        "<k:name>Mixed</k:name><Point><k:coordinates>7,8</k:coordinates></Point></Placemark>"
        "</kml:Folder></kml:Document></kml:kml>";
    CEncoderKML encoder;
    Features features;
    NData data = MakeData(text);
    ASSERT_TRUE(encoder.CanDecode(data));
    ASSERT_EQ(encoder.Decode(data, features.features), kNoErr);
    ASSERT_EQ(features.size(), 3u);
    EXPECT_EQ(Text(features[0]->GetName()), "Prefixed");
    EXPECT_EQ(Text(features[0]->GetDescription()), "d");
    ASSERT_NE(features.Waypoint(0), nullptr);
    ExpectAt(features.Waypoint(0)->GetCoordinate(), 2.0, 1.0, 3.0);
    EXPECT_EQ(Text(features[1]->GetName()), "Stop");
    ASSERT_NE(features.Track(1), nullptr);
    EXPECT_EQ(Text(features[2]->GetName()), "Mixed");
    ASSERT_NE(features.Waypoint(2), nullptr);

    // A root of another namespace's prefix is not a KML document.
    NData other = MakeData("<o:kml xmlns:o=\"urn:other\"><o:Placemark/></o:kml>");
    EXPECT_FALSE(encoder.CanDecode(other));
    Features none;
    EXPECT_EQ(encoder.Decode(other, none.features), kNErrMalformed);
}

// gpsbabel reads the same tracks from the same file: every timed point it
// reports is in our track of that name, at the same position and time. And
// the gx:Track that gpsbabel writes reads back with its times.
TEST(CEncoderKML, TracksMatchGpsbabel)
{
    RequireGpsbabel();
    ProgramRun run =
        RunProgram({"gpsbabel", "-i", "kml", "-f", kFixtures + "tracks.kml", "-o", "gpx", "-F", "-"});
    ASSERT_TRUE(run.Succeeded()) << run.error;
    const std::string& gpx = run.output;
    CEncoderGPX gpxReader;
    Features peer;
    ASSERT_EQ(gpxReader.Decode(MakeData(gpx), peer.features), kNoErr);

    Features ours;
    DecodeFixture("tracks.kml", ours);
    // Holds pointers into the features of ours, which must outlive the map. All segments of a
    // track are searched as one list, as the split into segments does not matter for this
    // comparison.
    std::map<std::string, std::vector<CTrackSample*>> byName;
    for (size_t n = 0; n < ours.size(); n++)
        if (ours.Track(n) != nullptr)
            byName[Text(ours[n]->GetName())] = ours.Track(n)->GetSamples();

    size_t timed = 0;
    for (size_t n = 0; n < peer.size(); n++)
    {
        if (peer.Track(n) == nullptr)
            continue;
        // A name that we did not read gives an empty list here, so each timed point of that track
        // then fails as not found.
        const std::vector<CTrackSample*>& mine = byName[Text(peer[n]->GetName())];
        for (const CTrackSample* sample : peer.Track(n)->GetSamples())
        {
            if (sample->GetTime().GetTimeInterval() == 0.0)
                continue; // gpsbabel's untimed copy of a line string
            timed++;
            bool found = false;
            // Times have to be equal and positions may differ by less than 1e-9 degrees, which
            // leaves room for rounding on the way through GPX text.
            for (const CTrackSample* candidate : mine)
                found =
                    found || (candidate->GetTime().GetTimeInterval() == sample->GetTime().GetTimeInterval() &&
                              std::fabs(candidate->GetCoordinate().GetLatitude() -
                                        sample->GetCoordinate().GetLatitude()) < 1e-9 &&
                              std::fabs(candidate->GetCoordinate().GetLongitude() -
                                        sample->GetCoordinate().GetLongitude()) < 1e-9);
            EXPECT_TRUE(found) << Text(peer[n]->GetName()) << " at "
                               << Text(CEncoderGPX::FormatTime(sample->GetTime()));
        }
    }
    // The fixture has 3, 3, 2 and 2 timed samples in its four tracks, ten in all. Without this
    // count a gpsbabel run that reported no times would pass, since nothing would have been
    // compared.
    EXPECT_EQ(timed, 10u);

    TempFolder folder;
    folder.Write("timed.gpx",
                 "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"t\" "
                 "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Ride</name><trkseg>"
                 "<trkpt lat=\"50.1\" lon=\"0.1\"><ele>10</ele><time>2024-05-01T10:00:00Z</time></trkpt>"
                 "<trkpt lat=\"50.2\" lon=\"0.2\"><ele>11</ele><time>2024-05-01T10:00:05Z</time></trkpt>"
                 "</trkseg></trk></gpx>");
    ProgramRun written = RunProgram(
        {"gpsbabel", "-i", "gpx", "-f", folder / "timed.gpx", "-o", "kml,points=0,track=1", "-F", "-"});
    ASSERT_TRUE(written.Succeeded()) << written.error;
    const std::string& kml = written.output;
    // Confirms that gpsbabel chose the timed element with these options; otherwise the test would
    // be reading some other form of the track.
    ASSERT_NE(kml.find("<gx:Track>"), std::string::npos) << kml;
    Features back;
    ASSERT_EQ(CEncoderKML().Decode(MakeData(kml), back.features), kNoErr);
    // The loop checks what it finds and passes if it finds nothing, so this flag makes sure that a
    // track named Ride was really compared.
    bool read = false;
    for (size_t n = 0; n < back.size(); n++)
        if (Text(back[n]->GetName()) == "Ride" && back.Track(n) != nullptr)
        {
            ExpectSamples(back.Track(n), {{{50.1, 0.1, 10.0, "2024-05-01T10:00:00Z"},
                                           {50.2, 0.2, 11.0, "2024-05-01T10:00:05Z"}}});
            read = true;
        }
    EXPECT_TRUE(read) << kml;
}
