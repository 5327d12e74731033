/*
 * Checks the texts made from distances, altitudes, speeds, durations, numbers, dates and
 * coordinates, the parsing of angles and coordinates, and the messages sent when unit preferences
 * change. The formatting tests use the shared converter and pass the unit system or format
 * explicitly, so stored preferences do not decide their results. The last test builds its own
 * converter and redirects the process-wide registry store to a temporary folder. It has to point
 * the store away again before deleting that folder.
 */
#include "CUnitConverter.h"
#include "Geodesy.h"
#include "NPreferences.h"
#include "Platform/NRegistryStore.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>

namespace
{
std::string S(const NString& s) { return s.GetUTF8(); }

// Counts one kind of message only, so other broadcasts cannot disturb the expected totals.
class CountingListener : public NListener
{
public:
    void DoMessage(NBroadcastMsg message, void*) override
    {
        if (message == kMsgUnitConverterChanged)
            count++;
    }
    int count = 0;
};
} // namespace

TEST(CUnitConverter, DistancesAltitudesSpeeds)
{
    const CUnitConverter& u = *CUnitConverter::GetShared();
    struct Case
    {
        double metres;
        NOSType system;
        const char* text;
    };
    // Metres and feet lose their fraction: 99.9 m gives 99, and 0.5 m is 1.64 feet, shown as the
    // singular "1 foot". Larger units keep one decimal while small, so 12345 m gives 12.3 km, but
    // 250500 m gives plain 250 km. An unknown system gives empty text.
    for (const Case& c : {Case{100.0, kUnitsMetric, "100 m"}, Case{99.9, kUnitsMetric, "99 m"},
                          Case{1000.0, kUnitsMetric, "1 km"}, Case{12345.0, kUnitsMetric, "12.3 km"},
                          Case{250500.0, kUnitsMetric, "250 km"}, Case{1609.344, kUnitsImperial, "1 mile"},
                          Case{0.5, kUnitsImperial, "1 foot"}, Case{100.0, kUnitsImperial, "328 feet"},
                          Case{5000.0, kUnitsImperial, "3.1 miles"}, Case{100.0, 'xxxx', ""}})
        EXPECT_EQ(S(u.FormatDistance(c.metres, c.system)), c.text) << c.metres;

    // Altitudes stay in feet or metres however large they are, and are cut, not rounded: 1234.9 m
    // is 4051.5 feet and shows 4051.
    EXPECT_EQ(S(u.FormatAltitude(1234.9, kUnitsImperial)), "4051 feet");
    EXPECT_EQ(S(u.FormatAltitude(1234.9, kUnitsMetric)), "1234 m");
    // The coordinate's third value is its altitude in metres; 0.31 m is 1.02 feet.
    EXPECT_EQ(S(u.FormatCoordinateAltitude(CCoordinate(1, 2, 0.31), kUnitsImperial)), "1 foot");
    EXPECT_EQ(S(u.FormatAltitude(1.0, 'xxxx')), "");

    // Speeds go in as metres per second and, unlike distances, are rounded: 10 m/s is 22.37 mph,
    // shown as 22.4. Very slow ones switch to the smaller unit, so 0.02 m/s is 0.066 ft/s and
    // shows 0.1.
    EXPECT_EQ(S(u.FormatSpeed(10.0f, kUnitsMetric)), "36.0 km/h");
    EXPECT_EQ(S(u.FormatSpeed(0.02f, kUnitsMetric)), "0.0 m/s");
    EXPECT_EQ(S(u.FormatSpeed(10.0f, kUnitsImperial)), "22.4 mph");
    EXPECT_EQ(S(u.FormatSpeed(0.02f, kUnitsImperial)), "0.1 ft/s");
    EXPECT_EQ(S(u.FormatSpeed(1.0f, 'xxxx')), "");
}

