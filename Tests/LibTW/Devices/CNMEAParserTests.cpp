#include "CNMEAParser.h"
#include "NMEATestSupport.h"
#include "NTimeUtilities.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
void Feed(CNMEAParser& parser, const std::string& text) { parser.Feed(text.data(), text.size()); }

// 2026-06-01 12:00:00 UTC in seconds since 2001.
double June2026()
{
    return double(NTimeUtilities::DaysFromCivil(2026, 6, 1)) * 86400.0 + 43200.0 - kNTimeUnixOffset;
}
} // namespace

// The log that gpsbabel writes for a four-point walk: fed whole or one byte at
// a time, every sentence is parsed once and the values are the last fix's.
TEST(CNMEAParser, RecordedLogWholeAndInPieces)
{
    const std::string log = ReadDevicesFixture("BeaconWalk.nmea");
    ASSERT_FALSE(log.empty());
    CNMEAParser whole, pieces;
    whole.SetClock(June2026);
    pieces.SetClock(June2026);
    Feed(whole, log);
    for (char c : log)
        pieces.Feed(&c, 1);

    for (const CNMEAParser* parser : {&whole, &pieces})
    {
        EXPECT_EQ(parser->GetParsedCount(), 16u); // 4 each of RMC, GGA, GSA, VTG
        EXPECT_EQ(parser->GetRejectedCount(), 0u);
        EXPECT_EQ(parser->GetFlags(), kNMEAFlagTime | kNMEAFlagPosition | kNMEAFlagVelocity |
                                          kNMEAFlagAccuracy | kNMEAFlagCourse);
        EXPECT_NEAR(parser->GetPosition().GetLatitude(), 51.5003, 1e-6);
        EXPECT_NEAR(parser->GetPosition().GetLongitude(), -0.1198, 1e-6);
        EXPECT_NEAR(parser->GetPosition().GetAltitude(), 11.5, 1e-9);
        EXPECT_NEAR(parser->GetHorizontalAccuracy(), 0.9 * 7.0, 1e-5);
        EXPECT_NEAR(parser->GetVelocity().GetNorth(), 4.86 / CNMEAParser::kKnotsPerMetreSecond * M_SQRT1_2,
                    1e-5);
        EXPECT_NEAR(parser->GetVelocity().GetEast(), 4.86 / CNMEAParser::kKnotsPerMetreSecond * M_SQRT1_2,
                    1e-5);
        EXPECT_DOUBLE_EQ(parser->GetCourse(), 45.0);
        const double expected =
            double(NTimeUtilities::DaysFromCivil(2026, 6, 1)) * 86400.0 + 36004.0 - kNTimeUnixOffset;
        EXPECT_NEAR(parser->GetTime().GetTimeInterval(), expected, 1e-3);
        EXPECT_EQ(parser->GetPendingSize(), 0u);
    }
}

// Sentences that must change nothing, one table: faults of the receiver,
// the line and the values.
TEST(CNMEAParser, RefusedSentencesChangeNothing)
{
    const std::string gga = "GPGGA,100000.000,5130.000,N,00007.200,W,1,08,1.2,10.000,M,0.0,M,,";
    std::string badSum = Sentence(gga);
    badSum[badSum.size() - 3] = badSum[badSum.size() - 3] == '0' ? '1' : '0';
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"quality 0", Sentence("GPGGA,100000.000,5130.000,N,00007.200,W,0,08,1.2,10.000,M,0.0,M,,")},
        {"quality empty", Sentence("GPGGA,100000.000,5130.000,N,00007.200,W,,08,1.2,10.000,M,0.0,M,,")},
        {"position empty", Sentence("GPGGA,100000.000,,,,,1,08,1.2,10.000,M,0.0,M,,")},
        {"latitude 95", Sentence("GPGGA,100000.000,9500.000,N,00007.200,W,1,08,1.2,10.000,M,0.0,M,,")},
        {"longitude 181", Sentence("GPGGA,100000.000,5130.000,N,18100.000,W,1,08,1.2,10.000,M,0.0,M,,")},
        {"minutes 61", Sentence("GPGGA,100000.000,5161.000,N,00007.200,W,1,08,1.2,10.000,M,0.0,M,,")},
        {"hemisphere X", Sentence("GPGGA,100000.000,5130.000,X,00007.200,W,1,08,1.2,10.000,M,0.0,M,,")},
        {"garbled number", Sentence("GPGGA,100000.000,51x0.000,N,00007.200,W,1,08,1.2,10.000,M,0.0,M,,")},
        {"bad checksum", badSum},
        {"checksum cut", "$" + gga + "*4\r\n"},
        {"truncated", Sentence("GPGGA,100000.000,5130.000,N,00007.200")},
        {"truncated without checksum", "$" + gga.substr(0, 30) + "\r\n"},
        {"RMC void", Sentence("GPRMC,100000.000,V,5130.000,N,00007.200,W,5.00,90.00,010626,,")},
        {"GSA no fix", Sentence("GPGSA,A,1,,,,,,,,,,,,,0.0,1.2,0.0")},
        {"VTG no fix", Sentence("GPVTG,90.0,T,,M,5.0,N,9.3,K,N")},
        {"unknown kind", Sentence("GPXYZ,1,2,3")},
        {"no dollar", gga + "\r\n"},
    };
    for (const auto& c : cases)
    {
        CNMEAParser parser;
        Feed(parser, c.text);
        EXPECT_EQ(parser.GetFlags(), 0) << c.name;
        EXPECT_EQ(parser.GetParsedCount(), 0u) << c.name;
    }
}

