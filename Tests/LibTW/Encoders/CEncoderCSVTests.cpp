/*
 * Checks the CSV encoder in both directions: features are turned into text that is compared
 * character by character, and text is turned back into waypoints whose fields and status are
 * compared. By default a row is longitude, latitude, name, description; an attribute swaps the
 * first two, and a header row that names its columns overrides both orders. EncodeObjects and
 * DecodeText wrap the two directions, and a test that uses both passes one encoder to them so that
 * its options apply each way. The gpsbabel tests run that program, so it has to be installed.
 */
#include "CEncoderCSV.h"

#include "CFeatureRoute.h"
#include "LogCapture.h"
#include "SimpleFormatPeer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

using namespace SimpleFormatPeer;

namespace
{
// Fills out in place and does not clear it, so the tests pass a fresh Decoded for each text.
void DecodeText(CEncoderCSV& encoder, const std::string& text, Decoded& out)
{
    out.status = encoder.Decode(MakeData(text), out.features);
}

// Takes over the objects: they are deleted before it returns, so callers build them inside the
// call and keep no pointers. When encoding fails, the text is whatever the encoder put into an
// output that started empty.
std::string EncodeObjects(CEncoderCSV& encoder, std::vector<CLibraryObject*> objects,
                          NStatus* status = nullptr)
{
    NData output;
    NStatus result = encoder.Encode(output, objects);
    if (status != nullptr)
        *status = result;
    // Has to come after Encode, which reads the objects; the text returned below is held by output
    // and not by them.
    DeleteObjects(objects);
    return ToString(output);
}
} // namespace

TEST(CEncoderCSV, WritesQuotedLineAndReadsItBack)
{
    CEncoderCSV encoder;
    const std::string text = EncodeObjects(encoder, {MakeWaypoint("Home", 51.5, -0.1)});
    // Longitude comes first, with eight decimals, so -0.1 leads although MakeWaypoint takes the
    // latitude first. An empty description still gets its quoted column.
    EXPECT_EQ(text, "-0.10000000,51.50000000,\"Home\",\"\"\n");

    Decoded decoded;
    DecodeText(encoder, text, decoded);
    ASSERT_EQ(decoded.status, 0);
    ASSERT_EQ(decoded.features.size(), 1u);
    EXPECT_EQ(decoded.At(0)->GetName(), NString("Home"));
    EXPECT_TRUE(decoded.At(0)->GetDescription().IsEmpty());
    EXPECT_EQ(decoded.At(0)->GetCoordinate(), CCoordinate(51.5, -0.1));
    // The four columns hold neither a type nor a style, so these two are the values the decoder
    // gives to a waypoint it reads.
    EXPECT_EQ(decoded.At(0)->GetType(), 0);
    EXPECT_EQ(decoded.At(0)->GetStyle(), kWaypointLabelSymbolName);
}

// Quotes, commas and line breaks inside texts, an empty name before a
// description, and full double precision survive a round trip.
TEST(CEncoderCSV, RoundTripKeepsAwkwardTexts)
{
    CEncoderCSV encoder;
    const std::string text = EncodeObjects(
        encoder, {MakeWaypoint("Say \"hi\", then", 51.12345678, -0.12345678, "line one\nline two"),
                  MakeWaypoint("", 47.0, 8.0, "Cafe")});
    // A quote inside a text is doubled, and the line feed stays as it is between the quotes, so
    // the first record covers two lines of text. A reader that cut at line feeds before looking at
    // quotes would break it.
    EXPECT_EQ(text, "-0.12345678,51.12345678,\"Say \"\"hi\"\", then\",\"line one\nline two\"\n"
                    "8.00000000,47.00000000,\"\",\"Cafe\"\n");

    Decoded decoded;
    DecodeText(encoder, text, decoded);
    ASSERT_EQ(decoded.features.size(), 2u);
    EXPECT_EQ(decoded.At(0)->GetName(), NString("Say \"hi\", then"));
    EXPECT_EQ(decoded.At(0)->GetDescription(), NString("line one\nline two"));
    // Compared as exact doubles: eight decimals are enough for 51.12345678 to parse back to the
    // very same value.
    EXPECT_EQ(decoded.At(0)->GetCoordinate().GetLatitude(), 51.12345678);
    EXPECT_EQ(decoded.At(0)->GetCoordinate().GetLongitude(), -0.12345678);
    EXPECT_TRUE(decoded.At(1)->GetName().IsEmpty());
    EXPECT_EQ(decoded.At(1)->GetDescription(), NString("Cafe"));
}

