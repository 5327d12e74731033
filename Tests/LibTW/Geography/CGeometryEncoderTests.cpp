/*
 * Checks the compact binary coding of integers and of point lists with part starts. CIntegerStream
 * turns signed integers into groups of bytes, and CGeometryEncoder puts a header, an optional part
 * list and the coordinate deltas, first all x and then all y, around such values. The integer
 * coding is compared with a slow bit by bit model written here, the geometry coding with fixed
 * byte strings, round trips and damaged input. Format version, precision and origin are settings
 * of the encoder and not read back from the data in these tests, so each round trip decodes with
 * the settings it encoded with.
 */
#include "CGeometryEncoder.h"
#include "NBitVector.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{
// Prints bytes as two-digit upper case hex with single spaces between them, so that a mismatch
// shows readable text. The buffer holds the longest piece, a space and two digits, plus the
// closing null.
std::string Hex(const NData& data)
{
    std::string text;
    char buffer[4];
    for (NIndex i = 0; i < data.GetSize(); i++)
    {
        snprintf(buffer, sizeof(buffer), i == 0 ? "%02X" : " %02X", *data.GetBytes(i));
        text += buffer;
    }
    return text;
}

NData FromBytes(std::initializer_list<uint8_t> bytes) { return NData(NIndex(bytes.size()), bytes.begin()); }

// The integer coding as its definition reads: bits appended to a bit vector,
// most significant first, the first group of six bits after the sign bit and
// a continuation bit before every group.
NData WriteByBits(const std::vector<int64_t>& values)
{
    NBitVector bits;
    for (int64_t value : values)
    {
        // Negating in unsigned arithmetic keeps the magnitude defined even for INT64_MIN, whose
        // positive counterpart does not fit into int64_t.
        uint64_t m = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
        bits.AppendBit(value < 0);
        // The continuation bit speaks of what remains after this group, so it is worked out before
        // the shift. For 100 it is 1, the low six bits are 36, giving 0x64, and the remaining 1
        // follows as 0x01.
        bits.AppendBit(m >= 64);
        bits.AppendBits(uint32_t(m & 0x3F), 6);
        m >>= 6;
        while (m != 0)
        {
            bits.AppendBit(m >= 128);
            bits.AppendBits(uint32_t(m & 0x7F), 7);
            m >>= 7;
        }
    }
    // Sign, continuation and six bits fill one byte, and each later group fills another with its
    // continuation and seven bits. Values therefore start on byte borders and no padding is
    // needed.
    return bits.GetBits();
}

// Inverse of WriteByBits. The number of values has to be passed in because the bits carry no
// count, and the data must hold that many complete values, since nothing here checks for the end.
std::vector<int64_t> ReadByBits(NIndex count, const NData& data)
{
    NBitVector bits;
    bits.SetBits(data);
    std::vector<int64_t> values;
    NIndex i = 0;
    // Reads the next n bits, most significant first, and moves the shared position i on.
    auto take = [&](int n)
    {
        uint64_t v = 0;
        for (int k = 0; k < n; k++)
            v = (v << 1) | bits.GetBit(i++);
        return v;
    };
    for (NIndex n = 0; n < count; n++)
    {
        const bool negative = take(1) != 0;
        bool more = take(1) != 0;
        uint64_t m = take(6);
        int shift = 6;
        while (more)
        {
            // The continuation bit stands ahead of its group and must be read first. Groups arrive
            // with the low bits first, so the shift grows from 6 by 7 each time.
            more = take(1) != 0;
            m |= take(7) << shift;
            shift += 7;
        }
        values.push_back(negative ? int64_t(uint64_t(0) - m) : int64_t(m));
    }
    return values;
}

// Longitudes go to x and latitudes to y. The generator is passed by reference, so successive calls
// give different points.
std::vector<NPoint64> RandomPoints(std::mt19937_64& random, size_t n)
{
    std::uniform_real_distribution<double> lon(-180.0, 180.0), lat(-90.0, 90.0);
    std::vector<NPoint64> points(n);
    for (NPoint64& p : points)
        p = NPoint64(lon(random), lat(random));
    return points;
}
} // namespace

