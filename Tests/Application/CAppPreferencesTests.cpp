/*
 * Checks how a preference is resolved: a stored value of the right type wins, and otherwise the
 * registered default is returned. The fixture points the global registry store at a file in a
 * fresh temporary folder, so a test begins with nothing stored, and it collects log lines for the
 * tests to count. A test first calls RegisterDefaults, then writes through NPreferences and reads
 * back through the typed getters of CAppPreferences. The log tells the two kinds of fallback
 * apart, since a missing value is silent and a wrongly typed one leaves a line.
 */
#include "CAppConstants.h"
#include "CAppPreferences.h"
#include "CMapLayer.h"
#include "NPreferences.h"
#include "Platform/NRegistryStore.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The registry file, the defaults and the log observer are shared by the whole process. Whatever
// SetUp replaces here, TearDown has to put back, or later tests in the same run would see it.
class CAppPreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NRegistryStore::Get().SetFile(mFolder.File("config/Registry.sq3"));
        // RegisterDefaults changes the global dictionary, so a copy is held for TearDown to
        // restore.
        mSavedDefaults = NPreferences::Get()->GetDefaults();
        CMapLayer::SetLogObserver([this](const NString& line) { mLog.push_back(line); });
    }
    void TearDown() override
    {
        // The observer captured this fixture, so it is removed before mLog is destroyed.
        CMapLayer::SetLogObserver(nullptr);
        NPreferences::Get()->SetDefaults(mSavedDefaults);
        // Members are destroyed after TearDown, so the store lets go of its file while the
        // temporary folder still exists.
        NRegistryStore::Get().SetFile(NFile());
    }

    TempFolder mFolder;
    NDictionary mSavedDefaults;
    std::vector<NString> mLog;
};
} // namespace

// With nothing stored, the getters return the registered defaults. Types are checked apart from
// values because the number getters also convert: an integer 5 would pass the value check for the
// beacon speed but fail the type check.
TEST_F(CAppPreferencesTest, EmptyStoreReadsEveryDefaultWithItsType)
{
    CAppPreferences::RegisterDefaults(nullptr, kRendererSoftware, true);
    NPreferences* prefs = NPreferences::Get();

    // The comparison covers order as well as content, so a default that is added or moved needs
    // the same change in this list.
    const std::vector<NString> expectedOrder = {"MapRenderer",
                                                "WebMap",
                                                "NavigateSpeech",
                                                "ConvertText",
                                                "ConvertTextStyle",
                                                "MapThemeRouteDash",
                                                "MapThemeRouteWidth",
                                                "MapThemeRouteColor",
                                                "MapThemeTrackWidth",
                                                "MapThemeTrackColor",
                                                "UnitConverterMeasurementUnits",
                                                "UnitConverterCoordinateFormat",
                                                "RouteServerDefaultType",
                                                "RouteServerDefaultTarget",
                                                "RouteServerDefaultHazards",
                                                "TileServerDiskCacheCanRead",
                                                "TileServerDiskCacheCanWrite",
                                                "LocationServerBeaconSpeed",
                                                "SUCheckEnabled",
                                                "SUCheckInterval"};
    EXPECT_EQ(CAppPreferences::GetDefaultKeys(), expectedOrder);

    // Four-character codes written out as literals, so a constant whose value changes fails here.
    // They are held as int32_t but read as uint32_t. With the usual compilers 'soft' is
    // 0x736F6674, and ASCII letters keep the top bit clear, so the sign never matters.
    const struct
    {
        const char* key;
        uint32_t code;
    } codes[] = {{"MapRenderer", 'soft'},
                 {"WebMap", 'goog'},
                 {"ConvertTextStyle", 'caps'},
                 {"MapThemeRouteDash", 'sold'},
                 {"MapThemeRouteWidth", 'mean'},
                 {"MapThemeTrackWidth", 'vhin'},
                 {"UnitConverterMeasurementUnits", 'metu'},
                 {"UnitConverterCoordinateFormat", 'cdeg'},
                 {"RouteServerDefaultType", 'auto'},
                 {"RouteServerDefaultTarget", 'time'}};
    for (const auto& row : codes)
    {
        EXPECT_TRUE(prefs->GetValue(row.key).IsType<int32_t>()) << row.key;
        EXPECT_EQ(CAppPreferences::GetCode(row.key), row.code) << row.key;
    }
    for (const char* key : {"NavigateSpeech", "ConvertText", "TileServerDiskCacheCanRead",
                            "TileServerDiskCacheCanWrite", "SUCheckEnabled"})
    {
        EXPECT_TRUE(prefs->GetValue(key).IsType<bool>()) << key;
        EXPECT_TRUE(CAppPreferences::GetBoolean(key)) << key;
    }
    EXPECT_EQ(CAppPreferences::GetInt32("RouteServerDefaultHazards"), 4);
    EXPECT_TRUE(prefs->GetValue("LocationServerBeaconSpeed").IsType<float>());
    EXPECT_EQ(CAppPreferences::GetFloat32("LocationServerBeaconSpeed"), 5.0f);
    EXPECT_TRUE(prefs->GetValue("SUCheckInterval").IsType<double>());
    EXPECT_EQ(CAppPreferences::GetFloat64("SUCheckInterval"), 86400.0);
    EXPECT_EQ(CAppPreferences::GetColor("MapThemeRouteColor"), NColor(0.0f, 0.0f, 1.0f, 0.65f));
    EXPECT_EQ(CAppPreferences::GetColor("MapThemeTrackColor"), NColor(1.0f, 0.0f, 0.0f, 0.75f));
    // Reading a default because no value is stored must not log anything.
    EXPECT_TRUE(mLog.empty());
}