// A sentence cut short by the start of the next one is dropped; the next
// one reads. A sentence split over two reads is parsed once its line end came.
TEST(CNMEAParser, CutAndSplitSentences)
{
    CNMEAParser parser;
    const std::string gga = Sentence("GPGGA,100000.000,5130.5000,S,00007.200,E,1,08,1.2,10.000,M,0.0,M,,");
    Feed(parser, "$GPGGA,100000.000,4000.000,N,00" + gga.substr(0, 20));
    EXPECT_EQ(parser.GetFlags(), 0);
    Feed(parser, gga.substr(20));
    EXPECT_EQ(parser.GetParsedCount(), 1u);
    ASSERT_TRUE(parser.GetFlags() & kNMEAFlagPosition);
    EXPECT_NEAR(parser.GetPosition().GetLatitude(), -51.5083333333, 1e-9);
    EXPECT_NEAR(parser.GetPosition().GetLongitude(), 0.12, 1e-9);
    // Talkers other than GPS (here a multi-system receiver) read the same.
    Feed(parser, Sentence("GNGGA,100000.000,1000.000,N,02000.000,W,2,08,1.2,10.000,M,0.0,M,,"));
    EXPECT_NEAR(parser.GetPosition().GetLatitude(), 10.0, 1e-9);
    EXPECT_NEAR(parser.GetPosition().GetLongitude(), -20.0, 1e-9);
}

// The HDOP rule: until a PGRME has been seen since the last reset, the
// horizontal accuracy is HDOP x 7 (GGA; GSA also gives VDOP x 7); PGRME's
// errors are halved and then stay, whatever GGA says; a reset brings the
// HDOP rule back.
TEST(CNMEAParser, HDOPRuleAndResets)
{
    const std::string gga = Sentence("GPGGA,100000.000,5130.000,N,00007.200,W,1,08,1.5,10.000,M,0.0,M,,");
    CNMEAParser parser;
    Feed(parser, gga);
    EXPECT_TRUE(parser.GetFlags() & kNMEAFlagAccuracy);
    EXPECT_FLOAT_EQ(parser.GetHorizontalAccuracy(), 10.5f);
    EXPECT_FLOAT_EQ(parser.GetVerticalAccuracy(), 0.0f);
    Feed(parser, Sentence("GPGSA,A,3,04,05,,,,,,,,,,,2.0,1.0,3.0"));
    EXPECT_FLOAT_EQ(parser.GetHorizontalAccuracy(), 7.0f);
    EXPECT_FLOAT_EQ(parser.GetVerticalAccuracy(), 21.0f);

    Feed(parser, Sentence("PGRME,15.0,M,45.0,M,25.0,M"));
    EXPECT_TRUE(parser.HasSeenPGRME());
    Feed(parser, gga);
    Feed(parser, Sentence("GPGSA,A,3,04,05,,,,,,,,,,,2.0,1.0,3.0"));
    EXPECT_FLOAT_EQ(parser.GetHorizontalAccuracy(), 7.5f);
    EXPECT_FLOAT_EQ(parser.GetVerticalAccuracy(), 22.5f);

    // A reset clears every value; keeping a pending sentence, ResetValues
    // lets it complete.
    Feed(parser, gga.substr(0, 10));
    parser.ResetValues();
    EXPECT_EQ(parser.GetFlags(), 0);
    EXPECT_FALSE(parser.HasSeenPGRME());
    Feed(parser, gga.substr(10));
    EXPECT_FLOAT_EQ(parser.GetHorizontalAccuracy(), 10.5f);
    Feed(parser, gga.substr(0, 10));
    parser.Reset();
    Feed(parser, gga.substr(10));
    EXPECT_EQ(parser.GetFlags(), 0);
}