TEST(CIntegerStream, ExampleValues)
{
    struct Case
    {
        int64_t value;
        const char* bytes;
    };
    const Case cases[] = {{0, "00"},
                          {5, "05"},
                          {-5, "85"},
                          {63, "3F"},
                          {64, "40 01"},
                          {100, "64 01"},
                          {-100, "E4 01"},
                          {2000000, "40 92 F4 01"},
                          {125000, "48 A1 0F"},
                          {1000000, "40 89 7A"},
                          {-250000, "D0 C2 1E"}};
    // Take -250000: the magnitude's low six bits are 16, and with sign 0x80 and continuation 0x40
    // that makes D0. The remaining 3906 splits into 66, written as C2 with its continuation bit,
    // and 30, written as 1E.
    for (const Case& c : cases)
    {
        CIntegerStream stream;
        stream.Append(c.value);
        const NData data = stream.Write();
        EXPECT_EQ(Hex(data), c.bytes) << c.value;
        CIntegerStream back;
        ASSERT_EQ(back.Read(1, data), kNoErr);
        EXPECT_EQ(back.GetValues(), std::vector<int64_t>{c.value});
    }
    // A stream without values writes no bytes at all, not even a count.
    EXPECT_EQ(CIntegerStream().Write().GetSize(), 0);
}

TEST(CIntegerStream, MatchesBitVectorDefinition)
{
    // The fixed seed lets a failing round come back on the next run.
    std::mt19937_64 random(7);
    for (int round = 0; round < 50; round++)
    {
        std::vector<int64_t> values;
        CIntegerStream stream;
        for (int i = 0; i < 40; i++)
        {
            // Magnitudes of every bit length up to 62 bits.
            const int bits = int(random() % 63);
            // Zero bits needs its own case, as shifting a 64-bit number by 64 is undefined.
            // Otherwise the shift keeps the top bits, so the magnitude stays below 2^62 and can
            // change sign without overflow.
            const int64_t v = bits == 0 ? 0 : int64_t(random() >> (64 - bits)) * ((random() & 1) ? -1 : 1);
            values.push_back(v);
            stream.Append(v);
        }
        // The largest value has 63 bits: 6 in the first byte and 57 more in nine groups of seven,
        // ten bytes together.
        values.push_back(INT64_MAX);
        stream.Append(INT64_MAX);
        const NData data = stream.Write();
        ASSERT_EQ(Hex(data), Hex(WriteByBits(values)));
        // Reading the bytes with the model as well ties both directions to the definition, so
        // matching errors in Write and Read cannot cancel out.
        EXPECT_EQ(ReadByBits(NIndex(values.size()), data), values);
        CIntegerStream back;
        ASSERT_EQ(back.Read(NIndex(values.size()), data), kNoErr);
        EXPECT_EQ(back.GetValues(), values);
        EXPECT_EQ(back.GetCount(), NIndex(values.size()));
    }
}

TEST(CIntegerStream, MalformedInput)
{
    CIntegerStream stream;
    // Gives the first failing Read something to wipe: the count of 0 below shows that a failure
    // does not leave older values behind.
    stream.Append(99);
    // Fewer bytes than announced values, a value cut short, a value of more
    // than ten bytes, and a negative count: all give an empty list.
    struct Case
    {
        NIndex count;
        NData data;
    };
    const Case cases[] = {{3, FromBytes({0x01, 0x02})},
                          {1, FromBytes({0x40, 0x81})},
                          {1, FromBytes({0x40, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x01})},
                          {-1, FromBytes({0x01})},
                          {1, NData()},
                          {0x7FFFFFFF, FromBytes({0x01, 0x02})}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(stream.Read(c.count, c.data), kNErrMalformed);
        EXPECT_EQ(stream.GetCount(), 0);
    }
    // Asking for no values from no data succeeds, unlike asking for one.
    EXPECT_EQ(stream.Read(0, NData()), kNoErr);
    // Ten bytes is the longest value.
    EXPECT_EQ(stream.Read(1, FromBytes({0x40, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x01})),
              kNoErr);
}

