#include "CDeviceMonitor.h"

#include "CLocationDevice.h"
#include "CDeviceEventSource.h"
#include "LogCapture.h"
#include "NListener.h"
#include "NMainLoop.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <mutex>
#include <sys/eventfd.h>
#include <unistd.h>

namespace
{

// What a listener heard, one line per message: "dvad 5 path 2334 3".
class MessageLog : public NListener
{
public:
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        const NDictionary& d = *static_cast<const NDictionary*>(param);
        std::string line = message == kMsgDeviceArrived   ? "dvad "
                           : message == kMsgDeviceRemoved ? "dvrm "
                                                          : "? ";
        line += std::to_string(d.GetInt64(kDeviceClassKey)) + " " + Text(d.GetString(kDevicePathKey));
        if (d.HasKey(kDeviceUSBVendorIDKey))
            line += " " + std::to_string(d.GetInt64(kDeviceUSBVendorIDKey)) + " " +
                    std::to_string(d.GetInt64(kDeviceUSBProductIDKey));
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

// A source whose events the test pushes from any thread; its descriptor is
// an event counter.
class FakeSource : public CDeviceEventSource
{
public:
    struct State
    {
        std::mutex lock;
        DeviceEventList pending;
        int fd = -1;
        bool opened = false;
        bool closed = false;
    };

    FakeSource(State* state, DeviceEventList present, bool opens = true)
        : mState(state), mPresent(std::move(present)), mOpens(opens)
    {
    }

    bool Open() override
    {
        if (!mOpens)
            return false;
        mState->fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        mState->opened = true;
        return true;
    }
    void Close() override
    {
        if (mState->fd >= 0)
            close(mState->fd);
        mState->fd = -1;
        mState->closed = true;
    }
    DeviceEventList Scan() override { return mPresent; }
    std::vector<pollfd> GetDescriptors() const override { return {{mState->fd, POLLIN, 0}}; }
    DeviceEventList ReadEvents() override
    {
        uint64_t count = 0;
        (void)read(mState->fd, &count, sizeof(count));
        std::lock_guard<std::mutex> hold(mState->lock);
        DeviceEventList events;
        events.swap(mState->pending);
        return events;
    }

    static void Push(State* state, const DeviceEvent& event)
    {
        {
            std::lock_guard<std::mutex> hold(state->lock);
            state->pending.push_back(event);
        }
        uint64_t one = 1;
        (void)write(state->fd, &one, sizeof(one));
    }

private:
    State* mState;
    DeviceEventList mPresent;
    bool mOpens;
};

DeviceEvent USB(bool arrived, const char* path, int32_t vendor, int32_t product)
{
    return {DeviceEvent::kUSB, arrived, path, vendor, product};
}
DeviceEvent Disk(bool arrived, const char* path) { return {DeviceEvent::kDisk, arrived, path, 0, 0}; }

class EjectingMonitor : public CDeviceMonitor
{
public:
    NStatus result = kNoErr;
    std::vector<std::string> ejected;

protected:
    NStatus EjectFolder(const NString& mountPoint) override
    {
        ejected.push_back(Text(mountPoint));
        return result;
    }
};
} // namespace

TEST(CDeviceMonitor, PureHelpers)
{
    struct RootCase
    {
        uint32_t mask;
        std::vector<std::string> roots;
    };
    for (const RootCase& c : std::vector<RootCase>{
             {0, {}}, {0x14, {"C:\\", "E:\\"}}, {1, {"A:\\"}}, {0xFE000000u | (1u << 25), {"Z:\\"}}})
    {
        std::vector<std::string> roots;
        for (const NString& root : CDeviceMonitor::GetDriveRoots(c.mask))
            roots.push_back(Text(root));
        EXPECT_EQ(roots, c.roots) << c.mask;
    }
    EXPECT_EQ(CDeviceMonitor::GetDriveRoots(0xFFFFFFFFu).size(), 26u);

    struct PathCase
    {
        const char* id;
        const char* path;
    };
    for (const PathCase& c :
         {PathCase{"USB\\VID_091E&PID_0003\\1234 5678", "USB/VID_091E&PID_0003/1234_5678"},
          PathCase{"/devices/pci0000:00/usb1/1-2", "/devices/pci0000:00/usb1/1-2"},
          PathCase{"a \\ b", "a_/_b"}, PathCase{"", ""}})
        EXPECT_EQ(Text(CDeviceMonitor::GetInstancePath(c.id)), c.path) << c.id;

    struct IDCase
    {
        const char* hardwareID;
        int32_t vendor;
        int32_t product;
    };
    for (const IDCase& c : {IDCase{"USB\\VID_091E&PID_0003&REV_0100", 0x091E, 3},
                            IDCase{"usb\\vid_091e", 0x091E, 0}, IDCase{"USB\\PID_1A2B", 0, 0x1A2B},
                            IDCase{"USB\\Class_08", 0, 0}, IDCase{"vid_zz&pid_12", 0, 0x12}})
    {
        int32_t vendor = -1, product = -1;
        CDeviceMonitor::ParseHardwareID(c.hardwareID, vendor, product);
        EXPECT_EQ(vendor, c.vendor) << c.hardwareID;
        EXPECT_EQ(product, c.product) << c.hardwareID;
    }
}

TEST(CDeviceMonitor, StartPostsWhatIsPresentThenTheSourcesEventsOnTheMainThread)
{
    FakeSource::State state;
    CDeviceMonitor monitor(std::make_unique<FakeSource>(
        &state, DeviceEventList{USB(true, "/devices/usb1/1-2", 0x091E, 3), Disk(true, "/media/u/GARMIN")}));
    MessageLog log;
    monitor.AddListener(&log);

    monitor.Start();
    EXPECT_TRUE(monitor.IsStarted());
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"dvad 5 /devices/usb1/1-2 2334 3", "dvad 4 /media/u/GARMIN"}));

    // Removals are posted with the path of the event.
    FakeSource::Push(&state, Disk(false, "/media/u/GARMIN"));
    FakeSource::Push(&state, USB(false, "/devices/usb1/1-2", 0, 0));
    FakeSource::Push(&state, Disk(true, "/media/u/TOM TOM"));
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return log.lines.size() == 5; }, 10.0));
    EXPECT_EQ(log.lines[2], "dvrm 4 /media/u/GARMIN");
    EXPECT_EQ(log.lines[3], "dvrm 5 /devices/usb1/1-2 0 0");
    EXPECT_EQ(log.lines[4], "dvad 4 /media/u/TOM TOM");

    // After Stop the source is closed and late events are not delivered.
    monitor.Stop();
    EXPECT_TRUE(state.closed);
    EXPECT_FALSE(monitor.IsStarted());
    NMainLoop::RunFor(0.05);
    EXPECT_EQ(log.lines.size(), 5u);

    // A restart scans again.
    monitor.Start();
    EXPECT_EQ(log.lines.size(), 7u);
    monitor.Stop();
    monitor.RemoveListener(&log);
}