// Speed and course: knots to metres per second, north and east by the NMEA
// course (0 north, 90 east); VTG falls back on km/h; an empty course claims
// no course.
TEST(CNMEAParser, SpeedAndCourse)
{
    const double speed = 10.0 / CNMEAParser::kKnotsPerMetreSecond;
    const struct
    {
        std::string text;
        double north, east, course;
        bool hasCourse;
    } cases[] = {
        {Sentence("GPRMC,100000.000,A,5130.000,N,00007.200,W,10.00,0.00,010626,,"), speed, 0.0, 0.0, true},
        {Sentence("GPRMC,100000.000,A,5130.000,N,00007.200,W,10.00,90.00,010626,,"), 0.0, speed, 90.0, true},
        {Sentence("GPRMC,100000.000,A,5130.000,N,00007.200,W,10.00,225.00,010626,,"), -speed * M_SQRT1_2,
         -speed * M_SQRT1_2, 225.0, true},
        {Sentence("GPRMC,100000.000,A,5130.000,N,00007.200,W,10.00,,010626,,"), speed, 0.0, 0.0, false},
        {Sentence("GPVTG,180.0,T,,M,10.0,N,18.5,K,A"), -speed, 0.0, 180.0, true},
        {Sentence("GPVTG,270.0,T,,M,,N,36.0,K,A"), 0.0, -10.0, 270.0, true},
    };
    for (const auto& c : cases)
    {
        CNMEAParser parser;
        Feed(parser, c.text);
        ASSERT_TRUE(parser.GetFlags() & kNMEAFlagVelocity) << c.text;
        EXPECT_NEAR(parser.GetVelocity().GetNorth(), c.north, 1e-4) << c.text;
        EXPECT_NEAR(parser.GetVelocity().GetEast(), c.east, 1e-4) << c.text;
        EXPECT_EQ((parser.GetFlags() & kNMEAFlagCourse) != 0, c.hasCourse) << c.text;
        if (c.hasCourse)
        {
            EXPECT_DOUBLE_EQ(parser.GetCourse(), c.course);
        }
    }
}

// RMC dates: one of this year, or one year either side, is taken; a date of
// another year leaves the current time (the time of day is then not read).
TEST(CNMEAParser, DatesOfOtherYears)
{
    const double now = June2026();
    const struct
    {
        const char* date;
        double expected;
    } cases[] = {
        {"150326", double(NTimeUtilities::DaysFromCivil(2026, 3, 15)) * 86400.0 + 3723.5 - kNTimeUnixOffset},
        {"311225", double(NTimeUtilities::DaysFromCivil(2025, 12, 31)) * 86400.0 + 3723.5 - kNTimeUnixOffset},
        {"150320", now},
        {"150399", now},
        {"320126", now},
        {"", double(NTimeUtilities::DaysFromCivil(2026, 6, 1)) * 86400.0 + 3723.5 - kNTimeUnixOffset},
    };
    for (const auto& c : cases)
    {
        CNMEAParser parser;
        parser.SetClock(June2026);
        Feed(parser,
             Sentence(std::string("GPRMC,010203.500,A,5130.000,N,00007.200,W,0.0,0.0,") + c.date + ",,"));
        ASSERT_TRUE(parser.GetFlags() & kNMEAFlagTime) << c.date;
        EXPECT_NEAR(parser.GetTime().GetTimeInterval(), c.expected, 1e-3) << c.date;
    }
}

// 10 MB without a line end: memory stays bounded, time linear, and the next
// line's sentence still reads.
TEST(CNMEAParser, TenMegabytesWithoutLineEnd)
{
    std::string junk(10 * 1024 * 1024, 'A');
    for (size_t i = 0; i < junk.size(); i += 97)
        junk[i] = i % 3 == 0 ? '$' : ',';
    CNMEAParser parser;
    const auto start = std::chrono::steady_clock::now();
    for (size_t offset = 0; offset < junk.size(); offset += 4096)
    {
        parser.Feed(junk.data() + offset, std::min<size_t>(4096, junk.size() - offset));
        ASSERT_LE(parser.GetPendingSize(), CNMEAParser::kMaxSentenceSize);
    }
    Feed(parser, junk);
    EXPECT_LE(parser.GetPendingSize(), CNMEAParser::kMaxSentenceSize);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    EXPECT_EQ(parser.GetFlags(), 0);
    Feed(parser, "\n" + Sentence("GPGGA,100000.000,5130.000,N,00007.200,W,1,08,1.2,10.000,M,0.0,M,,"));
    EXPECT_TRUE(parser.GetFlags() & kNMEAFlagPosition);
}
