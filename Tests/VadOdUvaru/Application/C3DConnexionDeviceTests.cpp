// The 3D mouse over a fake driver: opening, events to listeners, closing;
// and over the real driver, which without spacenavd is simply absent.
#include "C3DConnexionDevice.h"
#include "NListener.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace
{
class FakeDriver : public C3DMouseBackend
{
public:
    // Kept outside the driver because the device takes ownership of it. The tests declare it
    // before the device, so the driver's reference stays valid until the device is gone.
    struct Counts
    {
        bool present = true;
        int opened = 0;
        int closed = 0;
        std::deque<C3DMouseEvent> waiting;
    };
    explicit FakeDriver(Counts& counts) : mCounts(counts) {}

    bool Open() override
    {
        // A refused opening is not counted, so opened and closed can be compared as pairs.
        if (!mCounts.present)
            return false;
        mCounts.opened++;
        return true;
    }
    void Close() override { mCounts.closed++; }
    // Offers no descriptor to watch; the tests call ReadEvents themselves.
    int GetDescriptor() const override { return -1; }
    bool PollEvent(C3DMouseEvent& event) override
    {
        // False tells the caller that the queue is empty; events leave in the order they were
        // queued.
        if (mCounts.waiting.empty())
            return false;
        event = mCounts.waiting.front();
        mCounts.waiting.pop_front();
        return true;
    }

private:
    Counts& mCounts;
};

class Recorder : public NListener
{
public:
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        messages.push_back(message);
        // Expects every message to carry a C3DMouseEvent and copies it, so the record does not
        // depend on the sender's event staying alive.
        events.push_back(*static_cast<C3DMouseEvent*>(param));
    }
    std::vector<NBroadcastMsg> messages;
    std::vector<C3DMouseEvent> events;
};
} // namespace

TEST(C3DConnexionDevice, OpensTheDriverAndPassesItsEventsOn)
{
    FakeDriver::Counts counts;
    C3DConnexionDevice device(std::make_unique<FakeDriver>(counts));
    Recorder recorder;
    device.AddListener(&recorder);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_TRUE(device.IsAvailable());
    EXPECT_EQ(counts.closed, 1); // the availability check closes again

    ASSERT_TRUE(device.Open());
    EXPECT_TRUE(device.IsOpen());
    EXPECT_TRUE(device.Open());
    // One opening came from the availability check and one from the first Open; opening an already
    // open device succeeds without reaching the driver again.
    EXPECT_EQ(counts.opened, 2);

    C3DMouseEvent motion;
    motion.x = 10;
    motion.rz = -350;
    C3DMouseEvent button;
    button.kind = kC3DMouseButton;
    button.button = 1;
    button.pressed = true;
    counts.waiting = {motion, button};
    // A single call delivers everything waiting, in order, with the message chosen by the event's
    // kind.
    device.ReadEvents();
    EXPECT_EQ(recorder.messages, (std::vector<NBroadcastMsg>{kMsg3DMouseMotion, kMsg3DMouseButton}));
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].x, 10);
    EXPECT_EQ(recorder.events[0].rz, -350);
    EXPECT_EQ(recorder.events[1].button, 1);
    EXPECT_TRUE(recorder.events[1].pressed);

    device.Close();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(counts.closed, 2);
    counts.waiting = {motion};
    // A closed device passes nothing on, even with an event waiting, so the recorder stays at two
    // messages.
    device.ReadEvents();
    EXPECT_EQ(recorder.messages.size(), 2u);
}

TEST(C3DConnexionDevice, WithoutADriverTheDeviceIsAbsent)
{
    FakeDriver::Counts counts;
    counts.present = false;
    C3DConnexionDevice device(std::make_unique<FakeDriver>(counts));
    EXPECT_FALSE(device.IsAvailable());
    EXPECT_FALSE(device.Open());
    EXPECT_FALSE(device.IsOpen());
    device.Close();
    // Closing a device that never opened does not reach the driver.
    EXPECT_EQ(counts.closed, 0);

    // The system's driver: no spacenavd runs on the test machines, but
    // where one does, the device opens and closes cleanly.
    C3DConnexionDevice& system = C3DConnexionDevice::Get();
    // The result depends on the machine, so it serves as the expected value for the calls below.
    const bool available = system.IsAvailable();
    EXPECT_EQ(system.Open(), available);
    EXPECT_EQ(system.IsOpen(), available);
    system.Close();
    EXPECT_FALSE(system.IsOpen());
}