TEST(CUnitConverter, DurationsNumbersDates)
{
    const CUnitConverter& u = *CUnitConverter::GetShared();
    // A days field appears only when needed: 90061 s is 86400 + 3600 + 60 + 1. Fractions of a
    // second are dropped, and a negative duration reads like its positive counterpart.
    for (const auto& [seconds, text] :
         {std::pair{3725.0, "01:02:05"}, std::pair{90061.0, "01:01:01:01"}, std::pair{59.9, "00:00:59"},
          std::pair{-3725.0, "01:02:05"}, std::pair{0.0, "00:00:00"}})
        EXPECT_EQ(S(u.FormatDuration(NDate(seconds))), text) << seconds;

    struct Case
    {
        bool sign;
        // The largest number of decimals, not a fixed one: trailing zeros are dropped, so 30.5
        // with 3 digits stays "30.5" and 100.0 with 2 gives "100".
        int32_t digits;
        double value;
        const char* text;
    };
    for (const Case& c :
         {Case{true, 6, 51.0, "+51"}, Case{false, 3, 30.5, "30.5"}, Case{false, 0, 7.0, "7"},
          Case{true, 6, -0.1275, "-0.1275"}, Case{false, 2, 100.0, "100"}, Case{false, 3, 7.65, "7.65"}})
        EXPECT_EQ(S(CUnitConverter::FormatNumber(c.sign, c.digits, c.value)), c.text) << c.value;

    // A date of zero counts as no date.
    EXPECT_EQ(S(u.FormatDateTime(NDate(0.0))), "Unknown");
    // Only the length, 14 characters, is compared, so the check holds whatever hour and day the
    // text shows.
    EXPECT_EQ(u.FormatDateTime(NDate(400000000.0)).GetSize(), NIndex(strlen("HH:mm yy/MM/dd")));
}

TEST(CUnitConverter, CoordinateTexts)
{
    const CUnitConverter& u = *CUnitConverter::GetShared();
    struct Case
    {
        CCoordinate c;
        NOSType format;
        const char* text;
        // The format the call reports back; it differs from the requested one when the converter
        // falls back to decimal degrees.
        NOSType used;
    };
    // In the minute and second formats the sign becomes a hemisphere letter. For -33.8688, 0.8688
    // × 60 = 52.128 minutes and 0.128 × 60 = 7.68 seconds, hence 52’ 7.68” S.
    const Case cases[] = {
        {{51.5, -0.1275}, kCoordinateDegrees, "+51.5˚, -0.1275˚", kCoordinateDegrees},
        {{51.5, -0.1275}, kCoordinateMinutes, "51˚ 30’ N, 0˚ 7.65’ W", kCoordinateMinutes},
        {{51.5, -0.25}, kCoordinateSeconds, "51˚ 30’ 0” N, 0˚ 15’ 0” W", kCoordinateSeconds},
        {{-33.8688, 151.2093}, kCoordinateSeconds, "33˚ 52’ 7.68” S, 151˚ 12’ 33.48” E", kCoordinateSeconds},
        // Rounding to the shown digits carries into the next unit.
        {{51.99999999, 1.0}, kCoordinateMinutes, "52˚ 0’ N, 1˚ 0’ E", kCoordinateMinutes},
        {{51.0 + 59.999 / 3600.0, 1.0}, kCoordinateSeconds, "51˚ 1’ 0” N, 1˚ 0’ 0” E", kCoordinateSeconds},
        // Outside the grid, or an unknown format: decimal degrees.
        {{-33.8688, 151.2093}, kCoordinateGrid, "-33.8688˚, +151.2093˚", kCoordinateDegrees},
        {{10.0, 20.0}, 'xxxx', "+10˚, +20˚", kCoordinateDegrees},
    };
    for (const Case& c : cases)
    {
        // FormatCoordinate overwrites its format argument, so each case hands over a copy.
        NOSType format = c.format;
        EXPECT_EQ(S(u.FormatCoordinate(c.c, &format)), c.text);
        EXPECT_EQ(format, c.used) << c.text;
    }

    // A grid reference: the Ordnance Survey's example point, taken to WGS84.
    const CCoordinate wgs = ConvertOSGB36ToWGS84(ConvertNationalGridToOSGB36(651409.903, 313177.270));
    NOSType format = kCoordinateGrid;
    // The letters name the 100 km square. Easting 651409.903 and northing 313177.270 leave
    // 51409.903 and 13177.270 m within it, and the fractions are cut.
    EXPECT_EQ(S(u.FormatCoordinate(wgs, &format)), "TG 51409 13177");
    EXPECT_EQ(format, kCoordinateGrid);
    EXPECT_TRUE(u.CanFormatCoordinate(wgs, kCoordinateGrid));
    // The same southern point is refused for the grid but accepted in seconds, so the refusal
    // depends on the format as well as the place.
    EXPECT_FALSE(u.CanFormatCoordinate(CCoordinate(-33.0, 151.0), kCoordinateGrid));
    EXPECT_TRUE(u.CanFormatCoordinate(CCoordinate(-33.0, 151.0), kCoordinateSeconds));
    EXPECT_FALSE(u.CanFormatCoordinate(wgs, 'xxxx'));
    // A grid reference reuses the angle fields: the letters sit in the latitude degrees and the
    // northing in the latitude seconds, while the longitude degrees stay empty.
    const CoordinateTextParts parts = u.GetCoordinateParts(wgs, kCoordinateGrid);
    EXPECT_EQ(S(parts.latitudeDegrees), "TG");
    EXPECT_EQ(S(parts.latitudeSeconds), "13177");
    EXPECT_TRUE(parts.longitudeDegrees.IsEmpty());

    CCoordinate parsed;
    ASSERT_TRUE(u.ParseCoordinate(parts, parsed));
    // Cutting to whole metres can lose almost 1 m on each axis, about 1.41 m diagonally, so 1.5 m
    // is the tightest round limit that allows for it.
    EXPECT_LT(GetCoordinateDistance(parsed, wgs), 1.5);
}

