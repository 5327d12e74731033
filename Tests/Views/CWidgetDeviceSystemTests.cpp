/*
 * Puts the device system page through its paths from the outside: a device or the manager is
 * changed, then the page's labels, buttons and report sheets are read back. The fixture supplies a
 * real CDeviceManager over a CLocationServer plus one catalogue entry for a type the catalogue
 * cannot tell apart, and MakeDevice supplies the devices. A page takes one of two shapes by its
 * device: a single device with name, type, connection and status, or the computer with its list of
 * serial devices. Report sheets, preferences, the file chooser and the main loop's clock are
 * shared by the whole process, so what a test leaves there would reach the next one.
 */
#include "CWidgetDeviceSystem.h"

#include "../Controllers/DeviceSheetTestSupport.h"
#include "CBrowserSerialDevices.h"
#include "CDeviceManager.h"
#include "CLabel.h"
#include "CLocationBeacon.h"
#include "CPushButton.h"
#include "CSegmentedButton.h"
#include "CSerialDeviceManager.h"
#include "CSheetDeviceReport.h"
#include "CSheetFile.h"
#include "NMainLoop.h"
#include "NPreferences.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace
{
constexpr int32_t kReceiverType = 80002;
constexpr int32_t kUnrecognisedType = 20089;

class WidgetDeviceSystemTest : public DeviceSheetTest
{
protected:
    // The order counts: the preference goes before manager.Load(), so that serial devices stored
    // by an earlier test do not come back and upset the row counts.
    WidgetDeviceSystemTest()
    {
        NPreferences::Get()->RemoveValue(kDeviceManagerPreference);
        catalog.SetEntry(MakeCatalogEntry(kUnrecognisedType, kDeviceClassUSB, 0, "Unknown Garmin"));
        manager.Load();
    }
    ~WidgetDeviceSystemTest() override
    {
        // The sheets are top-level widgets that no fixture member owns, so one left behind would
        // be counted by the next test's OpenReports(). topLevelWidgets() returns its list by
        // value, so deleting a sheet does not disturb the loop.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<CSheetDeviceReport*>(widget) != nullptr)
                delete widget;
    }

    // The report sheets open now.
    static int OpenReports()
    {
        // Counts visible sheets rather than existing ones, because a dismissed sheet may live on
        // hidden until the destructor deletes it. The bool adds 0 or 1.
        int open = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            open += qobject_cast<CSheetDeviceReport*>(widget) != nullptr && widget->isVisible();
        return open;
    }
    static void CloseReports()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<CSheetDeviceReport*>(widget))
                sheet->reject();
    }

    // The manager keeps to the server's address, so the server is declared first: it is built
    // before the manager and destroyed after it.
    CLocationServer server{nullptr, false};
    CDeviceManager manager{&server};
};
} // namespace

