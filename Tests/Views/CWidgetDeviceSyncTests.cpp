#include "../LibTW/Devices/DeviceTestSupport.h"
#include "AppTestSupport.h"
#include "CAppConstants.h"
#include "CCheckBox.h"
#include "CComboBox.h"
#include "CDeviceBabel.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CLibrary.h"
#include "CLocationServer.h"
#include "NPreferences.h"
#include "CPushButton.h"
#include "CQueryContainer.h"
#include "CQuerySimple.h"
#include "CQuerySmart.h"
#include "CSheetProgress.h"
#include "CTaskTransferFile.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "CWidgetDeviceSync.h"
#include "GPSBabelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Each type must match an entry that the fixture puts in the catalogue, since the page takes its
// options from there.
constexpr int32_t kGPXUnitType = 90101;
constexpr int32_t kReceiveOnlyType = 90102;
constexpr int32_t kNoTransferType = 90103;
constexpr int32_t kEraseType = 90104;

// A unit that GPSBabel reaches as a GPX file standing for its port.
class GPXUnit : public CLocationDevice, public CDeviceBabel
{
public:
    GPXUnit(const std::string& portPath, int32_t type)
        : CLocationDevice(nullptr, Properties(type)), port(portPath)
    {
    }
    // Ends the transfer while the object is still a GPXUnit. In the base destructors the overrides
    // below would no longer be reached.
    ~GPXUnit() override { DeleteTransfer(); }

    NThreadTask* Transfer(CDeviceTransfer* transfer) override { return CreateTransferTask(transfer); }
    NString GetBabelFormat() const override { return "gpx"; }
    NString GetBabelPort() const override { return port.c_str(); }

    // Static because it is called while the base class is being constructed, before port exists.
    static NDictionary Properties(int32_t type)
    {
        NDictionary properties;
        properties.SetValue(kDeviceNameKey, NString("Trail Unit"));
        properties.SetValue(kDeviceTypeKey, type);
        return properties;
    }

    std::string port;
};

// The minute is written as "0" plus n, so samples must not exceed 10. For n = 3 the point lies at
// latitude 46.503 and its time is 10:03:00Z.
std::string TrackGPX(const char* name, int samples)
{
    std::string text = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                       "xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><name>";
    text += name;
    text += "</name><trkseg>\n";
    for (int n = 0; n < samples; n++)
        text += "<trkpt lat=\"" + std::to_string(46.5 + n * 0.001) +
                "\" lon=\"7.25\"><ele>500</ele><time>2026-06-01T10:0" + std::to_string(n) +
                ":00Z</time></trkpt>\n";
    text += "</trkseg></trk>\n</gpx>\n";
    return text;
}

// Every waypoint has the same name but its own latitude. With 100,000 of them the last lies at 10
// + 99999 * 0.0001 = 19.9999, still a valid latitude.
std::string WaypointsGPX(int count, const char* name)
{
    std::string text = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                       "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    for (int n = 0; n < count; n++)
        text += "<wpt lat=\"" + std::to_string(10.0 + n * 0.0001) + "\" lon=\"20.0\"><name>" + name +
                "</name></wpt>\n";
    text += "</gpx>\n";
    return text;
}