TEST(CGeometryEncoder, WorkedExample)
{
    CGeometryEncoder encoder;
    EXPECT_EQ(encoder.GetFormatVersion(), 2);
    EXPECT_EQ(encoder.GetPrecision(), 6);
    const std::vector<NPoint64> line = {{2.0, 1.0}, {2.125, 0.75}};

    // The header 02 is the point count, with the single part starting at 0 left implicit. Then
    // come the x deltas 2000000 and 125000 and the y deltas 1000000 and -250000. The first of each
    // pair is measured from the origin, here zero.
    EXPECT_EQ(Hex(encoder.Encode({0}, line)), "02 40 92 F4 01 48 A1 0F 40 89 7A D0 C2 1E");
    // A second part rules out the short form: the header is 00, followed by two counts of 2, the
    // part starts 00 and 01, and the same coordinate bytes.
    EXPECT_EQ(Hex(encoder.Encode({0, 1}, line)), "00 02 02 00 01 40 92 F4 01 48 A1 0F 40 89 7A D0 C2 1E");
    encoder.SetFormatVersion(1);
    EXPECT_EQ(Hex(encoder.Encode({0}, line)), "02 40 92 F4 01 48 A1 0F 40 89 7A D0 C2 1E 00");

    for (int32_t version : {1, 2})
    {
        encoder.SetFormatVersion(version);
        for (const std::vector<int32_t>& parts : {std::vector<int32_t>{0}, std::vector<int32_t>{0, 1}})
        {
            GeometryParts geometry;
            ASSERT_EQ(encoder.DecodeParts(encoder.Encode(parts, line), geometry), kNoErr);
            EXPECT_EQ(geometry.parts, parts);
            ASSERT_EQ(geometry.points.size(), 2u);
            EXPECT_NEAR(geometry.points[1].x, 2.125, 1e-12);
            EXPECT_NEAR(geometry.points[1].y, 0.75, 1e-12);
        }
    }

    // An unknown version makes Encode return no bytes and Decode fail. The bytes used below have
    // the one-point form, header 01 and two deltas, so the version is what gets them refused.
    encoder.SetFormatVersion(3);
    EXPECT_EQ(encoder.Encode({0}, line).GetSize(), 0);
    std::vector<int32_t> parts;
    std::vector<NPoint64> points;
    EXPECT_NE(encoder.Decode(FromBytes({0x01, 0x02, 0x02}), parts, points), kNoErr);
    EXPECT_TRUE(parts.empty() && points.empty());
}

TEST(CGeometryEncoder, QuantisationAndOrigin)
{
    CGeometryEncoder encoder;
    // 1.9999999 is 1999999.9 units. The fraction is cut off towards zero, not rounded, and the
    // negative value mirrors this.
    EXPECT_EQ(encoder.Quantize(1.9999999), 1999999);
    EXPECT_EQ(encoder.Quantize(-1.9999999), -1999999);
    EXPECT_DOUBLE_EQ(encoder.Dequantize(1500000), 1.5);

    // A single point: header 01 and two deltas; back within one unit.
    const NData one = encoder.EncodePoint(NPoint64(-0.1278, 51.5074));
    EXPECT_EQ(*one.GetBytes(), 0x01);
    const NPoint64 p = encoder.DecodePoint(one);
    EXPECT_NEAR(p.x, -0.1278, 1e-6);
    EXPECT_NEAR(p.y, 51.5074, 1e-6);
    // DecodePoint returns no status, so empty data looks the same as a real point at (0, 0).
    // Decode tells the two apart by its point list.
    EXPECT_EQ(encoder.DecodePoint(NData()), NPoint64());

    // Setting the origin or precision changes the quantised origin at once:
    // the first deltas become small.
    encoder.SetOrigin(NPoint64(-0.1, 51.5));
    EXPECT_EQ(Hex(encoder.EncodePoint(NPoint64(-0.1, 51.5))), "01 00 00");
    EXPECT_EQ(encoder.GetOrigin(), NPoint64(-0.1, 51.5));
    encoder.SetPrecision(2);
    // In units of 0.01 the origin is (-10, 5150) and the point (-12, 5153). The deltas -2 and 3
    // become 82 and 03, which needs the origin to be quantised again for the new precision.
    EXPECT_EQ(Hex(encoder.EncodePoint(NPoint64(-0.12, 51.53))), "01 82 03");
    EXPECT_NEAR(encoder.DecodePoint(encoder.EncodePoint(NPoint64(-0.12, 51.53))).y, 51.53, 1e-9);

    // Decoded positions are clamped to the valid range.
    CGeometryEncoder plain;
    std::vector<int32_t> parts;
    std::vector<NPoint64> points;
    ASSERT_EQ(plain.Decode(plain.Encode({0}, {NPoint64(200.0, -95.0)}), parts, points), kNoErr);
    EXPECT_EQ(points[0], NPoint64(180.0, -90.0));
}

