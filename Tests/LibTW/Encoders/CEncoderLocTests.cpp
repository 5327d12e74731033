/*
 * Checks the LOC encoder in both directions: objects are encoded to text that is compared with an
 * exact document, and that text or hand-written XML is decoded back into features. The Encode and
 * Decode helpers each create their own encoder, so no state passes from one call to the next and a
 * round trip rests on the text alone. Two tests set the encoder against gpsbabel, one by reading a
 * fixture and one by letting the program read an encoded file. The other cases cover markup inside
 * texts, documents that must be refused and coordinates outside the valid range.
 */
#include "CEncoderLoc.h"

#include "CFeatureRoute.h"
#include "LogCapture.h"
#include "SimpleFormatPeer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

using namespace SimpleFormatPeer;

namespace
{
// Consumes the objects: they go to DeleteObjects right after encoding, so callers can create them
// inside the argument list and must not touch them afterwards. The text comes back whatever the
// status is; pass a pointer to check the status.
std::string Encode(std::vector<CLibraryObject*> objects, NStatus* status = nullptr)
{
    CEncoderLoc encoder;
    NData output;
    const NStatus result = encoder.Encode(output, objects);
    if (status != nullptr)
        *status = result;
    DeleteObjects(objects);
    return ToString(output);
}

// Fills both fields of out, because a refused document is judged by its status and by the features
// it left behind.
void Decode(const std::string& text, Decoded& out)
{
    CEncoderLoc encoder;
    out.status = encoder.Decode(MakeData(text), out.features);
}

const char kHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<loc version=\"1.0\" creator=\"Tarnwick\">\n";
} // namespace

TEST(CEncoderLoc, WritesGeocacheDocument)
{
    // Starts away from 0 so that the check below can only pass on the encoder's own result.
    NStatus status = -1;
    const std::string text =
        Encode({MakeWaypoint("GC12AB", 47.1, 8.2, "Old mill"), new CFeatureRoute()}, &status);
    EXPECT_EQ(status, 0);
    // The route adds neither an element nor an error. The name becomes the id attribute, the
    // description the CDATA text, and coordinates carry eight decimals, so 47.1 is written as
    // 47.10000000.
    EXPECT_EQ(text, std::string(kHeader) + "<waypoint>\n"
                                           "    <name id=\"GC12AB\"><![CDATA[Old mill]]></name>\n"
                                           "    <coord lat=\"47.10000000\" lon=\"8.20000000\"/>\n"
                                           "    <type>Geocache</type>\n"
                                           "</waypoint>\n"
                                           "</loc>\n");

    Decoded decoded;
    Decode(text, decoded);
    ASSERT_EQ(decoded.status, 0);
    ASSERT_EQ(decoded.features.size(), 1u);
    EXPECT_EQ(decoded.At(0)->GetName(), NString("GC12AB"));
    EXPECT_EQ(decoded.At(0)->GetDescription(), NString("Old mill"));
    EXPECT_TRUE(decoded.At(0)->GetUrl().IsEmpty());
    EXPECT_EQ(decoded.At(0)->GetType(), 58);
    EXPECT_EQ(decoded.At(0)->GetCoordinate(), CCoordinate(47.1, 8.2));
}

TEST(CEncoderLoc, EmptyDescriptionAndLinkAreLeftOut)
{
    // Without a description the name element has no CDATA section at all. The ampersand in the
    // link has to be escaped, or the result would not be well-formed XML.
    EXPECT_EQ(
        Encode({MakeWaypoint("A", 1, 2, "", "http://a.example/?x=1&y=2")}),
        std::string(kHeader) +
            "<waypoint>\n    <name id=\"A\"></name>\n    <coord lat=\"1.00000000\" lon=\"2.00000000\"/>\n"
            "    <type>Geocache</type>\n    "
            "<link>http://a.example/?x=1&amp;y=2</link>\n</waypoint>\n</loc>\n");
    // A waypoint's own text that looks like an empty section stays.
    const std::string text = Encode({MakeWaypoint("<![CDATA[]]>", 1, 2, "    <link></link>\n")});
    Decoded decoded;
    Decode(text, decoded);
    ASSERT_EQ(decoded.features.size(), 1u);
    EXPECT_EQ(decoded.At(0)->GetName(), NString("<![CDATA[]]>"));
    EXPECT_EQ(decoded.At(0)->GetDescription(), NString("    <link></link>\n"));
}