// The application library in a folder of the test's own, a catalogue with
// units of several abilities, and the result messages recorded.
class DeviceSyncTest : public DeviceTest
{
protected:
    // The catalogue and preferences must be in place before a page is made. GPXUnit gets its type
    // only as a number, and the ability bits behind that number come from these entries.
    DeviceSyncTest()
    {
        catalog.SetEntry(MakeCatalogEntry(kGPXUnitType, kDeviceClassUSB, 0xFC, "GPX Unit"));
        catalog.SetEntry(MakeCatalogEntry(kReceiveOnlyType, kDeviceClassUSB, 0xE0, "Logger"));
        catalog.SetEntry(MakeCatalogEntry(kNoTransferType, kDeviceClassUSB, 0x01, "Receiver"));
        catalog.SetEntry(MakeCatalogEntry(kEraseType, kDeviceClassUSB, 0x02 | 0x10 | 0x80, "Eraser"));
        // Turns on the conversion of received names, which is why the tests expect "MORNING RUN"
        // to arrive as "Morning run" and "WPT" as "Wpt".
        NPreferences::Get()->SetValue(kPrefConvertText, NVariant(true));
        NPreferences::Get()->SetValue(kPrefConvertTextStyle, NVariant(int32_t('caps')));
        EXPECT_EQ(CLibrary::Instance()->Open(NFile((app.Folder() / "Sync.db3").c_str())), kNoErr);
        // New objects go straight into the library (the window is not made).
        CWidgetDeviceSync::SetImportHandler(
            [](const std::vector<CLibraryObject*>& objects)
            {
                std::vector<CFeature*> features;
                // The cast checks nothing at run time: the handler relies on every imported object
                // being a feature.
                for (CLibraryObject* object : objects)
                    features.push_back(static_cast<CFeature*>(object));
                CLibrary::Instance()->AddFeatures(features);
            });
    }
    ~DeviceSyncTest() override
    {
        // The handler is static and would outlive the test, so it is cleared before the library it
        // writes to is closed.
        CWidgetDeviceSync::SetImportHandler({});
        CLibrary::Instance()->Close();
    }

    std::vector<CFeature*> Features() { return CLibrary::Instance()->GetFeatures({}); }
    std::vector<CFeature*> OfClass(int32_t classCode) { return FilterObjectsByClass(Features(), classCode); }

    // Pumps the main loop, because the transfer finishes through it. Returns false if the page
    // still holds a transfer when the wait runs out.
    bool WaitIdle(CWidgetDeviceSync& page)
    {
        return PumpUntil([&] { return page.GetTransfer() == nullptr; });
    }

    // Declared before results, which refers to the message list inside it. A test therefore sees
    // messages as soon as they are recorded.
    AppTestFolder app;
    TempFolder unit;
    std::vector<std::string>& results = app.messages;
};

std::vector<std::string> Entries(const CComboBox* list)
{
    std::vector<std::string> entries;
    for (int n = 0; n < list->count(); n++)
        entries.push_back(list->itemText(n).toStdString());
    return entries;
}
} // namespace

TEST_F(DeviceSyncTest, OptionsFollowTheDeviceAbilities)
{
    struct Case
    {
        int32_t type;
        size_t entries;
        bool listEnabled, waypoints, routes, tracks, erase, transfer;
    };
    // The number of entries counts directions: 2 for both ways, 1 for receiving only, 0 for none.
    // With no direction the list, the boxes and the Transfer button are all off.
    const Case cases[] = {
        {kGPXUnitType, 2, true, true, true, true, false, true},
        {kReceiveOnlyType, 1, true, true, true, true, false, true},
        {kNoTransferType, 0, false, false, false, false, false, false},
        {kEraseType, 2, true, true, false, false, true, true},
    };
    for (const Case& c : cases)
    {
        GPXUnit device(unit / "unit.gpx", c.type);
        CWidgetDeviceSync page(&device);
        SCOPED_TRACE(c.type);
        EXPECT_EQ(page.GetDirectionList()->count(), int(c.entries));
        EXPECT_EQ(page.GetDirectionList()->isEnabled(), c.listEnabled);
        EXPECT_EQ(page.GetWaypointsBox()->isChecked(), c.waypoints);
        EXPECT_EQ(page.GetWaypointsBox()->isEnabled(), c.waypoints);
        EXPECT_EQ(page.GetRoutesBox()->isChecked(), c.routes);
        EXPECT_EQ(page.GetTracksBox()->isChecked(), c.tracks);
        // The page is never shown, so isVisible would be false for every child. isVisibleTo tells
        // whether the button would appear along with the page.
        EXPECT_EQ(page.GetEraseButton()->isVisibleTo(&page), c.erase);
        EXPECT_EQ(page.GetTransferButton()->isEnabled(), c.transfer);
    }

    // Unchecking every box disables Transfer.
    GPXUnit device(unit / "unit.gpx", kReceiveOnlyType);
    CWidgetDeviceSync page(&device);
    // All three boxes start checked for this type, as its row in the table says, so one click on
    // each clears them.
    for (CCheckBox* box : {page.GetWaypointsBox(), page.GetRoutesBox(), page.GetTracksBox()})
        box->click();
    EXPECT_FALSE(page.GetTransferButton()->isEnabled());
    EXPECT_EQ(Entries(page.GetDirectionList()),
              (std::vector<std::string>{"From the device to this computer"}));
}