TEST(CUnitConverter, Parsing)
{
    struct Case
    {
        const char* text;
        bool ok;
        double degrees;
    };
    // The hemisphere letter may stand before or after the numbers, and S or W negates: "W 0:15" is
    // -(15 / 60) = -0.25. Text after a valid number is ignored, but a letter without a number
    // fails.
    for (const Case& c : {Case{"51 30 15 N", true, 51.50416666666667}, Case{"W 0:15", true, -0.25},
                          Case{"-51.5", true, -51.5}, Case{"51˚ 30’ 15” S", true, -51.50416666666667},
                          Case{"  +7.5e0 ", true, 7.5}, Case{"S", false, 0.0}, Case{"", false, 0.0},
                          Case{"N x", false, 0.0}, Case{"12 abc", true, 12.0}})
    {
        // Starting from 99 shows that a failed parse writes 0 instead of leaving the old value.
        double degrees = 99.0;
        EXPECT_EQ(CUnitConverter::ParseAngle(c.text, degrees), c.ok) << c.text;
        EXPECT_NEAR(degrees, c.degrees, 1e-12) << c.text;
    }

    const CUnitConverter& u = *CUnitConverter::GetShared();
    CoordinateTextParts parts;
    parts.latitudeDegrees = "N 51"; // starts like a grid letter but is a latitude
    parts.latitudeMinutes = "30";
    parts.longitudeDegrees = "0";
    parts.longitudeMinutes = "15";
    // The longitude takes its hemisphere from this separate field, whereas the latitude has its
    // letter inside the degrees text.
    parts.longitudeHemisphere = "W";
    CCoordinate c;
    ASSERT_TRUE(u.ParseCoordinate(parts, c));
    EXPECT_NEAR(c.GetLatitude(), 51.5, 1e-12);
    EXPECT_NEAR(c.GetLongitude(), -0.25, 1e-12);
    // The hemisphere "W" is still set, but without any number the longitude is missing and the
    // whole parse fails.
    parts.longitudeDegrees = "";
    parts.longitudeMinutes = "";
    EXPECT_FALSE(u.ParseCoordinate(parts, c));

    // Numbers are read and written with a point whatever the locale.
    if (setlocale(LC_ALL, "de_DE.UTF-8") != nullptr)
    {
        // German uses a decimal comma, so a locale-dependent read would stop at 51. This part is
        // skipped where the locale is not installed.
        double degrees = 0;
        EXPECT_TRUE(CUnitConverter::ParseAngle("51.25", degrees));
        EXPECT_EQ(degrees, 51.25);
        EXPECT_EQ(S(u.FormatDistance(12345.0, kUnitsMetric)), "12.3 km");
        NOSType format = kCoordinateMinutes;
        EXPECT_EQ(S(u.FormatCoordinate(CCoordinate(51.5, -0.1275), &format)), "51˚ 30’ N, 0˚ 7.65’ W");
        // The locale belongs to the whole process, so it is put back for the tests that follow.
        setlocale(LC_ALL, "C");
    }
}

