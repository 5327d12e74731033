/*
 * Feeds location fixes to a device's beacon and checks what the tracking page makes of them: the
 * figure rows, the compass, the area to show and a track recorded into the library. Two tests set
 * fixes by hand with Fix(), and the last sends NMEA sentences through a pseudo-terminal so that
 * they take the whole way from port to label. The page listens to the beacon and the unit
 * preference, so after the first UpdateForDevice the tests change those and read the rows straight
 * away. The library and the preferences are process-wide, which is why the fixture gives each test
 * a fresh library and metric units.
 */
#include "CWidgetDeviceTracking.h"

#include "../Controllers/DeviceSheetTestSupport.h"
#include "../LibTW/GPSBabelTestSupport.h"
#include "../LibTW/SerialTestSupport.h"
#include "CFeatureTrack.h"
#include "CLabel.h"
#include "CLibrary.h"
#include "CLocationBeacon.h"
#include "CPseudoTerminal.h"
#include "CPushButton.h"
#include "CSerialNMEA.h"
#include "CTrackSample.h"
#include "CUnitConverter.h"
#include "CWidgetCompass.h"
#include "NMainLoop.h"
#include "NPreferences.h"

#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace
{
constexpr int32_t kReceiverType = 80002; // with the beacon attribute
constexpr int32_t kLoggerType = 80004;   // without

class WidgetDeviceTrackingTest : public DeviceSheetTest
{
protected:
    WidgetDeviceTrackingTest()
    {
        const std::string copy = test.Folder() / "library.plist";
        // Recording adds tracks to the open library, so a copy in the test's own folder is opened
        // and the fixture file stays empty for the next run.
        std::filesystem::copy_file(TW_FIXTURES "/Library/Plist/empty.plist", copy);
        // The qualified name calls CFeatureLibrary's own Open, past any override in CLibrary.
        EXPECT_EQ(CLibrary::Instance()->CFeatureLibrary::Open(NFile(copy.c_str())), kNoErr);
        // Set for each test because two of them switch to imperial, and the preference would
        // outlive them.
        NPreferences::Get()->SetValue(kUnitConverterMeasurementUnitsKey, int32_t(kUnitsMetric));
    }

    std::string Value(const CWidgetDeviceTracking& page, CWidgetDeviceTracking::Row row) const
    {
        return Text(page.GetValueLabel(row)->GetText());
    }

    // Fills in every figure whatever the flags say, so a row that ignored its flag would show a
    // number where the tests expect "Unknown". The figures are 3-4-5 triangles: velocity (3, 4, 0)
    // gives a speed of 5, and accuracies 3 and 4 combine to 5.
    static LocationFix Fix(int32_t flags, double latitude = 51.5, double longitude = -0.1)
    {
        LocationFix fix;
        fix.flags = flags;
        fix.position = CCoordinate(latitude, longitude);
        fix.position.SetAltitude(120.0);
        fix.velocity = CVelocity(3.0f, 4.0f, 0.0f);
        fix.accuracy[0] = 3.0f;
        fix.accuracy[1] = 4.0f;
        fix.heading = 90.0;
        return fix;
    }

    // Searches the whole library and returns the first track of that name, or null. The class is
    // compared before the cast, as the library mixes kinds of features. The library keeps
    // ownership of the result.
    CFeatureTrack* FindTrack(const char* name) const
    {
        CLibrary* library = CLibrary::Instance();
        for (CFeature* feature : library->GetFeatures(library->GetQueryObjectIds(nullptr)))
            if (feature->GetClass() == kLibraryClassTrack && Text(feature->GetName()) == name)
                return static_cast<CFeatureTrack*>(feature);
        return nullptr;
    }
};
} // namespace