TEST_F(DeviceSyncTest, PlacesNestUnderFoldersAndTheChoiceSurvivesRebuilds)
{
    auto* folder = new CQueryContainer();
    folder->SetName("Holidays");
    auto* trip10 = new CQuerySimple();
    trip10->SetName("trip 10");
    auto* trip2 = new CQuerySimple();
    trip2->SetName("Trip 2");
    auto* smart = new CQuerySmart();
    smart->SetName("Alpha");
    auto* inner = new CQuerySimple();
    inner->SetName("Alps");
    CLibrary::Instance()->AddQueries({smart, trip10, trip2, folder, inner});
    // The inner query is in the library as well as in the folder, yet it must be listed once,
    // indented below "Holidays".
    folder->AddObjects(std::vector<CQuery*>{inner});

    GPXUnit device(unit / "unit.gpx", kGPXUnitType);
    CWidgetDeviceSync page(&device);
    const std::string indent = "    ";
    // After the two directions come the folder with its content, then the simple queries, then the
    // smart one, although "Alpha" sorts first by name. Within the simple ones case is ignored and
    // 2 comes before 10.
    EXPECT_EQ(
        Entries(page.GetDirectionList()),
        (std::vector<std::string>{"From the device to this computer", "From this computer to the device",
                                  "Holidays", indent + "Alps", "Trip 2", "trip 10", "Alpha"}));

    // Counting from 0, index 5 is "trip 10": two directions, "Holidays", "Alps", "Trip 2", then
    // this one. Choosing a place also means sending, hence direction 1.
    page.GetDirectionList()->setCurrentIndex(5);
    EXPECT_EQ(page.GetSelectedPlace(), trip10);
    EXPECT_EQ(page.GetDirection(), 1);
    page.GetTracksBox()->click();
    auto* added = new CQuerySimple();
    added->SetName("Trip 1");
    // "Trip 1" sorts before "Trip 2" and pushes the chosen entry from index 5 to 6. The page must
    // keep the choice by its object, as the old index would now mean "Trip 2".
    CLibrary::Instance()->AddQueries({added});
    EXPECT_EQ(page.GetDirectionList()->count(), 8);
    EXPECT_EQ(page.GetSelectedPlace(), trip10) << "the chosen entry is kept";
    EXPECT_FALSE(page.GetTracksBox()->isChecked()) << "check marks stay";
    // A rename also has to reach the list: the same query stays chosen while its entry shows the
    // new text.
    trip10->SetName("Trip 30");
    EXPECT_EQ(page.GetSelectedPlace(), trip10);
    EXPECT_EQ(page.GetDirectionList()->currentText().toStdString(), "Trip 30");
}

