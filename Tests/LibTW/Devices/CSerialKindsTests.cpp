#include "../GPSBabelTestSupport.h"
#include "../SerialTestSupport.h"
#include "CDeviceTransfer.h"
#include "CFeatureWaypoint.h"
#include "CLocationBeacon.h"
#include "CLocationServer.h"
#include "CPseudoTerminal.h"
#include "CSerialGarmin.h"
#include "CSerialGlobalSat.h"
#include "CSerialNMEA.h"
#include "CThreadBeaconBabel.h"
#include "NMainLoop.h"
#include "NTimeUtilities.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <poll.h>

TEST(CSerialGarmin, APortThatVanishesMidTransferEndsItCleanly)
{
    if (!HasRealGPSBabel())
        GTEST_SKIP() << "gpsbabel is not installed";
    ScopedIdentityStore identities;
    TestPort port;
    ASSERT_FALSE(port.Path().empty());
    ScopedSerialPorts ports({port.Path()});
    CLocationServer server(nullptr, false);
    CSerialGarmin device(nullptr, SerialDictionary(20005, port.Path(), 9600));
    EXPECT_EQ(device.GetStatus(), kDeviceStatusOpen);

    // Sending the library's waypoint: the unit never answers, and goes.
    CFeatureWaypoint home;
    home.SetName("Home");
    home.SetCoordinate(CCoordinate(51.5, -0.1));
    CDeviceTransfer transfer(&server);
    // The task comes from the device but is run by the transfer, so it is set before Start.
    transfer.SetTask(device.Transfer(&transfer));
    transfer.SetDirection(kTransferToDevice);
    transfer.SetContent(kTransferContentWaypoints);
    transfer.SetItems({&home}, false);
    transfer.Start();
    // gpsbabel has opened the port once it speaks the Garmin protocol to it.
    ASSERT_TRUE(NMainLoop::RunUntil(
        [&]
        {
            // A zero timeout makes this a mere look: bytes waiting on the master side were written
            // by whoever opened the port's other end. They are left unread, so the unit stays
            // silent.
            struct pollfd fds = {port.Master(), POLLIN, 0};
            return poll(&fds, 1, 0) > 0;
        },
        30.0));
    // Closing breaks the connection gpsbabel already holds; emptying the list makes the port
    // absent for later lookups. The second transfer below depends on the list.
    port.Close();
    ports.Set({});
    const double start = NTimeUtilities::GetUpTime();
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return !transfer.IsRunning(); }, 30.0));
    // Tighter than the 30 s wait above, so a transfer that ends, but only slowly, still fails the
    // test.
    EXPECT_LT(NTimeUtilities::GetUpTime() - start, 15.0);
    EXPECT_EQ(transfer.GetResult(), kGPSBabelFailed);
    EXPECT_TRUE(server.GetPool().WaitForTasks(10.0));
    // The library's object is untouched.
    EXPECT_EQ(Text(home.GetName()), "Home");
    std::vector<CLibraryObject*> items = transfer.GetItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], &home);

    // With the port gone, the next transfer never reaches gpsbabel.
    CDeviceTransfer again(&server);
    again.SetTask(device.Transfer(&again));
    again.SetContent(kTransferContentWaypoints);
    again.Start();
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return !again.IsRunning(); }, 30.0));
    // A different code from the first transfer's kGPSBabelFailed, which tells a port missing at
    // the start from a run that broke off.
    EXPECT_EQ(again.GetResult(), kNErrNotFound);
    EXPECT_TRUE(server.GetPool().WaitForTasks(10.0));
}