TEST_F(WidgetDeviceTrackingTest, ShowsOnlyForBeaconsAndTheFiguresOfEachFix)
{
    auto logger = MakeDevice(kLoggerType, kDeviceClassSerial);
    CWidgetDeviceTracking hidden(logger.get());
    hidden.UpdateForDevice();
    // isHidden() is the useful question here: a widget without a parent starts hidden, so the
    // false for the second page shows that UpdateForDevice really showed it.
    EXPECT_TRUE(hidden.isHidden());

    auto device = MakeDevice(kReceiverType, kDeviceClassSerial, 7, "Boat");
    CWidgetDeviceTracking page(device.get());
    page.UpdateForDevice();
    EXPECT_FALSE(page.isHidden());
    EXPECT_EQ(Value(page, CWidgetDeviceTracking::kRowPosition), "Unknown");
    EXPECT_EQ(Value(page, CWidgetDeviceTracking::kRowDistance), "None");

    const CUnitConverter* units = CUnitConverter::GetShared();
    const LocationFix full =
        Fix(kLocationFixPosition | kLocationFixVelocity | kLocationFixAccuracy | kLocationFixHeading);
    // The expected texts come from the converter itself, so the test checks which figure goes in
    // which row and does not depend on number formats.
    const std::string position = Text(units->FormatCoordinate(full.position));
    const std::string altitude = Text(units->FormatCoordinateAltitude(full.position));
    const std::string speed = Text(units->FormatSpeed(5.0f));
    const std::string accuracy = "± " + Text(units->FormatDistance(5.0));
    struct Case
    {
        int32_t flags;
        std::vector<std::string> rows; // position, altitude, speed, accuracy
        bool compass;
        bool located;
    };
    // The order matters. The fix with no flags follows one with a position, so it shows that old
    // figures are cleared and do not linger. The last case has no velocity, which must leave the
    // speed unknown although the Fix carries one.
    const Case cases[] = {
        {kLocationFixVelocity, {"Unknown", "Unknown", speed, "Unknown"}, false, false},
        {kLocationFixPosition, {position, altitude, "Unknown", "Unknown"}, false, true},
        {0, {"Unknown", "Unknown", "Unknown", "Unknown"}, false, false},
        {kLocationFixPosition | kLocationFixAccuracy | kLocationFixHeading,
         {position, altitude, "Unknown", accuracy},
         true,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        device->GetBeacon()->SetLocation(Fix(c.flags));
        std::vector<std::string> rows;
        for (auto row : {CWidgetDeviceTracking::kRowPosition, CWidgetDeviceTracking::kRowAltitude,
                         CWidgetDeviceTracking::kRowVelocity, CWidgetDeviceTracking::kRowAccuracy})
            rows.push_back(Value(page, row));
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(page.GetCompass()->isEnabled(), c.compass);
        // Each Fix has a heading of 90, so 0 in the cases without the heading flag shows that the
        // compass is reset as well as disabled.
        EXPECT_EQ(page.GetCompass()->GetHeading(), c.compass ? 90.0 : 0.0);
        // Both buttons go by the position flag alone: a velocity without a position enables
        // neither.
        EXPECT_EQ(page.GetShowLocationButton()->isEnabled(), c.located);
        EXPECT_EQ(page.GetStartStopButton()->isEnabled(), c.located);
    }

    // Show location leads to the area around the position.
    std::vector<CCoordinateRect> shown;
    // Catches the area in place of a map. The handler refers to the local vector, so it is taken
    // out right after the click.
    CWidgetDeviceTracking::SetShowAreaHandler([&](const CCoordinateRect& area) { shown.push_back(area); });
    device->GetBeacon()->SetLocation(full);
    page.GetShowLocationButton()->click();
    CWidgetDeviceTracking::SetShowAreaHandler({});
    ASSERT_EQ(shown.size(), 1u);
    // Takes the larger and the smaller latitude, so the check does not depend on which corner lies
    // north. The area reaches 0.001 degrees either way from 51.5, hence 51.501 and 51.499.
    const double latitudes[] = {shown[0].GetTopLeft().GetLatitude(), shown[0].GetBottomRight().GetLatitude()};
    EXPECT_NEAR(std::max(latitudes[0], latitudes[1]), 51.501, 1e-9);
    EXPECT_NEAR(std::min(latitudes[0], latitudes[1]), 51.499, 1e-9);

    // New units re-format the rows at once.
    device->GetBeacon()->SetLocation(full);
    NPreferences::Get()->SetValue(kUnitConverterMeasurementUnitsKey, int32_t(kUnitsImperial));
    EXPECT_EQ(Value(page, CWidgetDeviceTracking::kRowVelocity), Text(units->FormatSpeed(5.0f)));
    // Guards the line above: speed was formatted in metric, so a preference change without effect
    // would be caught here.
    EXPECT_NE(Value(page, CWidgetDeviceTracking::kRowVelocity), speed);
}

TEST_F(WidgetDeviceTrackingTest, RecordsATrackIntoTheLibraryUntilStoppedOrDeleted)
{
    auto device = MakeDevice(kReceiverType, kDeviceClassSerial, 7, "Boat");
    CWidgetDeviceTracking page(device.get());
    CLocationBeacon* beacon = device->GetBeacon();
    // Recording can start once there is a position; until then the button is disabled and a click
    // would do nothing.
    beacon->SetLocation(Fix(kLocationFixPosition, 51.5, -0.1));
    ASSERT_TRUE(page.GetStartStopButton()->isEnabled());

    page.GetStartStopButton()->click();
    // The track is named after the device, here "Boat". It starts empty: the position known before
    // the click is not taken in, so there is nothing to show yet.
    CFeatureTrack* track = FindTrack("Track from Boat");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(beacon->GetRecordingTrack(), track);
    EXPECT_TRUE(track->IsEmpty());
    EXPECT_EQ(Text(page.GetStartStopButton()->text().toUtf8().constData()), "Stop Recording");
    EXPECT_FALSE(page.GetShowTrackButton()->isEnabled());

    // The two fixes are 0.001 degrees of latitude apart, about 111 m, which puts the track's
    // length just over the 100 checked below.
    beacon->SetLocation(Fix(kLocationFixPosition, 51.501, -0.1));
    beacon->SetLocation(Fix(kLocationFixPosition, 51.502, -0.1));
    EXPECT_TRUE(page.GetShowTrackButton()->isEnabled());
    const CUnitConverter* units = CUnitConverter::GetShared();
    EXPECT_GT(track->GetDistance(), 100.0);
    EXPECT_EQ(Value(page, CWidgetDeviceTracking::kRowDistance),
              Text(units->FormatDistance(track->GetDistance())));
    // Both recording rows follow a change of units at once.
    NPreferences::Get()->SetValue(kUnitConverterMeasurementUnitsKey, int32_t(kUnitsImperial));
    EXPECT_EQ(Value(page, CWidgetDeviceTracking::kRowDistance),
              Text(units->FormatDistance(track->GetDistance())));

    // Stopping keeps the track with what was recorded.
    page.GetStartStopButton()->click();
    // Stopping detaches the track from the beacon but leaves the same object in the library. The
    // distance row belongs to the running recording, so it falls back to "None" although the track
    // keeps its length.
    EXPECT_EQ(beacon->GetRecordingTrack(), nullptr);
    EXPECT_EQ(FindTrack("Track from Boat"), track);
    EXPECT_FALSE(track->IsEmpty());
    EXPECT_EQ(Value(page, CWidgetDeviceTracking::kRowDistance), "None");

    // Deleting the track being recorded ends the recording.
    page.GetStartStopButton()->click();
    CFeatureTrack* second = beacon->GetRecordingTrack();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, track);
    // From here on second must not be used: the library has removed it. The beacon has to let go
    // of it at the same moment, or the next fix would be added to a track that is gone.
    CLibrary::Instance()->RemoveFeatures({second});
    EXPECT_EQ(beacon->GetRecordingTrack(), nullptr);
    EXPECT_EQ(Text(page.GetStartStopButton()->text().toUtf8().constData()), "Start Recording");
    // A fix after the deletion must not bring the recording back to life.
    beacon->SetLocation(Fix(kLocationFixPosition, 51.503, -0.1));
    EXPECT_EQ(Value(page, CWidgetDeviceTracking::kRowDistance), "None");
}