TEST_F(DeviceSyncTest, ReceivesATrackThenSendsOnePlaceReadBackByGPSBabel)
{
    if (!HasRealGPSBabel())
        GTEST_SKIP() << "gpsbabel is not installed";
    unit.Write("unit.gpx", TrackGPX("MORNING RUN", 5));
    GPXUnit device(unit / "unit.gpx", kGPXUnitType);
    CWidgetDeviceSync page(&device);

    // Nothing was chosen in the list, so the page uses its first entry, which receives from the
    // device.
    page.GetTransferButton()->click();
    ASSERT_NE(page.GetProgressSheet(), nullptr);
    EXPECT_FALSE(page.GetTransferButton()->isEnabled()) << "one transfer at a time";
    ASSERT_TRUE(WaitIdle(page));
    EXPECT_EQ(page.GetProgressSheet(), nullptr);
    ASSERT_EQ(OfClass(kLibraryClassTrack).size(), 1u);
    EXPECT_EQ(Text(OfClass(kLibraryClassTrack)[0]->GetName()), "Morning run");
    EXPECT_EQ(static_cast<CFeatureTrack*>(OfClass(kLibraryClassTrack)[0])->GetSamples().size(), 5u);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], "The transfer is complete. / 1 item was transferred.");

    // The same again: merged, nothing new.
    page.GetTransferButton()->click();
    // Reads the same file a second time. The count of one track below shows that known samples are
    // recognised and not added again.
    ASSERT_TRUE(WaitIdle(page));
    EXPECT_EQ(OfClass(kLibraryClassTrack).size(), 1u);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], "The transfer is complete. / No new items were transferred.");

    // Send one place: only its waypoint reaches the unit.
    auto* inPlace = new CFeatureWaypoint();
    inPlace->SetName("Hut");
    inPlace->SetCoordinate(CCoordinate(46.6, 7.3, 0.0));
    auto* outside = new CFeatureWaypoint();
    outside->SetName("Elsewhere");
    outside->SetCoordinate(CCoordinate(47.0, 8.0, 0.0));
    CLibrary::Instance()->AddFeatures({inPlace, outside});
    auto* place = new CQuerySimple();
    place->SetName("Hike");
    place->AddObjects(std::vector<CFeature*>{inPlace});
    CLibrary::Instance()->AddQueries({place});
    // Adding the query may already have rebuilt the list, so the step passes either when the entry
    // is picked by its identifier or when the place is already the current one.
    ASSERT_TRUE(page.GetDirectionList()->SelectTag(QVariant::fromValue<qlonglong>(place->GetId())) ||
                page.GetSelectedPlace() == place);
    page.GetTransferButton()->click();
    // The library may change while the unit is written: the transfer holds copies.
    inPlace->SetName("Renamed meanwhile");
    ASSERT_TRUE(WaitIdle(page));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2], "The transfer is complete. / 1 item was transferred.");

    // Reads the unit's file with a separate run of the program, so the check does not depend on
    // the application's own reading of GPX.
    const ProgramRun back =
        RunProgram({"gpsbabel", "-i", "gpx", "-f", unit / "unit.gpx", "-o", "csv", "-F", "-"});
    ASSERT_TRUE(back.Succeeded()) << back.output;
    EXPECT_NE(back.output.find("Hut"), std::string::npos) << back.output;
    EXPECT_EQ(back.output.find("Elsewhere"), std::string::npos) << back.output;
    EXPECT_EQ(back.output.find("Renamed"), std::string::npos) << back.output;
}

TEST_F(DeviceSyncTest, CancelShowsNothingAndNeverWaitsForTheDeviceProgram)
{
    // The script reports that it has started, then blocks until the file "go" appears. That holds
    // the transfer open for as long as the test needs.
    FakeGPSBabel fake("touch \"$D/started\"\n" + FakeGPSBabel::Await("go") + "exit 0");
    ScopedGPSBabelPath path(fake.Path());
    unit.Write("unit.gpx", TrackGPX("Run", 3));
    GPXUnit device(unit / "unit.gpx", kGPXUnitType);
    CWidgetDeviceSync page(&device);

    page.GetTransferButton()->click();
    ASSERT_TRUE(fake.WaitFor("started"));
    ASSERT_NE(page.GetProgressSheet(), nullptr);
    page.GetProgressSheet()->GetCancelButton()->click();
    // Returned while the program still runs: the sheet is gone at once.
    EXPECT_FALSE(fake.Exists("go"));
    EXPECT_EQ(page.GetProgressSheet(), nullptr);
    // Lets the script end. Only then can the page drop its transfer, and a cancelled one must
    // leave neither a message nor new features.
    fake.Touch("go");
    ASSERT_TRUE(WaitIdle(page));
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(Features().empty());
    EXPECT_TRUE(page.GetTransferButton()->isEnabled());
}

