/*
 * Checks the OV2 encoder, whose format is a run of binary records, each with a type byte, a length
 * and a body. PutInt32, Record, Point and Block build such bytes by hand, one on top of the other,
 * so that decoding is tested without relying on the encoder and lengths can be made wrong on
 * purpose. Encode and Decode wrap a new encoder for each call. The tests go from exact bytes and
 * nested blocks to malformed lengths, an exchange with gpsbabel, refused positions and the
 * encoding of names.
 */
#include "CEncoderOv2.h"

#include "CFeatureRoute.h"
#include "LogCapture.h"
#include "SimpleFormatPeer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace SimpleFormatPeer;

namespace
{
void Decode(const std::string& bytes, Decoded& out)
{
    CEncoderOv2 encoder;
    out.status = encoder.Decode(MakeData(bytes), out.features);
}

// Appends the value with its low byte first. The cast to unsigned makes the shifts well defined
// for negative values: -12345 is 0xFFFFCFC7 and is stored as C7 CF FF FF.
void PutInt32(std::string& bytes, int32_t value)
{
    for (int32_t i = 0; i < 4; i++)
        bytes += char(uint32_t(value) >> (8 * i));
}

// Writes the length exactly as given instead of deriving it from the body, so that tests can state
// a false one. A true length counts the type byte and the length field too: "gone" has 4 bytes and
// its record 9.
std::string Record(uint8_t type, int32_t length, const std::string& body)
{
    std::string bytes(1, char(type));
    PutInt32(bytes, length);
    return bytes + body;
}

// Longitude comes before latitude, both in steps of 1e-5 degrees. The 14 is one type byte, four
// for the length, eight for the position and one for the closing zero, so "Pub" gives a length of
// 17.
std::string Point(const std::string& name, int32_t longitude, int32_t latitude, uint8_t type = 2)
{
    std::string body;
    PutInt32(body, longitude);
    PutInt32(body, latitude);
    return Record(type, int32_t(name.size() + 14), body + name + '\0');
}

// The 21 is the five-byte record header plus four 32-bit bounds, and the length also covers the
// inner records. The bounds are the same for any content; tests put points outside them and still
// expect those to be read.
std::string Block(const std::string& inner)
{
    std::string body;
    for (int32_t value : {800000, 5300000, 400000, 5100000})
        PutInt32(body, value);
    return Record(1, int32_t(inner.size() + 21), body + inner);
}

// Hands the objects to DeleteObjects after encoding, so they must not be used by the caller again.
std::string Encode(std::vector<CLibraryObject*> objects, NStatus* status = nullptr)
{
    CEncoderOv2 encoder;
    NData output;
    const NStatus result = encoder.Encode(output, objects);
    if (status != nullptr)
        *status = result;
    DeleteObjects(objects);
    return ToString(output);
}
} // namespace

TEST(CEncoderOv2, WritesPointRecords)
{
    // The explicit 17 is needed because the literal contains zero bytes, at which a string built
    // from a plain pointer would stop. D0 DD 06 00 is 450000, for longitude 4.5, and 80 58 4F 00
    // is 5200000, for latitude 52.
    EXPECT_EQ(Encode({MakeWaypoint("Pub", 52.0, 4.5)}),
              std::string("\x02\x11\x00\x00\x00\xD0\xDD\x06\x00\x80\x58\x4F\x00Pub\x00", 17));
    // Latitude -0.123456 is -12345.6 steps and is stored as -12345, so the fraction is dropped
    // instead of rounded to -12346. Longitude -4.6 must still give exactly -460000, although 4.6
    // has no exact binary form.
    EXPECT_EQ(Encode({MakeWaypoint("", -0.123456, -4.6)}), Point("", -460000, -12345));
    NStatus status = -1;
    EXPECT_EQ(Encode({new CFeatureRoute()}, &status), "");
    EXPECT_EQ(status, 0);
}

TEST(CEncoderOv2, ReadsBlocksAndSkipsOtherRecords)
{
    // The records of types 0 and 7 are stepped over by their lengths, inside the block and after
    // it. Type 3 is read as a point just like type 2, and points from a block come out in file
    // order with the others.
    const std::string bytes =
        Block(Point("Pub", 450000, 5200000) + Record(0, 9, "gone") + Point("Inn", -12345, 5112346, 3)) +
        Record(7, 6, "?") + Point("Caf\xC3\xA9", 1, 2);
    Decoded decoded;
    Decode(bytes, decoded);
    ASSERT_EQ(decoded.status, 0);
    ASSERT_EQ(decoded.features.size(), 3u);
    EXPECT_EQ(decoded.At(0)->GetName(), NString("Pub"));
    EXPECT_EQ(decoded.At(0)->GetCoordinate(), CCoordinate(52.0, 4.5));
    EXPECT_EQ(decoded.At(1)->GetName(), NString("Inn"));
    EXPECT_EQ(decoded.At(1)->GetCoordinate(), CCoordinate(51.12346, -0.12345));
    EXPECT_EQ(decoded.At(2)->GetName(), NString("Café"));
}