TEST(CEncoderCSV, SplitsRowsAndFields)
{
    struct Case
    {
        const char* text;
        std::vector<CEncoderCSV::Row> rows;
    };
    // Rows may end in CR LF, LF or CR, and the last one needs no line end. Blank lines give no
    // row, while an empty field between commas is kept, so "1.0,2.0,,Cafe" has four fields. A
    // leading UTF-8 byte order mark is dropped; its literal is split because a hex escape takes in
    // the hex digits after it, so "\xBF1" would be one escape. Empty text is valid and has no
    // rows.
    const Case cases[] = {
        {"1.0,2.0,,Cafe", {{"1.0", "2.0", "", "Cafe"}}},
        {"1,2,\"a,b\"\n", {{"1", "2", "a,b"}}},
        {"1,2,a\r\n3,4,b\r\n", {{"1", "2", "a"}, {"3", "4", "b"}}},
        {"1,2,a\n3,4,b\n", {{"1", "2", "a"}, {"3", "4", "b"}}},
        {"1,2,a\r3,4,b", {{"1", "2", "a"}, {"3", "4", "b"}}},
        {"\n\n1,2\n\n\n3,4", {{"1", "2"}, {"3", "4"}}},
        {"1,2,\"x\r\ny\"", {{"1", "2", "x\r\ny"}}},
        {"1,2,\"say \"\"hi\"\"\",\"\"", {{"1", "2", "say \"hi\"", ""}}},
        {"\xEF\xBB\xBF"
         "1,2",
         {{"1", "2"}}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        std::vector<CEncoderCSV::Row> rows;
        // strlen leaves the closing zero out, so the splitter works by length. It reports success
        // even for the empty text.
        EXPECT_TRUE(CEncoderCSV::SplitRows(reinterpret_cast<const uint8_t*>(c.text), strlen(c.text), rows))
            << c.text;
        EXPECT_EQ(rows, c.rows) << c.text;
    }
}

// The header, comments and web addresses are skipped; the rest of a file as
// spreadsheets write it (CR LF, quoted commas and line breaks) reads.
TEST(CEncoderCSV, ReadsFileWithHeaderAndComments)
{
    const std::string text = Fixture("CSV/Quirks.csv");
    CEncoderCSV encoder;
    // A header line or comments before the first waypoint do not hide the file
    // from the probe; text with no waypoint in its first rows is refused.
    EXPECT_TRUE(encoder.CanDecode(MakeData(text)));
    // Cutting the text at the first "-0.123" puts a waypoint on the first row, so the probe is
    // tried both with and without the lines above it.
    EXPECT_TRUE(encoder.CanDecode(MakeData(text.substr(text.find("-0.123")))));
    // The waypoint stands on the sixth line, behind a header and four comments, which is further
    // than the probe looks.
    EXPECT_FALSE(
        encoder.CanDecode(MakeData("lon,lat,name\n# one\n# two\n# three\n# four\n-0.1,51.5,Late\n")));

    Decoded decoded;
    DecodeText(encoder, text, decoded);
    ASSERT_EQ(decoded.status, 0);
    ASSERT_EQ(decoded.features.size(), 3u);
    EXPECT_EQ(decoded.At(0)->GetName(), NString("Bar, Grill"));
    EXPECT_EQ(decoded.At(0)->GetDescription(), NString("Says \"hi\"\r\nand more"));
    EXPECT_EQ(decoded.At(0)->GetCoordinate(), CCoordinate(51.12345678, -0.12345678));
    EXPECT_EQ(decoded.At(1)->GetName(), NString("Plain"));
    EXPECT_EQ(decoded.At(1)->GetCoordinate(), CCoordinate(47.25, 8.5));
    // An empty name keeps its column: Cafe is the description.
    EXPECT_TRUE(decoded.At(2)->GetName().IsEmpty());
    EXPECT_EQ(decoded.At(2)->GetDescription(), NString("Cafe"));
}

TEST(CEncoderCSV, RowsThatAreNoWaypoints)
{
    CEncoderCSV encoder;
    // Covers a header alone, both comment signs, a web address, a row with one field, and numbers
    // that do not parse to their end: in "1,2e" the digit is followed by a character that makes no
    // number.
    for (const char* text : {"lon,lat,name", "# 1,2", "; 1,2", "http://1,2", "1", "x,2", "1,y", "1,2e", ""})
    {
        Decoded decoded;
        DecodeText(encoder, text, decoded);
        EXPECT_TRUE(decoded.features.empty()) << text;
        // Rows without a waypoint are no error: decoding ends with 0 and no features. The empty
        // text, recognised by its first character being zero, gives -10.
        EXPECT_EQ(decoded.status, text[0] == 0 ? -10 : 0) << text;
        // The probe is stricter than decoding: it also refuses the texts that decode with status 0
        // but hold no waypoint.
        EXPECT_FALSE(encoder.CanDecode(MakeData(text))) << text;
    }
}

// A quote that is never closed would swallow the rest of the file into one
// field: the text is malformed and nothing is read.
TEST(CEncoderCSV, UnclosedQuoteIsMalformed)
{
    CEncoderCSV encoder;
    // The quote before b opens a field that runs to the end of the text. The sound first row,
    // 1,2,a, is not handed out either.
    const std::string text = "1,2,a\n3,4,\"b\n5,6,c\n";
    EXPECT_FALSE(encoder.CanDecode(MakeData(text)));
    Decoded decoded;
    DecodeText(encoder, text, decoded);
    EXPECT_EQ(decoded.status, -10);
    EXPECT_TRUE(decoded.features.empty());
}

TEST(CEncoderCSV, LatitudeFirstOptionAppliesBothWays)
{
    CEncoderCSV encoder;
    // Set once, before both directions. If decoding did not follow the option, the 51.5 in the
    // first column would come back as a longitude.
    encoder.SetAttributes(kEncoderCSVLatitudeFirst);
    const std::string text = EncodeObjects(encoder, {MakeWaypoint("A", 51.5, -0.1)});
    EXPECT_EQ(text, "51.50000000,-0.10000000,\"A\",\"\"\n");
    Decoded decoded;
    DecodeText(encoder, text, decoded);
    ASSERT_EQ(decoded.features.size(), 1u);
    EXPECT_EQ(decoded.At(0)->GetCoordinate(), CCoordinate(51.5, -0.1));
}

TEST(CEncoderCSV, WritesWaypointsOnlyAndFailsWithoutThem)
{
    CEncoderCSV encoder;
    NStatus status = 0;
    // A route has no row of its own, so a list with nothing else gives -11 and no text. Beside a
    // waypoint it is passed over and the status is 0.
    EXPECT_EQ(EncodeObjects(encoder, {new CFeatureRoute()}, &status), "");
    EXPECT_EQ(status, -11);
    EXPECT_EQ(EncodeObjects(encoder, {new CFeatureRoute(), MakeWaypoint("W", 1, 2)}, &status),
              "2.00000000,1.00000000,\"W\",\"\"\n");
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(encoder.CanEncode(NUTI("public.csv")));
    EXPECT_FALSE(encoder.CanEncode(NUTI("public.gpx")));
}

TEST(CEncoderCSV, ProgressFunctionStopsBothWays)
{
    CEncoderCSV encoder;
    // With an interval of zero, updates are not held back by time, so even two rows are enough to
    // reach the function below.
    encoder.SetProgressInterval(0.0);
    // A result other than 0 stops the work and becomes the status of Encode or Decode. Start and
    // end states get 0 here, so the stop comes from an update.
    encoder.SetProgressFunction([](NProgressState state, float)
                                { return state == kNProgressUpdate ? 5 : 0; });
    // Filled beforehand to show that a stopped Encode leaves the caller's data as it was.
    NData output(3, "old");
    std::vector<CLibraryObject*> objects = {MakeWaypoint("A", 1, 2), MakeWaypoint("B", 3, 4)};
    EXPECT_EQ(encoder.Encode(output, objects), 5);
    EXPECT_EQ(ToString(output), "old");
    DeleteObjects(objects);

    Decoded decoded;
    DecodeText(encoder, "1,2,A\n3,4,B\n", decoded);
    // A stopped Decode hands out no features, not even rows it had already passed.
    EXPECT_EQ(decoded.status, 5);
    EXPECT_TRUE(decoded.features.empty());
}

TEST(CEncoderCSV, NumbersIgnoreCommaDecimalLocale)
{
    CommaDecimalLocale locale;
    // Without a comma locale in force the test would pass without proving anything, so its absence
    // is a failure.
    ASSERT_TRUE(locale.IsActive());
    CEncoderCSV encoder;
    const std::string text = EncodeObjects(encoder, {MakeWaypoint("A", 51.123456, -0.5)});
    // Formatted by the locale, the latitude would become 51,123456 and its comma would split it
    // into two fields.
    EXPECT_EQ(text, "-0.50000000,51.12345600,\"A\",\"\"\n");
    Decoded decoded;
    DecodeText(encoder, text, decoded);
    ASSERT_EQ(decoded.features.size(), 1u);
    EXPECT_EQ(decoded.At(0)->GetCoordinate().GetLatitude(), 51.123456);
}

// gpsbabel's universal CSV reader takes the field structure from a first
// line, which names our fixed columns; the rows are ours unchanged.
TEST(CEncoderCSV, GpsbabelReadsOurFile)
{
    CEncoderCSV encoder;
    const std::string text =
        EncodeObjects(encoder, {MakeWaypoint("Say \"hi\", then", 51.12345678, -0.12345678, "Bar & grill"),
                                MakeWaypoint("Zürich", 47.37, 8.54, "Quai, \"Nord\"")});
    TempFolder folder;
    folder.Write("ours.csv", "Longitude,Latitude,Name,Description\n" + text);
    const std::vector<PeerPoint> points = ReadPeerPoints(
        RunGpsbabel({"-i", "unicsv", "-f", folder / "ours.csv", "-o", "gpx", "-F", "-"}), "wpt");
    ASSERT_EQ(points.size(), 2u);
    // The tolerance is one unit of the eighth decimal, the last one written.
    EXPECT_NEAR(points[0].latitude, 51.12345678, 1e-8);
    EXPECT_NEAR(points[0].longitude, -0.12345678, 1e-8);
    EXPECT_EQ(points[0].name, "Say \"hi\", then");
    EXPECT_EQ(points[0].description, "Bar & grill");
    EXPECT_EQ(points[1].name, "Zürich");
    EXPECT_EQ(points[1].description, "Quai, \"Nord\"");
}

// gpsbabel writes our column layout through an xcsv style; we read it.
TEST(CEncoderCSV, ReadsGpsbabelFile)
{
    TempFolder folder;
    folder.Write(
        "in.gpx",
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" "
        "xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
        "<wpt lat=\"51.12345678\" lon=\"-0.12345678\"><name>Home</name><desc>Front door</desc></wpt>\n"
        "<wpt lat=\"-33.5\" lon=\"151.25\"><name>Quay</name><desc>Ferry</desc></wpt>\n</gpx>\n");
    // The style file sets the columns gpsbabel writes, so it has to agree with the encoder's
    // default order.
    const std::string style = FixturePath("CSV/Tarnwick.style");
    const std::string text =
        RunGpsbabel({"-i", "gpx", "-f", folder / "in.gpx", "-o", "xcsv,style=" + style, "-F", "-"});

    CEncoderCSV encoder;
    ASSERT_TRUE(encoder.CanDecode(MakeData(text))) << text;
    Decoded decoded;
    DecodeText(encoder, text, decoded);
    ASSERT_EQ(decoded.features.size(), 2u);
    EXPECT_EQ(decoded.At(0)->GetName(), NString("Home"));
    EXPECT_EQ(decoded.At(0)->GetDescription(), NString("Front door"));
    EXPECT_EQ(decoded.At(0)->GetCoordinate(), CCoordinate(51.12345678, -0.12345678));
    EXPECT_EQ(decoded.At(1)->GetName(), NString("Quay"));
    // 151.25 cannot be a latitude, so swapped columns would show up here as a refused row.
    EXPECT_EQ(decoded.At(1)->GetCoordinate(), CCoordinate(-33.5, 151.25));
}

// A first row that names latitude and longitude columns is a header: the
// rows are read by its names, whatever the order and the option say.
TEST(CEncoderCSV, ReadsColumnsByHeaderNames)
{
    struct Case
    {
        const char* text;
        double latitude, longitude;
        const char* name;
        const char* description;
    };
    // Header names match without regard to case or surrounding spaces, and lng, long, title, desc
    // and notes are accepted too. Columns with other names, such as No and Altitude, are passed
    // over, and a text without a column comes back empty.
    const Case cases[] = {
        {"No,Latitude,Longitude,Name,Altitude,Description\n1,51.5,-0.25,\"Pub\",12.5,\"Real ale\"\n", 51.5,
         -0.25, "Pub", "Real ale"},
        {"name , LON,lat\nQuay,151.25,-33.5\n", -33.5, 151.25, "Quay", ""},
        {"desc,lng,title,latitude\nFerry,8.5,Pier,47.25\n", 47.25, 8.5, "Pier", "Ferry"},
        {"lat,long,notes\n10,20,Note\n", 10.0, 20.0, "", "Note"},
        // Without both names the first row is no header: by position.
        {"lat,x\n-0.1,51.5,Home,Door\n", 51.5, -0.1, "Home", "Door"},
    };
    // Cases with a header have to give the same result with the option on and off.
    for (const bool latitudeFirst : {false, true})
        for (const Case& c : cases)
        {
            CEncoderCSV encoder;
            encoder.SetAttributes(latitudeFirst ? kEncoderCSVLatitudeFirst : 0);
            // rfind with position 0 matches at the start alone, so this asks whether the text
            // begins with "lat,x".
            const bool positional = std::string(c.text).rfind("lat,x", 0) == 0;
            // This case is read by position, so the option does matter: latitude first would turn
            // -0.1,51.5 into latitude -0.1.
            if (positional && latitudeFirst)
                continue;
            EXPECT_TRUE(encoder.CanDecode(MakeData(c.text))) << c.text;
            Decoded decoded;
            DecodeText(encoder, c.text, decoded);
            ASSERT_EQ(decoded.status, 0) << c.text;
            ASSERT_EQ(decoded.features.size(), 1u) << c.text;
            EXPECT_EQ(decoded.At(0)->GetCoordinate(), CCoordinate(c.latitude, c.longitude)) << c.text;
            EXPECT_EQ(decoded.At(0)->GetName(), NString(c.name)) << c.text;
            EXPECT_EQ(decoded.At(0)->GetDescription(), NString(c.description)) << c.text;
        }

    // A header with no rows of numbers below it is not a waypoint file.
    CEncoderCSV encoder;
    EXPECT_FALSE(encoder.CanDecode(MakeData("Name,Latitude,Longitude\nHome,north,west\n")));
}

// Rows at impossible positions are refused one by one with a log line
// naming the row; the other rows are read.
TEST(CEncoderCSV, RefusesImpossibleCoordinates)
{
    LogCapture log;
    CEncoderCSV encoder;
    Decoded decoded;
    // The limits are 180 for longitude and 90 for latitude, and both belong to the range, so
    // -180,90 is read. 1e999 is too large for a double and is refused like inf and nan.
    DecodeText(
        encoder,
        "1,2,Good\n181,2,East\n1,-90.5,South\ninf,2,Infinite\n1,nan,Nan\n2,1e999,Huge\n-180,90,Corner\n",
        decoded);
    ASSERT_EQ(decoded.status, 0);
    ASSERT_EQ(decoded.features.size(), 2u);
    EXPECT_EQ(decoded.At(0)->GetName(), NString("Good"));
    EXPECT_EQ(decoded.At(1)->GetCoordinate(), CCoordinate(90.0, -180.0));
    // Rows count from 1, so the five bad ones are 2 to 6, with one log line for each.
    for (int row = 2; row <= 6; row++)
        EXPECT_EQ(log.Find("CSV import: item " + std::to_string(row) + " refused").size(), 1u) << row;
    EXPECT_TRUE(log.Find("item 1 refused").empty());
    EXPECT_TRUE(log.Find("item 7 refused").empty());

    // Latitude first, the same bounds apply to the other columns.
    encoder.SetAttributes(kEncoderCSVLatitudeFirst);
    Decoded swapped;
    // With latitude first, 95 is beyond 90 and the first row goes. With longitude first it would
    // be the second row that is refused.
    DecodeText(encoder, "95,10,North\n10,95,Fine\n", swapped);
    ASSERT_EQ(swapped.features.size(), 1u);
    EXPECT_EQ(swapped.At(0)->GetCoordinate(), CCoordinate(10.0, 95.0));
}

// gpsbabel's own CSV (a header naming its columns, a number first) reads
// by those names.
TEST(CEncoderCSV, ReadsGpsbabelUnicsv)
{
    TempFolder folder;
    folder.Write("in.gpx", "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" "
                           "xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                           "<wpt lat=\"51.123456\" lon=\"-1.654321\"><ele>12.5</ele><name>Pub, Inn</name>"
                           "<desc>Real ale</desc></wpt>\n"
                           "<wpt lat=\"-33.856784\" lon=\"151.215297\"><name>Opera</name></wpt>\n</gpx>\n");
    const std::string text = RunGpsbabel({"-i", "gpx", "-f", folder / "in.gpx", "-o", "unicsv", "-F", "-"});
    CEncoderCSV encoder;
    ASSERT_TRUE(encoder.CanDecode(MakeData(text))) << text;
    Decoded decoded;
    DecodeText(encoder, text, decoded);
    // The second waypoint has no elevation or description, so its row leaves those columns empty
    // and still has to be read.
    ASSERT_EQ(decoded.features.size(), 2u) << text;
    EXPECT_EQ(decoded.At(0)->GetName(), NString("Pub, Inn"));
    EXPECT_EQ(decoded.At(0)->GetDescription(), NString("Real ale"));
    EXPECT_EQ(decoded.At(0)->GetCoordinate(), CCoordinate(51.123456, -1.654321));
    EXPECT_EQ(decoded.At(1)->GetName(), NString("Opera"));
    EXPECT_EQ(decoded.At(1)->GetCoordinate(), CCoordinate(-33.856784, 151.215297));
}
