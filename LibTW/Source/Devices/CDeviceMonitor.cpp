/*
 * Turns device arrivals and removals into broadcast dictionaries. Start posts what the source
 * finds by scanning, then leaves a thread polling the source's descriptors; that thread queues
 * each event to the main thread, where PostDeviceEvent picks the disk or USB form. Stopping runs
 * in a fixed order: deactivate, wake, join, release, close. The static helpers at the end convert
 * drive masks, instance paths and hardware ids and touch no monitor state.
 */
#include "CDeviceMonitor.h"

#include "CLocationDevice.h"
#include "NDebug.h"
#include "NFile.h"
#include "NFileUtilities.h"
#include "NThreadUtilities.h"
#include "Platform/CDeviceEventSource.h"
#include "Platform/CDeviceEventsLinux.h"
#include "Platform/CWakeEvent.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <thread>

// The thread that waits on the source's descriptors and hands its events to
// the main thread. Calls still queued after Stop find it inactive.
struct CDeviceMonitor::Watch
{
    // Neither pointer is owned. Both stay valid for the thread because StopWatching, which the
    // destructor also calls, joins it before the source is closed or destroyed.
    CDeviceMonitor* monitor = nullptr;
    CDeviceEventSource* source = nullptr;
    CWakeEvent stop;
    std::atomic<bool> active{true};
    std::thread thread;

    static void Run(const std::shared_ptr<Watch>& watch)
    {
        std::vector<pollfd> descriptors = watch->source->GetDescriptors();
        // The stop descriptor goes last, which is what lets the loop test it as
        // descriptors.back().
        descriptors.push_back({watch->stop.GetDescriptor(), POLLIN, 0});
        // Queued calls hold a weak reference, so they neither prolong the watch nor reach the
        // monitor once it is gone.
        std::weak_ptr<Watch> weak = watch;
        while (true)
        {
            for (pollfd& descriptor : descriptors)
                descriptor.revents = 0;
            int ready = poll(descriptors.data(), nfds_t(descriptors.size()), -1);
            if (ready < 0 && errno == EINTR)
                continue;
            // Stop is tested before the source is read, so a wake that coincides with device
            // events ends the thread without reading them.
            if (ready < 0 || descriptors.back().revents != 0)
                break;
            bool broken = false;
            // poll reports an invalid descriptor at once on every call, so going on would spin.
            // The thread ends here, while mWatch stays set until StopWatching joins it.
            for (const pollfd& descriptor : descriptors)
                broken = broken || (descriptor.revents & POLLNVAL) != 0;
            if (broken)
            {
                NDebug::Get().LogFormat(__FILE__, __LINE__, "Device monitor: lost its event source");
                break;
            }
            for (const DeviceEvent& event : watch->source->ReadEvents())
                NThreadUtilities::PerformFunctor(
                    [weak, event]
                    {
                        // Runs on the main thread, as StopWatching does. A released watch fails
                        // the lock; one that still exists but has been stopped fails the active
                        // test.
                        std::shared_ptr<Watch> alive = weak.lock();
                        if (alive != nullptr && alive->active)
                            alive->monitor->PostDeviceEvent(event);
                    },
                    0.0, true);
        }
    }
};

CDeviceMonitor::CDeviceMonitor() {}

CDeviceMonitor::CDeviceMonitor(std::unique_ptr<CDeviceEventSource> source) : mSource(std::move(source)) {}

CDeviceMonitor::~CDeviceMonitor() { StopWatching(); }

void CDeviceMonitor::Start()
{
    if (mStarted)
        return;
    // Set before the source is tried, so after a failed opening a further Start does nothing until
    // Stop has cleared the flag.
    mStarted = true;
    if (mSource == nullptr)
        return;
    if (!mSource->Open())
    {
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Device monitor: no device events on this system");
        return;
    }
    // The scan finishes before the thread exists, so Scan and ReadEvents never use the source at
    // the same time.
    for (const DeviceEvent& event : mSource->Scan())
        PostDeviceEvent(event);

    auto watch = std::make_shared<Watch>();
    watch->monitor = this;
    watch->source = mSource.get();
    if (!watch->stop.IsValid())
    {
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Device monitor: cannot watch (eventfd %d)", errno);
        mSource->Close();
        return;
    }
    // The thread gets its own shared reference to the watch, released when Run returns.
    watch->thread = std::thread(Watch::Run, watch);
    mWatch = watch;
}

void CDeviceMonitor::Stop()
{
    StopWatching();
    mStarted = false;
}