TEST(CEncoderOv2, ReadsLatin1Names)
{
    // The single byte E9 at the end is not valid UTF-8, so the name is read as Latin-1; the test
    // before this one has the same word in UTF-8.
    Decoded decoded;
    Decode(Point("Caf\xE9", 1, 2), decoded);
    ASSERT_EQ(decoded.features.size(), 1u);
    EXPECT_EQ(decoded.At(0)->GetName(), NString("Café"));
}

// Every length comes from the file: one that does not fit ends decoding
// with -10 and nothing is imported, not even the records before it.
TEST(CEncoderOv2, MalformedLengthsImportNothing)
{
    const std::string pub = Point("Pub", 450000, 5200000);
    // The length of 16 is true here, five bytes of header, eight of position and three of name, so
    // the absent zero byte is the only thing wrong.
    const std::string noTerminator = Record(2, 16, std::string(8, '\0') + "Pub");
    // The valid point in front shows that records read before the error are dropped too. The
    // limits are missed narrowly: 13 is one below the smallest point and 20 one below a block
    // header, and the cut block keeps 30 of its 21 + 17 = 38 bytes.
    const std::string cases[] = {
        Fixture("OV2/LyingLength.ov2"),
        pub + Record(0, 0, ""),                    // would never advance
        pub + Record(2, -5, std::string(12, 'x')), // negative
        pub + Record(2, 13, std::string(8, 'x')),  // shorter than a point
        pub + Record(1, 20, std::string(15, 'x')), // shorter than a block header
        Block(pub).substr(0, 30),                  // block runs past the end
        Block(pub + Record(5, 40, "x")),           // inner record runs past its block
        pub + noTerminator,                        // name without its zero byte
        pub + "\x02\x01",                          // a header cut short
    };
    for (const std::string& bytes : cases)
    {
        Decoded decoded;
        Decode(bytes, decoded);
        EXPECT_EQ(decoded.status, -10);
        EXPECT_TRUE(decoded.features.empty());
    }

    // All lengths are true in these 200 nested blocks, so the depth alone brings the -10.
    std::string nested = pub;
    for (int32_t i = 0; i < 200; i++)
        nested = Block(nested);
    Decoded decoded;
    Decode(nested, decoded);
    EXPECT_EQ(decoded.status, -10);
}

TEST(CEncoderOv2, ProbeThresholds)
{
    CEncoderOv2 encoder;
    // Five bytes are too few and six are enough, with a first byte of 2 or 3. The stated length of
    // 17 runs past these six bytes, yet the probe accepts them; only decoding checks lengths.
    EXPECT_FALSE(encoder.CanDecode(MakeData(std::string("\x02\x11\x00\x00\x00", 5))));
    EXPECT_TRUE(encoder.CanDecode(MakeData(std::string("\x03\x11\x00\x00\x00\x00", 6))));
    EXPECT_FALSE(encoder.CanDecode(MakeData(std::string("\x04\x11\x00\x00\x00\x00", 6))));
    EXPECT_TRUE(encoder.CanEncode(NUTI("public.ov2")));
    EXPECT_FALSE(encoder.CanEncode(NUTI("public.itn")));
}

TEST(CEncoderOv2, RoundTrip)
{
    // The route between the waypoints leaves no record behind, and coordinates with five decimals
    // survive unchanged.
    const std::string bytes = Encode({MakeWaypoint("Zürich HB", 47.37812, 8.54021), new CFeatureRoute(),
                                      MakeWaypoint("South", -33.86785, -151.20732)});
    Decoded decoded;
    Decode(bytes, decoded);
    ASSERT_EQ(decoded.features.size(), 2u);
    EXPECT_EQ(decoded.At(0)->GetName(), NString("Zürich HB"));
    EXPECT_EQ(decoded.At(0)->GetCoordinate(), CCoordinate(47.37812, 8.54021));
    EXPECT_EQ(decoded.At(1)->GetCoordinate(), CCoordinate(-33.86785, -151.20732));
}