// RegisterDefaults may be called repeatedly. The last argument picks the default units, false for
// imperial and true for metric, and the latest call decides as long as nothing is stored.
TEST_F(CAppPreferencesTest, UnitDefaultFollowsTheLocaleUntilAValueIsStored)
{
    CAppPreferences::RegisterDefaults(nullptr, kRendererSoftware, false);
    EXPECT_EQ(CAppPreferences::GetCode(kPrefMeasurementUnits), kUnitsImperial);
    CAppPreferences::RegisterDefaults(nullptr, kRendererSoftware, true);
    EXPECT_EQ(CAppPreferences::GetCode(kPrefMeasurementUnits), kUnitsMetric);

    ASSERT_EQ(NPreferences::Get()->StoreValue(kPrefMeasurementUnits, NVariant(int32_t(kUnitsImperial))),
              kNoErr);
    // The default is metric again, yet the stored imperial code must still be the one that is
    // read.
    CAppPreferences::RegisterDefaults(nullptr, kRendererSoftware, true);
    EXPECT_EQ(CAppPreferences::GetCode(kPrefMeasurementUnits), kUnitsImperial);
}

// Three values get a type that does not fit their default: text for a number, an integer for a
// boolean and text for a colour. The speed of 2.5 has the right type and shows that good values
// still get through.
TEST_F(CAppPreferencesTest, StoredValuesOfTheWrongTypeReadAsTheirDefaultsWithALogLine)
{
    CAppPreferences::RegisterDefaults(nullptr, kRendererOpenGL, true);
    NPreferences* prefs = NPreferences::Get();
    ASSERT_EQ(prefs->StoreValue(kPrefUpdateCheckInterval, NVariant(NString("daily"))), kNoErr);
    ASSERT_EQ(prefs->StoreValue(kPrefNavigateSpeech, NVariant(int32_t(0))), kNoErr);
    ASSERT_EQ(prefs->StoreValue(kPrefMapThemeTrackColor, NVariant(NString("red"))), kNoErr);
    ASSERT_EQ(prefs->StoreValue(kPrefBeaconSpeed, NVariant(2.5f)), kNoErr);

    EXPECT_EQ(CAppPreferences::GetFloat64(kPrefUpdateCheckInterval), 86400.0);
    // The stored integer 0 would give false if it were converted, so true can come only from the
    // default.
    EXPECT_TRUE(CAppPreferences::GetBoolean(kPrefNavigateSpeech));
    EXPECT_EQ(CAppPreferences::GetColor(kPrefMapThemeTrackColor), kColorTrackDefault);
    EXPECT_EQ(CAppPreferences::GetFloat32(kPrefBeaconSpeed), 2.5f);
    EXPECT_EQ(CAppPreferences::GetCode(kPrefMapRenderer), kRendererOpenGL);

    // One line for each of the three misfits. Neither the valid speed nor the renderer, which was
    // never stored, adds one. The first line names the interval because that key comes first
    // above.
    ASSERT_EQ(mLog.size(), 3u);
    EXPECT_TRUE(mLog[0].Contains("SUCheckInterval"));

    // Whole numbers come back from the registry as integers and still read
    // as the default's number type.
    ASSERT_EQ(prefs->StoreValue(kPrefUpdateCheckInterval, NVariant(3600.0)), kNoErr);
    ASSERT_EQ(prefs->StoreValue(kPrefBeaconSpeed, NVariant(2.0f)), kNoErr);
    EXPECT_EQ(CAppPreferences::GetFloat64(kPrefUpdateCheckInterval), 3600.0);
    EXPECT_EQ(CAppPreferences::GetFloat32(kPrefBeaconSpeed), 2.0f);
    // The count runs over the whole test, so an unchanged 3 means both whole numbers were
    // converted without a complaint.
    EXPECT_EQ(mLog.size(), 3u);
}