void CDeviceMonitor::StopWatching()
{
    if (mWatch == nullptr)
        return;
    // Cleared before the join, so events the thread queues while it is ending are dropped too.
    mWatch->active = false;
    if (!mWatch->stop.Wake())
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Device monitor: cannot wake its watch (%d)", errno);
    if (mWatch->thread.joinable())
        mWatch->thread.join();
    mWatch.reset();
    // Closed after the join, since until then the thread may be polling or reading the source.
    if (mSource != nullptr)
        mSource->Close();
}

void CDeviceMonitor::PostDiskDeviceEvent(NBroadcastMsg message, const NString& root)
{
    NDictionary properties;
    properties.SetValue(kDeviceClassKey, kDeviceClassDisk);
    properties.SetValue(kDevicePathKey, root);
    BroadcastMessage(message, &properties);
}

void CDeviceMonitor::PostUSBDeviceEvent(NBroadcastMsg message, const NString& path, int32_t vendorID,
                                        int32_t productID)
{
    NDictionary properties;
    properties.SetValue(kDeviceClassKey, kDeviceClassUSB);
    properties.SetValue(kDevicePathKey, path);
    properties.SetValue(kDeviceUSBVendorIDKey, vendorID);
    properties.SetValue(kDeviceUSBProductIDKey, productID);
    BroadcastMessage(message, &properties);
}

void CDeviceMonitor::PostSerialDeviceEvent(NBroadcastMsg message, const NDictionary& properties)
{
    // Works on a copy, so the caller's dictionary keeps its own class value.
    NDictionary serial = properties;
    serial.SetValue(kDeviceClassKey, kDeviceClassSerial);
    BroadcastMessage(message, &serial);
}

NStatus CDeviceMonitor::EjectVolume(const NString& mountPoint)
{
    NStatus status = EjectFolder(mountPoint);
    if (status == kNoErr)
        PostDiskDeviceEvent(kMsgDeviceRemoved, mountPoint);
    else
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Device monitor: eject of %s failed (%d)",
                                mountPoint.GetUTF8(), int(status));
    return status;
}

NStatus CDeviceMonitor::EjectFolder(const NString& mountPoint)
{
    return NFileUtilities::EjectVolume(NFile(mountPoint));
}

void CDeviceMonitor::PostDeviceEvent(const DeviceEvent& event)
{
    NBroadcastMsg message = event.arrived ? kMsgDeviceArrived : kMsgDeviceRemoved;
    // Any kind other than kUSB is broadcast as a disk, without vendor and product.
    if (event.kind == DeviceEvent::kUSB)
        PostUSBDeviceEvent(message, event.path, event.vendorID, event.productID);
    else
        PostDiskDeviceEvent(message, event.path);
}

std::vector<NString> CDeviceMonitor::GetDriveRoots(uint32_t mask)
{
    std::vector<NString> roots;
    // Bit 0 stands for A, so mask 0x5 gives "A:\" and "C:\". Bits 26 to 31 are ignored.
    for (int letter = 0; letter < 26; letter++)
        if ((mask & (uint32_t(1) << letter)) != 0)
        {
            char root[4] = {char('A' + letter), ':', '\\', 0};
            roots.push_back(NString(root));
        }
    return roots;
}

NString CDeviceMonitor::GetInstancePath(const NString& instanceID)
{
    NString path = instanceID;
    path.ReplaceAll("\\", "/");
    path.ReplaceAll(" ", "_");
    return path;
}

void CDeviceMonitor::ParseHardwareID(const NString& hardwareID, int32_t& vendorID, int32_t& productID)
{
    NString lower = hardwareID.GetLower();
    std::string text = lower.GetUTF8();
    auto read = [&text](const char* key)
    {
        // Skips the four characters of the key and reads up to eight hex digits, ending at the
        // first other character: "USB\VID_12AB&PID_0034" gives 0x12AB (4779) and 0x34 (52). The
        // text is already lower case, so the keys must be too.
        size_t found = text.find(key);
        unsigned int value = 0;
        if (found == std::string::npos || sscanf(text.c_str() + found + 4, "%8x", &value) != 1)
            return int32_t(0);
        return int32_t(value);
    };
    vendorID = read("vid_");
    productID = read("pid_");
}

CDeviceMonitor* GetDeviceMonitor()
{
    static CDeviceMonitor monitor(std::make_unique<CDeviceEventsLinux>());
    return &monitor;
}