TEST_F(WidgetDeviceSystemTest, ShowsTheDeviceNameTypeConnectionAndStatus)
{
    auto device = MakeDevice(kReceiverType, kDeviceClassSerial, 7, "Boat", "/dev/ttyUSB3");
    CWidgetDeviceSystem page(device.get(), nullptr, &manager);
    EXPECT_FALSE(page.IsComputerMode());
    EXPECT_EQ(Text(page.GetTitleLabel()->GetText()), "Device");
    EXPECT_EQ(Text(page.GetNameValue()->GetText()), "Boat");
    EXPECT_EQ(Text(page.GetDescriptionValue()->GetText()), "NMEA Receiver");
    EXPECT_EQ(Text(page.GetConnectionValue()->GetText()), "/dev/ttyUSB3");
    struct Case
    {
        int32_t status;
        const char* text;
        const char* light;
    };
    // Several numbers share a light, so text and light are checked separately: 2 and 3 are both
    // amber with different texts, while 7 reads exactly as 1 does.
    const Case cases[] = {
        {0, "Not connected", "DeviceStatusGray"}, {1, "Cannot be opened", "DeviceStatusRed"},
        {2, "Opening…", "DeviceStatusAmber"},     {3, "Waiting for data…", "DeviceStatusAmber"},
        {4, "Connected", "DeviceStatusGreen"},    {7, "Cannot be opened", "DeviceStatusRed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        device->SetStatus(c.status);
        // The status is followed by an explicit refresh before the label is read. The name further
        // down needs none: SetDeviceName reaches the label by itself.
        page.UpdateVisibility();
        EXPECT_EQ(Text(page.GetStatusText()->GetText()), c.text);
        EXPECT_STREQ(CWidgetDeviceSystem::GetStatusImage(c.status), c.light);
    }
    device->SetDeviceName("Dinghy");
    EXPECT_EQ(Text(page.GetNameValue()->GetText()), "Dinghy");
}

// The report is offered once per page: for the types the catalogue cannot
// tell apart when the panel shows, and after a type change of a disk or USB
// device.
TEST_F(WidgetDeviceSystemTest, OffersTheReportOnce)
{
    auto unknown = MakeDevice(kUnrecognisedType, kDeviceClassUSB);
    CWidgetDeviceSystem first(unknown.get(), nullptr, &manager);
    // Building the page offers nothing yet; the offer comes with UpdateForDevice, when the panel
    // shows.
    EXPECT_EQ(OpenReports(), 0);
    first.UpdateForDevice();
    EXPECT_EQ(OpenReports(), 1);
    CloseReports();
    // The first sheet is closed by now, so a count of 0 proves that the page remembers its offer,
    // not that an open sheet held back a second one.
    first.UpdateForDevice();
    EXPECT_EQ(OpenReports(), 0);
    EXPECT_TRUE(first.WasReportOffered());

    auto disk = MakeDevice(kDiskType, kDeviceClassDisk);
    CWidgetDeviceSystem second(disk.get(), nullptr, &manager);
    // For a type the catalogue knows, neither showing the panel nor a rename offers the report.
    // The first type change does, and the second one finds the offer used up.
    second.UpdateForDevice();
    disk->SetDeviceName("Renamed");
    EXPECT_EQ(OpenReports(), 0);
    disk->SetDeviceType(kDiskOtherType);
    EXPECT_EQ(OpenReports(), 1);
    CloseReports();
    disk->SetDeviceType(kDiskThirdType);
    EXPECT_EQ(OpenReports(), 0);

    // A serial device's type change offers nothing.
    auto serial = MakeDevice(kReceiverType, kDeviceClassSerial);
    CWidgetDeviceSystem third(serial.get(), nullptr, &manager);
    serial->SetDeviceType(80003);
    EXPECT_EQ(OpenReports(), 0);
}

TEST_F(WidgetDeviceSystemTest, TheComputerListsItsSerialDevices)
{
    auto computer = MakeDevice(kDeviceTypeSystem, kDeviceClassSystem);
    CWidgetDeviceSystem page(computer.get(), nullptr, &manager);
    // Fatal on failure, because the list, its browser and the two buttons read below belong to
    // computer mode. The null name label shows that the two modes do not share their widgets.
    ASSERT_TRUE(page.IsComputerMode());
    EXPECT_EQ(Text(page.GetTitleLabel()->GetText()), "This Computer");
    EXPECT_EQ(page.GetNameValue(), nullptr);
    EXPECT_FALSE(page.GetConfigureButton()->isEnabled());

    NDictionary record;
    record.SetValue(kDeviceNameKey, NString("Boat"));
    record.SetValue(kDeviceTypeKey, kReceiverType);
    record.SetValue(kDevicePathKey, NString("/dev/ttyUSB3"));
    record.SetValue(kDeviceSerialSpeedKey, int32_t(4800));
    record.SetValue(kDeviceSerialAppEnabledKey, false);
    const NString id = manager.AddSerialDevice(record);
    // Waits with the event loop running, so the check holds whether the row is added at once or by
    // a later event.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.GetSerialModel()->rowCount() == 1; }));
    CBrowserSerialDevices* browser = page.GetSerialBrowser();
    // Rows widens the selection from the one cell to the whole row, as a click in the list would;
    // the browser then answers with the id that AddSerialDevice returned.
    browser->selectionModel()->select(page.GetSerialModel()->index(0, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(browser->GetSelectedDeviceID(), id);
    EXPECT_TRUE(page.GetConfigureButton()->isEnabled());
    EXPECT_TRUE(page.GetModifyButton()->IsSegmentEnabled(1));

    // Segment 1 is the one that removes the selected device. The manager's list is empty as soon
    // as the call returns, while the model's row is waited for; with no row left to select, both
    // controls go off again.
    page.CommandSystemModify(kNIndexNone, 1);
    EXPECT_TRUE(manager.GetSerialDevices().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.GetSerialModel()->rowCount() == 0; }));
    EXPECT_FALSE(page.GetConfigureButton()->isEnabled());
    EXPECT_FALSE(page.GetModifyButton()->IsSegmentEnabled(1));
}

// Playback of a recorded track as the beacon's live position; a file
// without a track says so and keeps offering Start.
TEST_F(WidgetDeviceSystemTest, PlaysATrackFileBackAsALivePosition)
{
    auto logger = MakeDevice(80004, kDeviceClassSerial);
    CWidgetDeviceSystem plain(logger.get(), nullptr, &manager);
    EXPECT_EQ(plain.GetPlaybackAction(), nullptr);

    auto device = MakeDevice(kReceiverType, kDeviceClassSerial);
    CWidgetDeviceSystem page(device.get(), nullptr, &manager);
    QAction* action = page.GetPlaybackAction();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text().toStdString(), "Play Back a Track…");

    // Well-formed GPX with one waypoint and no track, so playback fails for want of a track and
    // not because the file cannot be read.
    const std::string empty = test.Folder() / "NoTrack.gpx";
    std::ofstream(empty)
        << "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"t\" "
           "xmlns=\"http://www.topografix.com/GPX/1/1\"><wpt lat=\"1\" lon=\"2\"><name>A</name>"
           "</wpt></gpx>";
    const std::string walk = std::string(TW_FIXTURES) + "/Devices/BeaconWalk.gpx";
    std::string chosen;
    // Stands in for the file dialog. The lambda holds chosen by reference, so each trigger gets
    // the path assigned just before it; the empty chooser set at the end drops that reference to a
    // local.
    CSheetFile::SetFileChooser([&](const CSheetFileRequest&)
                               { return QStringList{QString::fromStdString(chosen)}; });

    chosen = empty;
    action->trigger();
    EXPECT_FALSE(device->GetBeacon()->IsSimulating());
    EXPECT_EQ(action->text().toStdString(), "Play Back a Track…");
    ASSERT_EQ(test.messages.size(), 1u);
    EXPECT_EQ(test.messages[0],
              "The track could not be played back. / “NoTrack.gpx” holds no track with enough points "
              "to play.");

    // Set before playback starts, so the main loop's time begins at a known value for the whole
    // run and goes back to normal at ClearManualClock().
    NMainLoop::SetManualClock(1000.0);
    chosen = walk;
    action->trigger();
    EXPECT_TRUE(device->GetBeacon()->IsSimulating());
    EXPECT_EQ(action->text().toStdString(), "Stop Playback");
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return device->GetBeacon()->IsValid(); }, 10.0));
    // A thousandth of a degree of latitude is about 111 m, which leaves room for the walk to have
    // moved on a little before the beacon is read.
    EXPECT_NEAR(device->GetBeacon()->GetLocation().position.GetLatitude(), 51.5, 1e-3);
    // The same action starts and stops: triggered during playback it ends the simulation and takes
    // its first text back.
    action->trigger();
    EXPECT_FALSE(device->GetBeacon()->IsSimulating());
    EXPECT_EQ(action->text().toStdString(), "Play Back a Track…");
    NMainLoop::ClearManualClock();
    CSheetFile::SetFileChooser({});
}
