// Shared pieces of the device tests: a stub device catalogue and an
// in-memory store of stored identities for one test, a device kind whose
// transfer task is given by the test, a scripted transfer task, and main-loop
// pumping; the dictionary of a mounted unit and a test of a unit's folder.
#pragma once

#include "../../Common/TempFolder.h"
#include "../FeatureTestSupport.h"
#include "CDeviceCatalog.h"
#include "CDeviceTransfer.h"
#include "CLocationDevice.h"
#include "CLocationServer.h"
#include "NMainLoop.h"
#include "NPropertyStore.h"
#include "NThread.h"
#include "NThreadTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline DeviceCatalogEntry MakeCatalogEntry(int32_t type, int32_t deviceClass, uint32_t attributes,
                                           const NString& description)
{
    DeviceCatalogEntry entry;
    entry.type = type;
    entry.deviceClass = deviceClass;
    entry.attributes = attributes;
    entry.description = description;
    return entry;
}

// Installs a stub catalogue and an in-memory identity store for the test.
class DeviceTest : public ::testing::Test
{
protected:
    DeviceTest() : catalog(NFile(), nullptr)
    {
        catalog.SetEntry(MakeCatalogEntry(1, kDeviceClassSystem, kDeviceAttributeBeacon, "This Computer"));
        catalog.SetEntry(
            MakeCatalogEntry(80002, kDeviceClassSerial, kDeviceAttributeBeacon, "NMEA Receiver"));
        catalog.SetEntry(
            MakeCatalogEntry(80003, kDeviceClassSerial, kDeviceAttributeBeacon, "Boat Receiver"));
        catalog.SetEntry(MakeCatalogEntry(80004, kDeviceClassSerial, 0x42, "GlobalSat DG-100"));
        SetDeviceCatalog(&catalog);
        CLocationDevice::SetIdentityStore(&store);
    }
    ~DeviceTest() override
    {
        SetDeviceCatalog(nullptr);
        CLocationDevice::SetIdentityStore(nullptr);
    }

    // Serves the main loop until done() or 10 s.
    static bool PumpUntil(const std::function<bool()>& done) { return NMainLoop::RunUntil(done, 10.0); }

    CDeviceCatalog catalog;
    NPropertyStore store;
};

// The monitor's dictionary of a volume mounted at the path.
inline NDictionary DiskDictionary(const std::string& mountPoint)
{
    NDictionary properties;
    properties.SetValue(kDeviceClassKey, kDeviceClassDisk);
    properties.SetValue(kDevicePathKey, NString(mountPoint.c_str()));
    return properties;
}

// A unit's folder and a server to run its transfers on.
class DiskUnitTest : public DeviceTest
{
protected:
    // Runs the device's transfer of the content on this test's server to its
    // end; the transfer holds what was received.
    std::unique_ptr<CDeviceTransfer> RunTransfer(CLocationDevice& device, int32_t direction, int32_t content,
                                                 const std::vector<CLibraryObject*>& items = {})
    {
        auto transfer = std::make_unique<CDeviceTransfer>(&server);
        transfer->SetTask(device.Transfer(transfer.get()));
        transfer->SetDirection(direction);
        transfer->SetContent(content);
        transfer->SetItems(items, false);
        transfer->Start();
        EXPECT_TRUE(PumpUntil([&] { return !transfer->IsRunning(); }));
        EXPECT_TRUE(server.GetPool().WaitForTasks(30.0));
        return transfer;
    }

    TempFolder unit;
    CLocationServer server{nullptr, false};
};

// A task that reports to its transfer like the device tasks do: on the
// main thread, waiting for each call. It reports progress until the answer
// is not 0 or the test lets it finish, then its result. Its log must outlive
// it: tests wait for "deleted".
class ScriptedTask : public NThreadTask
{
public:
    struct Log
    {
        std::atomic<bool> started{false};
        std::atomic<bool> release{false};
        std::atomic<int> progressCalls{0};
        std::atomic<bool> deleted{false};
        std::atomic<NStatus> lastAnswer{0};
    };

    ScriptedTask(CDeviceTransfer* owner, Log* log, NStatus result = 0)
        : mOwner(owner), mLog(log), mResult(result)
    {
    }
    ~ScriptedTask() override { mLog->deleted = true; }

    void Run() override
    {
        mLog->started = true;
        NStatus answer = 0;
        while (answer == 0 && !mLog->release)
        {
            NThread::InvokeMain([&] { answer = mOwner->OnTaskProgress(0.5f); });
            mLog->progressCalls++;
            mLog->lastAnswer = answer;
            NThread::Sleep(0.002);
        }
        NStatus result = answer != 0 ? answer : mResult;
        NThread::InvokeMain([&] { mOwner->OnTaskFinished(result); });
    }

private:
    CDeviceTransfer* mOwner;
    Log* mLog;
    NStatus mResult;
};

// A device whose transfer task is a ScriptedTask.
class ScriptedDevice : public CLocationDevice
{
public:
    ScriptedDevice(CLocationService* service, const NDictionary& properties, ScriptedTask::Log* log = nullptr)
        : CLocationDevice(service, properties), mLog(log)
    {
    }

    NThreadTask* Transfer(CDeviceTransfer* transfer) override
    {
        return mLog != nullptr ? new ScriptedTask(transfer, mLog) : nullptr;
    }

private:
    ScriptedTask::Log* mLog;
};