TEST(CGeometryEncoder, HeaderForms)
{
    // One generator runs through the whole table, so adding or moving a case changes the points of
    // the cases after it.
    std::mt19937_64 random(3);
    struct Case
    {
        int32_t version;
        size_t points;
        size_t parts;
        uint8_t header;
    };
    // Version 1 also switches on the stream lengths: 64 points spread over the
    // globe make a coordinate stream above 510 bytes, 30000 one above 131070.
    const Case cases[] = {{2, 63, 0, 0x3F},    {2, 64, 0, 0x00}, {2, 300, 0, 0x40},   {2, 10, 300, 0x40},
                          {2, 70000, 0, 0x80}, {2, 0, 0, 0x00},  {1, 63, 0, 0x3F},    {1, 64, 0, 0x40},
                          {1, 30, 0, 0x1E},    {1, 20, 2, 0x00}, {1, 30000, 0, 0x80}, {1, 300, 5, 0x40}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << "version " << c.version << " points " << c.points << " parts " << c.parts);
        CGeometryEncoder encoder;
        encoder.SetFormatVersion(c.version);
        const std::vector<NPoint64> points = RandomPoints(random, c.points);
        std::vector<int32_t> parts;
        for (size_t i = 0; i < c.parts; i++)
            parts.push_back(int32_t(i));
        const NData data = encoder.Encode(parts, points);
        ASSERT_GT(data.GetSize(), 0);
        // Up to 63 points without a part list, the header is the count itself. Beyond that,
        // version 2 goes by the larger count: 64 still gives 0x00, 300 gives 0x40 and 70000 gives
        // 0x80. 300 parts on 10 points show that the part count matters too.
        EXPECT_EQ(*data.GetBytes(), c.header);

        std::vector<int32_t> decodedParts;
        std::vector<NPoint64> decoded;
        ASSERT_EQ(encoder.Decode(data, decodedParts, decoded), kNoErr);
        // An empty part list comes back as the single part {0}, so the two are not told apart
        // after decoding. Part starts beyond the last point, as with 300 parts on 10 points, come
        // back unchanged.
        EXPECT_EQ(decodedParts, parts.empty() ? std::vector<int32_t>{0} : parts);
        ASSERT_EQ(decoded.size(), points.size());
        for (size_t i = 0; i < points.size(); i++)
        {
            ASSERT_NEAR(decoded[i].x, points[i].x, 1.0e-6);
            ASSERT_NEAR(decoded[i].y, points[i].y, 1.0e-6);
        }
    }

    // Header 0xC0: the part list [0] and two zero points.
    for (int32_t version : {1, 2})
    {
        CGeometryEncoder encoder;
        encoder.SetFormatVersion(version);
        std::vector<int32_t> parts;
        std::vector<NPoint64> points;
        ASSERT_EQ(encoder.Decode(FromBytes({0xC0}), parts, points), kNoErr);
        EXPECT_EQ(parts, std::vector<int32_t>{0});
        EXPECT_EQ(points, (std::vector<NPoint64>{NPoint64(), NPoint64()}));
    }
}