// A receiver on a pseudo-terminal: the page follows its fixes, records them,
// and stays sound when the port goes away.
TEST_F(WidgetDeviceTrackingTest, FollowsALiveNMEAPortAndItsUnplugging)
{
    if (!HasRealGPSBabel())
        GTEST_SKIP() << "gpsbabel is not installed";
    CPseudoTerminal port;
    ASSERT_EQ(port.Open(), kNoErr);
    const std::string path = port.GetPortPath().GetUTF8();
    ScopedSerialPorts ports({path});
    // Declared before the panel, so the device is destroyed after the page that shows it; the
    // panel owns the page as its parent.
    CSerialNMEA device(nullptr, SerialDictionary(kReceiverType, path, 4800));
    // Shown in a white panel, as the device panel holds it.
    QWidget panel;
    QPalette white = panel.palette();
    white.setColor(QPalette::Window, Qt::white);
    panel.setPalette(white);
    panel.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(48, 0, 48, 26);
    auto* pagePointer = new CWidgetDeviceTracking(&device, &panel);
    CWidgetDeviceTracking& page = *pagePointer;
    layout->addWidget(pagePointer);
    panel.resize(760, 320);
    panel.show();
    if (std::getenv("TW_XVFB") != nullptr)
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
    int n = 0;
    // The condition is also the source: each pass writes one new NMEA sentence, lets the main loop
    // run for 0.05 s so it can arrive, then asks done(). The counter n lives outside, so a second
    // call goes on with fresh fixes where the first stopped. Gives up after 20 s.
    auto feed = [&](const std::function<bool()>& done)
    {
        return NMainLoop::RunUntil(
            [&]
            {
                const std::string fix = NMEAFix(n++, "030.0");
                port.Write(fix.data(), fix.size());
                NMainLoop::RunFor(0.05);
                return done();
            },
            20.0);
    };
    ASSERT_TRUE(feed([&] { return device.GetBeacon()->IsValid(); }));
    EXPECT_NE(Value(page, CWidgetDeviceTracking::kRowPosition), "Unknown");
    EXPECT_EQ(
        Value(page, CWidgetDeviceTracking::kRowPosition),
        Text(CUnitConverter::GetShared()->FormatCoordinate(device.GetBeacon()->GetLocation().position)));
    EXPECT_TRUE(page.GetShowLocationButton()->isEnabled());

    page.GetStartStopButton()->click();
    CFeatureTrack* track = device.GetBeacon()->GetRecordingTrack();
    ASSERT_NE(track, nullptr);
    // Show track comes on once points have been recorded, so the feed has to go on after the
    // click.
    ASSERT_TRUE(feed([&] { return page.GetShowTrackButton()->isEnabled(); }));

    if (const char* shot = std::getenv("TW_SCREENSHOT_DIR"))
    {
        NMainLoop::RunFor(0.2);
        EXPECT_TRUE(panel.grab().save(QString::fromUtf8(shot) + "/DeviceTrackingPage.png"));
    }

    // Unplugged: tracking stops, the recording keeps what arrived.
    port.Close();
    ports.Set({});
    device.UpdateStatus();
    NMainLoop::RunFor(0.2);
    EXPECT_EQ(device.GetStatus(), kDeviceStatusNoPath);
    EXPECT_FALSE(track->IsEmpty());
    // With the port gone the page's button must still leave the beacon without a recording, and
    // the track must stay in the library under its name.
    page.GetStartStopButton()->click();
    EXPECT_EQ(device.GetBeacon()->GetRecordingTrack(), nullptr);
    EXPECT_NE(FindTrack(Text(track->GetName()).c_str()), nullptr);
}