// Texts from outside files can neither break the document nor add elements.
TEST(CEncoderLoc, MarkupInTextsRoundTrips)
{
    // Unescaped, the quote would close the id attribute and the rest would open a second waypoint;
    // the feature count of 1 below shows that it stays text. In the description, the ]]> would end
    // the CDATA section early.
    const char* name = "x\"/><waypoint><name id=\"evil";
    const char* description = "a]]><evil/>&<![CDATA[b";
    const char* url = "http://a.example/?q=\"<&>";
    const std::string text = Encode({MakeWaypoint(name, 51.123456789, -0.5, description, url)});
    Decoded decoded;
    Decode(text, decoded);
    ASSERT_EQ(decoded.status, 0);
    ASSERT_EQ(decoded.features.size(), 1u) << text;
    EXPECT_EQ(decoded.At(0)->GetName(), NString(name));
    EXPECT_EQ(decoded.At(0)->GetDescription(), NString(description));
    EXPECT_EQ(decoded.At(0)->GetUrl(), NString(url));
    // Eight decimals are written, so 51.123456789 comes back rounded as 51.12345679.
    EXPECT_EQ(decoded.At(0)->GetCoordinate().GetLatitude(), 51.12345679);
}

TEST(CEncoderLoc, NoWaypointsGiveTheBareDocument)
{
    NStatus status = -1;
    EXPECT_EQ(Encode({}, &status), std::string(kHeader) + "</loc>\n");
    EXPECT_EQ(status, 0);
}

TEST(CEncoderLoc, ReadsWaypointElementsOnly)
{
    // Only waypoint elements directly under the root count: the note and the waypoint inside
    // waypoints are passed over, which leaves two of the three. A missing name gives an empty one,
    // and a missing coord gives 0, 0 instead of a refusal.
    Decoded decoded;
    Decode("<?xml version=\"1.0\"?>\n<loc version=\"1.0\"><note>skip</note>\n"
           "<waypoint><coord lat=\"-33.5\" lon=\"151.25\"/></waypoint>\n"
           "<waypoints><waypoint><name id=\"nested\"/></waypoint></waypoints>\n"
           "<waypoint><name id=\"bare\"/></waypoint></loc>",
           decoded);
    ASSERT_EQ(decoded.status, 0);
    ASSERT_EQ(decoded.features.size(), 2u);
    EXPECT_TRUE(decoded.At(0)->GetName().IsEmpty());
    EXPECT_EQ(decoded.At(0)->GetCoordinate(), CCoordinate(-33.5, 151.25));
    EXPECT_EQ(decoded.At(1)->GetName(), NString("bare"));
    EXPECT_EQ(decoded.At(1)->GetCoordinate(), CCoordinate(0, 0));
}

TEST(CEncoderLoc, RefusesOtherDocuments)
{
    CEncoderLoc encoder;
    // A different root, an unclosed element, plain text and empty input, in that order.
    for (const char* text : {"<gpx><wpt/></gpx>", "<loc><waypoint>", "not xml", ""})
    {
        EXPECT_FALSE(encoder.CanDecode(MakeData(text))) << text;
        Decoded decoded;
        Decode(text, decoded);
        EXPECT_NE(decoded.status, 0) << text;
        EXPECT_TRUE(decoded.features.empty()) << text;
    }
    // An empty loc root is enough for the probe; it asks for no waypoints.
    EXPECT_TRUE(encoder.CanDecode(MakeData("<loc/>")));
    EXPECT_TRUE(encoder.CanEncode(NUTI("public.loc")));
    EXPECT_FALSE(encoder.CanEncode(NUTI("public.csv")));
}