TEST(CGeometryEncoder, RoundTripsAtEveryPrecision)
{
    std::mt19937_64 random(11);
    for (int32_t version : {1, 2})
        for (int32_t precision = 0; precision <= 9; precision++)
        {
            CGeometryEncoder encoder;
            encoder.SetFormatVersion(version);
            encoder.SetPrecision(precision);
            encoder.SetOrigin(NPoint64(10.5, -20.25));
            const std::vector<NPoint64> points = RandomPoints(random, 1 + random() % 200);
            // The second start is the middle of the list. A draw of one point gives 1 / 2 = 0 and
            // so two equal starts.
            const std::vector<int32_t> parts = {0, int32_t(points.size() / 2)};
            GeometryParts geometry;
            // The structure takes points before parts, the reverse of the argument order of
            // Encode.
            ASSERT_EQ(encoder.DecodeParts(encoder.EncodeParts({points, parts}), geometry), kNoErr);
            EXPECT_EQ(geometry.parts, parts);
            ASSERT_EQ(geometry.points.size(), points.size());
            // Truncation towards zero loses at most one unit of the last digit
            // (plus the unit lost on the origin).
            const double unit = std::pow(10.0, -precision) * 2.0 + 1e-9;
            for (size_t i = 0; i < points.size(); i++)
            {
                ASSERT_NEAR(geometry.points[i].x, points[i].x, unit) << version << " " << precision;
                ASSERT_NEAR(geometry.points[i].y, points[i].y, unit) << version << " " << precision;
            }
        }
}

TEST(CGeometryEncoder, MalformedDataDecodesToNothing)
{
    const std::vector<NPoint64> line = {{2.0, 1.0}, {2.125, 0.75}, {2.5, 0.5}};
    for (int32_t version : {1, 2})
    {
        CGeometryEncoder encoder;
        encoder.SetFormatVersion(version);
        std::vector<int32_t> parts;
        std::vector<NPoint64> points;
        // No data at all is a valid empty geometry and not an error.
        EXPECT_EQ(encoder.Decode(NData(), parts, points), kNoErr);
        EXPECT_TRUE(parts.empty() && points.empty());

        // Every truncation of a valid encoding is refused, or (for the
        // version 1 padding byte) decodes to the full geometry.
        const NData full = encoder.Encode({0, 2}, line);
        // Starts at one byte because zero bytes decode successfully to no points, which would fail
        // the size check below.
        for (NIndex size = 1; size < full.GetSize(); size++)
        {
            const NData cut = full.GetSubData(NRange(0, size));
            parts.clear();
            points.clear();
            const NStatus status = encoder.Decode(cut, parts, points);
            if (status == kNoErr)
                EXPECT_EQ(points.size(), line.size());
            else
                EXPECT_TRUE(parts.empty() && points.empty()) << size;
        }

        // Headers announcing far more values than the data holds.
        const NData huge[] = {FromBytes({0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}),
                              FromBytes({0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x01}),
                              FromBytes({0x00, 0x05, 0x05, 0x01}), FromBytes({0x3F, 0x01, 0x02}),
                              FromBytes({0x80, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F,
                                         0xFF, 0xFF, 0xFF, 0x7F, 0x01})};
        for (const NData& data : huge)
        {
            parts.clear();
            points.clear();
            // The announced counts must be held against the bytes present. Header 0x3F, for
            // instance, promises 63 points but only two bytes follow. A refusal leaves both lists
            // empty, without a partial result.
            EXPECT_EQ(encoder.Decode(data, parts, points), kNErrMalformed) << Hex(data);
            EXPECT_TRUE(parts.empty() && points.empty());
            EXPECT_EQ(encoder.DecodePoint(data), NPoint64());
        }
    }
}