TEST(CUnitConverter, AnnouncesUnitPreferenceChanges)
{
    CUnitConverter& u = *CUnitConverter::GetShared();
    CountingListener listener;
    u.AddListener(&listener);
    NString units = "UnitConverterMeasurementUnits";
    NString format = "UnitConverterCoordinateFormat";
    NString all = "*";
    NString other = "SomethingElse";
    // The message is delivered by hand, with the preference's key as its parameter. Only 'pval'
    // for the units, the format or "*" is announced; another key or another message leaves the
    // count alone.
    u.DoMessage('pval', &units);
    EXPECT_EQ(listener.count, 1);
    u.DoMessage('pval', &other);
    u.DoMessage('pvch', &units);
    EXPECT_EQ(listener.count, 1);
    u.DoMessage('pval', &format);
    u.DoMessage('pval', &all);
    EXPECT_EQ(listener.count, 3);
    // The shared converter outlives this local listener, so it must not keep a pointer to it.
    u.RemoveListener(&listener);

    EXPECT_EQ(u.GetCoordinateFormat(), kCoordinateDegrees);
    // Either system is acceptable here; what matters is that IsMetric agrees with it.
    const NOSType units0 = u.GetMeasurementUnits();
    EXPECT_TRUE(units0 == kUnitsMetric || units0 == kUnitsImperial);
    EXPECT_EQ(u.IsMetric(), units0 == kUnitsMetric);
}

TEST(CUnitConverter, FollowsTheStoredPreferences)
{
    // The preferences in a store of this test's own.
    char folder[] = "/tmp/libtw-prefs-XXXXXX";
    // mkdtemp writes the final name over the X characters, which is why the path is a writable
    // array.
    ASSERT_NE(mkdtemp(folder), nullptr);
    // Must come before the first stored value, or the test would write to the store used until
    // now.
    NRegistryStore::Get().SetFile(NFile(NString(folder)).GetChild("Registry.sq3"));

    CUnitConverter converter;
    CountingListener listener;
    converter.AddListener(&listener);
    NPreferences* preferences = NPreferences::Get();
    ASSERT_EQ(preferences->StoreValue(kUnitConverterMeasurementUnitsKey, int32_t(kUnitsImperial)), kNoErr);
    ASSERT_EQ(preferences->StoreValue(kUnitConverterCoordinateFormatKey, int32_t(kCoordinateGrid)), kNoErr);
    // Each stored value reaches the listener through the converter once, without a direct
    // DoMessage call.
    EXPECT_EQ(listener.count, 2);
    EXPECT_EQ(converter.GetMeasurementUnits(), kUnitsImperial);
    EXPECT_EQ(converter.GetCoordinateFormat(), kCoordinateGrid);
    // With no system given, the stored one applies: 100 m is 328.08 feet.
    EXPECT_EQ(S(converter.FormatDistance(100.0)), "328 feet");

    preferences->RemoveValue(kUnitConverterMeasurementUnitsKey);
    preferences->RemoveValue(kUnitConverterCoordinateFormatKey);
    EXPECT_EQ(converter.GetCoordinateFormat(), kCoordinateDegrees);
    // The listener is declared after the converter and so destroyed first; it has to be removed
    // before that.
    converter.RemoveListener(&listener);

    // Points the store away from the temporary file before its folder is deleted.
    NRegistryStore::Get().SetFile(NFile());
    std::filesystem::remove_all(folder);
}