TEST(CEncoderLoc, ReadsGpsbabelFile)
{
    const std::string text = Fixture("LOC/Gpsbabel.loc");
    CEncoderLoc encoder;
    ASSERT_TRUE(encoder.CanDecode(MakeData(text)));
    Decoded decoded;
    Decode(text, decoded);
    ASSERT_EQ(decoded.features.size(), 2u);
    EXPECT_EQ(decoded.At(0)->GetName(), NString("Home \"A\""));
    EXPECT_EQ(decoded.At(0)->GetDescription(), NString("Cafe, & bar"));
    EXPECT_EQ(decoded.At(0)->GetCoordinate(), CCoordinate(51.123456, -0.123456));
    EXPECT_EQ(decoded.At(1)->GetName(), NString("GC12AB"));
    EXPECT_EQ(decoded.At(1)->GetUrl(), NString("http://x.example/?a=1&b=2"));
}

TEST(CEncoderLoc, GpsbabelReadsOurFile)
{
    TempFolder folder;
    folder.Write("ours.loc", Encode({MakeWaypoint("GC12AB", 47.12345678, 8.2, "Old \"mill\" & <pond>",
                                                  "http://x.example/?a=1&b=2"),
                                     MakeWaypoint("GC9Z", -33.5, 151.25, "Quay]]>side")}));
    // Runs gpsbabel with its geo reader on the file and has it print GPX to standard output, from
    // which the wpt elements are taken.
    const std::vector<PeerPoint> points =
        ReadPeerPoints(RunGpsbabel({"-i", "geo", "-f", folder / "ours.loc", "-o", "gpx", "-F", "-"}), "wpt");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].name, "GC12AB");
    EXPECT_EQ(points[0].description, "Old \"mill\" & <pond>");
    EXPECT_NEAR(points[0].latitude, 47.12345678, 1e-8);
    EXPECT_NEAR(points[0].longitude, 8.2, 1e-8);
    EXPECT_EQ(points[1].name, "GC9Z");
    // Reads back whole only if the encoder splits the section at ]]> in a way that another parser
    // joins again.
    EXPECT_EQ(points[1].description, "Quay]]>side");
}

// Waypoints at impossible positions (or numbers that are not finite) are
// refused one by one with a log line; the others are read.
TEST(CEncoderLoc, RefusesImpossibleCoordinates)
{
    // Must exist before Decode runs, or the refusals would be logged unseen.
    LogCapture log;
    Decoded decoded;
    std::string text = kHeader;
    // Items count from 1 in document order, the refused ones included: 1 and 6 are valid and 2 to
    // 5 are not. The last shows that the limits themselves, -90 and 180, are allowed, and 1e999 is
    // too large for a double.
    for (const char* coord :
         {"lat=\"51.5\" lon=\"-0.1\"", "lat=\"91\" lon=\"0\"", "lat=\"0\" lon=\"-180.01\"",
          "lat=\"inf\" lon=\"0\"", "lat=\"1\" lon=\"1e999\"", "lat=\"-90\" lon=\"180\""})
        text +=
            std::string("<waypoint><name id=\"W\"><![CDATA[w]]></name><coord ") + coord + "/></waypoint>\n";
    Decode(text + "</loc>\n", decoded);
    ASSERT_EQ(decoded.status, 0);
    ASSERT_EQ(decoded.features.size(), 2u);
    EXPECT_EQ(decoded.At(0)->GetCoordinate(), CCoordinate(51.5, -0.1));
    EXPECT_EQ(decoded.At(1)->GetCoordinate(), CCoordinate(-90.0, 180.0));
    for (int item = 2; item <= 5; item++)
        EXPECT_EQ(log.Find("LOC import: item " + std::to_string(item) + " refused").size(), 1u) << item;
}