TEST(CSerialGlobalSat, EraseRunsOffTheMainThreadAndReportsBack)
{
    ScopedIdentityStore identities;
    // The script appends each argument it gets to "args" on a line of its own, so the exact
    // command line can be compared afterwards.
    FakeGPSBabel fake("for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$D/args\"; done; echo erased");
    ScopedGPSBabelPath path(fake.Path());
    ScopedSerialPorts ports({"/dev/ttyUSB5"});
    auto* device = new CSerialGlobalSat(nullptr, SerialDictionary(80004, "/dev/ttyUSB5"));
    std::vector<NStatus> results;
    device->SetEraseCallback([&](NStatus status) { results.push_back(status); });
    device->Erase();
    EXPECT_TRUE(device->IsErasing());
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return !results.empty(); }, 30.0));
    EXPECT_EQ(results, std::vector<NStatus>({0}));
    EXPECT_EQ(fake.Folder().Read("args"), "-t\n-i\ndg-100,erase_only\n-f\n/dev/ttyUSB5\n");

    // A port that is not present is never handed to the program.
    ports.Set({});
    device->Erase();
    // No loop is pumped between Erase and this check, so the callback must already have run inside
    // Erase. The earlier result was 0, so back() can't pass on a stale entry.
    EXPECT_EQ(results.back(), kNErrNotFound);
    EXPECT_FALSE(device->IsErasing());

    // A device removed while it erases hears nothing more.
    ports.Set({"/dev/ttyUSB5"});
    results.clear();
    device->Erase();
    delete device;
    // Gives a late report the time to arrive; without it the empty list would prove nothing.
    NMainLoop::RunFor(0.3);
    EXPECT_TRUE(results.empty());
}

TEST(CSerialNMEA, TracksItsPortIntoItsBeacon)
{
    if (!HasRealGPSBabel())
        GTEST_SKIP() << "gpsbabel is not installed";
    ScopedIdentityStore identities;
    CPseudoTerminal port;
    ASSERT_EQ(port.Open(), kNoErr);
    const std::string path = port.GetPortPath().GetUTF8();
    ScopedSerialPorts ports({path});
    CSerialNMEA device(nullptr, SerialDictionary(80002, path, 4800));
    // Nothing has asked for tracking: building the device on a listed port starts it, which is why
    // the list is set up first.
    ASSERT_TRUE(device.IsTracking());
    ASSERT_TRUE(NMainLoop::RunUntil(
        [&] { return device.GetTrackingThread()->GetState() == kBeaconThreadRunning; }, 20.0));
    // Real gpsbabel in real-time mode passes a fix on once the next begins.
    int n = 0;
    ASSERT_TRUE(NMainLoop::RunUntil(
        [&]
        {
            // The condition itself feeds the receiver: every check sends another fix, so there is
            // a later one to push the previous one out of gpsbabel.
            std::string fix = NMEAFix(n++);
            port.Write(fix.data(), fix.size());
            NMainLoop::RunFor(0.05);
            return device.GetBeacon()->IsValid();
        },
        20.0));
    EXPECT_NEAR(device.GetBeacon()->GetLocation().position.GetLatitude(), 48.1173, 0.01);
    EXPECT_NEAR(device.GetBeacon()->GetLocation().position.GetLongitude(), 11.516667, 1e-4);
    EXPECT_TRUE(NMainLoop::RunUntil([&] { return device.GetStatus() == kDeviceStatusOpen; }, 20.0));

    // A new speed restarts tracking; a port that goes stops it (status 0).
    device.SetSerialSpeed(9600);
    ASSERT_TRUE(device.IsTracking());
    // The thread is fetched from the device again, as a pointer kept from before the restart might
    // be stale.
    EXPECT_EQ(device.GetTrackingThread()->GetSerialSpeed(), 9600);
    // The pseudo-terminal stays open from here on. Only the list changes, and UpdateStatus is
    // called after each change to make the device act on it.
    ports.Set({});
    device.UpdateStatus();
    EXPECT_FALSE(device.IsTracking());
    EXPECT_EQ(device.GetStatus(), kDeviceStatusNoPath);
    ports.Set({path});
    device.UpdateStatus();
    EXPECT_TRUE(device.IsTracking());
}