TEST(CDeviceMonitor, EventsQueuedWhenStoppingAreDropped)
{
    FakeSource::State state;
    MessageLog log;
    {
        CDeviceMonitor monitor(std::make_unique<FakeSource>(&state, DeviceEventList{}));
        monitor.AddListener(&log);
        monitor.Start();
        FakeSource::Push(&state, Disk(true, "/media/u/A"));
        // The watch may have handed the event on already; it must not arrive
        // after the monitor went.
        monitor.Stop();
        monitor.RemoveListener(&log);
    }
    NMainLoop::RunFor(0.05);
    EXPECT_TRUE(log.lines.empty());
}

TEST(CDeviceMonitor, ASourceThatCannotOpenIsLoggedAndWatchesNothing)
{
    FakeSource::State state;
    CDeviceMonitor monitor(std::make_unique<FakeSource>(&state, DeviceEventList{Disk(true, "/x")}, false));
    MessageLog log;
    monitor.AddListener(&log);
    LogCapture capture;
    monitor.Start();
    monitor.Stop();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(capture.Find("no device events").size(), 1u);
    monitor.RemoveListener(&log);
}

TEST(CDeviceMonitor, EjectPostsTheRemovalOnlyWhenTheEjectSucceeds)
{
    EjectingMonitor monitor;
    MessageLog log;
    monitor.AddListener(&log);

    EXPECT_EQ(monitor.EjectVolume("/media/u/GARMIN"), kNoErr);
    monitor.result = kNErrPermission;
    EXPECT_EQ(monitor.EjectVolume("/media/u/BUSY"), kNErrPermission);
    EXPECT_EQ(monitor.ejected, (std::vector<std::string>{"/media/u/GARMIN", "/media/u/BUSY"}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"dvrm 4 /media/u/GARMIN"}));

    // The framework's eject refuses a folder on a fixed disk and a missing one.
    CDeviceMonitor plain;
    plain.AddListener(&log);
    TempFolder folder;
    EXPECT_EQ(plain.EjectVolume(folder.Path().c_str()), kNErrNotSupported);
    EXPECT_EQ(plain.EjectVolume((folder / "missing").c_str()), kNErrNotFound);
    EXPECT_EQ(log.lines.size(), 1u);
    plain.RemoveListener(&log);
    monitor.RemoveListener(&log);
}

TEST(CDeviceMonitor, SerialAnnouncementsCarryClassThree)
{
    CDeviceMonitor monitor;
    MessageLog log;
    monitor.AddListener(&log);
    NDictionary unit;
    unit.SetValue(kDevicePathKey, NString("/dev/ttyUSB0"));
    unit.SetValue(kDeviceClassKey, int32_t(9));
    monitor.PostSerialDeviceEvent(kMsgDeviceArrived, unit);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"dvad 3 /dev/ttyUSB0"}));
    EXPECT_EQ(unit.GetInt64(kDeviceClassKey), 9);
    monitor.RemoveListener(&log);
}