TEST(CEncoderOv2, ReadsGpsbabelFile)
{
    Decoded decoded;
    Decode(Fixture("OV2/Gpsbabel.ov2"), decoded);
    ASSERT_EQ(decoded.status, 0);
    ASSERT_EQ(decoded.features.size(), 2u);
    // gpsbabel stores the description as the name when there is one.
    EXPECT_EQ(decoded.At(0)->GetName(), NString("Cafe, & bar"));
    // The format stores steps of 1e-5 degrees, so the sixth decimal cannot come back exactly.
    EXPECT_NEAR(decoded.At(0)->GetCoordinate().GetLatitude(), 51.123456, 1e-5);
    EXPECT_NEAR(decoded.At(0)->GetCoordinate().GetLongitude(), -0.123456, 1e-5);
    EXPECT_EQ(decoded.At(1)->GetName(), NString("Old mill"));
    EXPECT_EQ(decoded.At(1)->GetCoordinate(), CCoordinate(47.1, 8.2));
}

TEST(CEncoderOv2, GpsbabelReadsOurFile)
{
    TempFolder folder;
    folder.Write("ours.ov2",
                 Encode({MakeWaypoint("Pub", 52.0, 4.5), MakeWaypoint("Harbour", -33.86785, 151.20732)}));
    const std::vector<PeerPoint> points = ReadPeerPoints(
        RunGpsbabel({"-i", "tomtom", "-f", folder / "ours.ov2", "-o", "gpx", "-F", "-"}), "wpt");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].name, "Pub");
    EXPECT_NEAR(points[0].latitude, 52.0, 1e-9);
    EXPECT_NEAR(points[0].longitude, 4.5, 1e-9);
    EXPECT_EQ(points[1].name, "Harbour");
    EXPECT_NEAR(points[1].latitude, -33.86785, 1e-9);
    EXPECT_NEAR(points[1].longitude, 151.20732, 1e-9);
}

// Points at impossible positions are refused one by one with a log line;
// the others, in blocks too, are read.
TEST(CEncoderOv2, RefusesImpossibleCoordinates)
{
    // Items are counted across block borders and the block itself gets no number: Good is 1, North
    // 2, West 3, Corner 4 and Far 5. North and West lie one step of 1e-5 degrees outside the
    // limits, Corner exactly on them.
    LogCapture log;
    Decoded decoded;
    Decode(Point("Good", 450000, 5200000) + Point("North", 0, 9000001) +
               Block(Point("West", -18000001, 0) + Point("Corner", 18000000, -9000000)) +
               Point("Far", 2147483647, -2147483647 - 1),
           decoded);
    ASSERT_EQ(decoded.status, 0);
    ASSERT_EQ(decoded.features.size(), 2u);
    EXPECT_EQ(decoded.At(0)->GetName(), NString("Good"));
    EXPECT_EQ(decoded.At(1)->GetCoordinate(), CCoordinate(-90.0, 180.0));
    for (int item : {2, 3, 5})
        EXPECT_EQ(log.Find("OV2 import: item " + std::to_string(item) + " refused").size(), 1u) << item;
    EXPECT_TRUE(log.Find("item 4 refused").empty());
}

// A name whose bytes look like a UTF-16 byte-order mark is Windows Latin-1
// text like any other: "ÿþ" stays in the name and counts as two characters.
TEST(CEncoderOv2, NamesThatLookLikeByteOrderMarksKeepThem)
{
    // The literals are split after the second byte because a hex escape takes all hex digits that
    // follow, and "ab" would become part of it.
    for (const char* name : {"\xFF\xFE",
                             "\xFF\xFE"
                             "ab",
                             "\xFE\xFF"
                             "ab"})
    {
        Decoded decoded;
        Decode(Point(name, 1, 2), decoded);
        ASSERT_EQ(decoded.features.size(), 1u);
        const NString read = decoded.At(0)->GetName();
        // Built with a stated encoding and length, so that the expected text does not depend on
        // any detection of the encoding.
        const NString expected(reinterpret_cast<const uint8_t*>(name), NIndex(strlen(name)),
                               kNStringEncodingWindowsLatin1);
        EXPECT_EQ(read.GetSize(), NIndex(strlen(name))) << name;
        EXPECT_EQ(read, expected);
        // Name + 2 is the text as it would be if the two bytes had been taken for a mark and
        // removed.
        EXPECT_NE(read, NString(name + 2));
        EXPECT_EQ(read.GetLeft(1).GetSize(), 1);
    }
}