TEST_F(DeviceSyncTest, AKilledTransferKeepsTheLibraryAndSaysSo)
{
    // The program writes half a file, then dies.
    FakeGPSBabel fake(
        "out=''; prev=''; for a in \"$@\"; do [ \"$prev\" = -F ] && out=\"$a\"; prev=\"$a\"; done\n"
        "printf '<?xml version=\"1.0\"?><gpx><trk><name>Half</name><trkseg><trkpt lat=\"1\" "
        "lon=\"2\">' > \"$out\"\nkill -9 $$");
    // Made after the script and so destroyed before it: the path is given up while the program it
    // names still exists.
    ScopedGPSBabelPath path(fake.Path());
    auto* kept = new CFeatureWaypoint();
    kept->SetName("Kept");
    kept->SetCoordinate(CCoordinate(10.0, 20.0, 0.0));
    CLibrary::Instance()->AddFeatures({kept});

    GPXUnit device(unit / "unit.gpx", kGPXUnitType);
    CWidgetDeviceSync page(&device);
    page.GetTransferButton()->click();
    ASSERT_TRUE(WaitIdle(page));
    ASSERT_EQ(Features().size(), 1u);
    // Compares pointers: the waypoint must be the same object as before, not an equal one loaded
    // again.
    EXPECT_EQ(Features()[0], kept);
    ASSERT_EQ(results.size(), 1u);
    // rfind with position 0 matches only at the start, so this tests the beginning of the text and
    // leaves the rest of the error open.
    EXPECT_EQ(results[0].rfind("The transfer failed. / The device reported error", 0), 0u) << results[0];
}

TEST_F(DeviceSyncTest, AHundredThousandWaypointsOfOneNameArriveWhole)
{
    // A program that hands the unit's file on as it is: the real one takes
    // minutes to make 100,000 equal names unique.
    FakeGPSBabel fake("in=''; out=''; prev=''; for a in \"$@\"; do [ \"$prev\" = -f ] && in=\"$a\"; "
                      "[ \"$prev\" = -F ] && out=\"$a\"; prev=\"$a\"; done\ncp \"$in\" \"$out\"");
    ScopedGPSBabelPath path(fake.Path());
    constexpr int kCount = 100000;
    unit.Write("unit.gpx", WaypointsGPX(kCount, "WPT"));
    GPXUnit device(unit / "unit.gpx", kReceiveOnlyType);
    CWidgetDeviceSync page(&device);
    page.GetTransferButton()->click();
    // Runs the loop directly with a limit of 120 seconds, because a file of this size may need
    // longer than the usual wait.
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return page.GetTransfer() == nullptr; }, 120.0));
    const std::vector<CFeature*> waypoints = OfClass(kLibraryClassWaypoint);
    // Equal names must not be taken for duplicates: the waypoints differ in latitude, so all
    // 100,000 have to arrive.
    ASSERT_EQ(waypoints.size(), size_t(kCount));
    EXPECT_EQ(Text(waypoints[0]->GetName()), "Wpt");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], "The transfer is complete. / 100000 items were transferred.");
}

TEST_F(DeviceSyncTest, UnpluggingDuringATransferDismissesTheSheetAndStillReports)
{
    FakeGPSBabel fake("touch \"$D/started\"\n" + FakeGPSBabel::Await("go") + "exit 0");
    ScopedGPSBabelPath path(fake.Path());
    // Made with new and handed to the location server, unlike the local devices of the other
    // tests. The pointer is not used again once the device has been removed.
    auto* device = new GPXUnit(unit / "unit.gpx", kGPXUnitType);
    GetLocationServer()->AddDevice(device);
    CWidgetDeviceSync page(device);
    page.GetTransferButton()->click();
    ASSERT_TRUE(fake.WaitFor("started"));
    // Released before the removal, so that the script can end even if taking the device away has
    // to wait for it.
    fake.Touch("go");
    GetLocationServer()->RemoveDevice(device);
    // No loop runs after RemoveDevice, so the sheet, the transfer and the page's device pointer
    // must all be cleared, and the message recorded, by the time it returns.
    EXPECT_EQ(page.GetProgressSheet(), nullptr);
    EXPECT_EQ(page.GetTransfer(), nullptr);
    EXPECT_EQ(page.GetDevice(), nullptr);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], "The transfer failed. / The device was disconnected or could not be found. What "
                          "arrived complete before then was kept.");
}
