/*
 * Drives a location server through a device monitor and checks which devices it lists and what it
 * announces. A posted arrival reaches the services, the one for that class offers the unit to its
 * creators, and a device that comes back is listed and announced; removals go the other way. The
 * server has to be started before it hears the monitor, and stopping it removes the devices it
 * still holds. Most tests share a fixture with one serial service, while the system device and the
 * built-in services get servers of their own.
 */
#include "CDeviceMonitor.h"
#include "CLocationServer.h"
#include "CLocationService.h"
#include "CServiceDisk.h"
#include "CServiceNetwork.h"
#include "CServiceSerial.h"
#include "CServiceSystem.h"
#include "CServiceUSB.h"
#include "DeviceTestSupport.h"
#include "LocationDeviceCreators.h"

#include <string>
#include <vector>

namespace
{
// A monitor whose start-up scan announces one serial unit.
class ScanningMonitor : public CDeviceMonitor
{
public:
    // Units are posted from inside Start, so the server receives them only if it listens before it
    // starts the monitor.
    void Start() override
    {
        CDeviceMonitor::Start();
        for (const NDictionary& unit : present)
            PostSerialDeviceEvent(kMsgDeviceArrived, unit);
    }
    // Fill this before the server starts. Left empty, the start-up scan announces nothing.
    std::vector<NDictionary> present;
};

// The appID becomes the low word of the device's id. Removals in these tests pass type 0 because
// the path alone picks the device.
NDictionary Unit(const NString& path, int32_t type, int32_t appID = 1)
{
    NDictionary unit;
    unit.SetValue(kDevicePathKey, path);
    unit.SetValue(kDeviceTypeKey, type);
    unit.SetValue(kDeviceSerialAppIDKey, appID);
    return unit;
}

// Makes serial devices of the NMEA types 80002 and 80003, each setting its
// identity as it is made, as the real kinds do.
CLocationDevice* MakeReceiver(CLocationService* service, const NDictionary& properties)
{
    int32_t type = properties.GetInt32(kDeviceTypeKey);
    // Null means that this creator does not know the unit, and then no device is added or
    // announced.
    if (type != 80002 && type != 80003)
        return nullptr;
    auto* device = new CLocationDevice(service, properties);
    // The identity has to be set before the device is returned, since the added message is logged
    // with the device's name.
    device->SetIdentity(uint32_t(properties.GetInt32(kDeviceSerialAppIDKey)), type, kDeviceClassSerial);
    return device;
}

// Records the server's messages with the device's name at that moment.
struct ServerLog : NListener
{
    std::vector<std::string> lines;
    // The name and path are read from the device during the message, so it must still be alive
    // when its removal is announced. A device without a path gives a line that ends in a space,
    // such as "ldad Desk ".
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        if (message == kMsgLocationDeviceAdded || message == kMsgLocationDeviceRemoved)
        {
            auto* device = static_cast<CLocationDevice*>(param);
            lines.push_back(std::string(message == kMsgLocationDeviceAdded ? "ldad " : "ldrm ") +
                            Text(device->GetDeviceName()) + " " +
                            Text(device->GetProperties().GetString(kDevicePathKey)));
        }
        else if (message == kMsgLocationScanTimedOut)
            lines.push_back("lstm");
    }
};

class CLocationServerTest : public DeviceTest
{
protected:
    CLocationServerTest()
    {
        auto serial =
            std::make_unique<CServiceSerial>(&server, std::vector<LocationDeviceCreator>{MakeReceiver});
        // Taken before the move, which leaves the unique_ptr empty. The server owns the service
        // from then on.
        service = serial.get();
        server.AddService(std::move(serial));
        server.AddListener(&log);
    }

    // Declared before the server, so it is destroyed after the server that points to it.
    ScanningMonitor monitor;
    // With true the server brings its own four services, as the last test shows; here the
    // constructor adds the single one needed.
    CLocationServer server{&monitor, false};
    CServiceSerial* service = nullptr;
    ServerLog log;
};
} // namespace

TEST_F(CLocationServerTest, StartUpScanIsSeenAndAddedDevicesKnowTheirIdentity)
{
    monitor.present = {Unit("/dev/ttyUSB0", 80002)};
    // Before Start nothing listens.
    monitor.PostSerialDeviceEvent(kMsgDeviceArrived, Unit("/dev/ttyUSB1", 80002));
    EXPECT_TRUE(server.GetDevices().empty());
    server.Start();
    EXPECT_TRUE(monitor.IsStarted());
    EXPECT_EQ(log.lines, std::vector<std::string>{"ldad NMEA Receiver /dev/ttyUSB0"});
    ASSERT_EQ(server.GetDevices().size(), 1u);
    EXPECT_EQ(server.GetDevices()[0]->GetService(), service);
    // Unit sets no class, so this value was filled in on the way from the monitor to the creator.
    EXPECT_EQ(server.GetDevices()[0]->GetProperties().GetInt32(kDeviceClassKey), kDeviceClassSerial);
    server.Stop();
    EXPECT_FALSE(monitor.IsStarted());
    EXPECT_EQ(log.lines.back(), "ldrm NMEA Receiver /dev/ttyUSB0");
    EXPECT_TRUE(server.GetDevices().empty());
}

TEST_F(CLocationServerTest, ArrivalsAndRemovals)
{
    server.Start();
    monitor.PostSerialDeviceEvent(kMsgDeviceArrived, Unit("/dev/ttyUSB0", 80002, 1));
    monitor.PostSerialDeviceEvent(kMsgDeviceArrived, Unit("/dev/ttyACM0", 80003, 2));
    // Not a kind the creators know, and a disk: nothing.
    monitor.PostSerialDeviceEvent(kMsgDeviceArrived, Unit("/dev/ttyS0", 20091));
    monitor.PostDiskDeviceEvent(kMsgDeviceArrived, "/media/unit");
    // A removal for a path no service holds sends nothing.
    monitor.PostSerialDeviceEvent(kMsgDeviceRemoved, Unit("/dev/ttyS9", 80002));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"ldad NMEA Receiver /dev/ttyUSB0",
                                                   "ldad Boat Receiver /dev/ttyACM0"}));
    // A copy of the list: the first removal shortens the server's own, and devices[1] must still
    // name the boat receiver afterwards.
    std::vector<CLocationDevice*> devices = server.GetDevices();
    ASSERT_EQ(devices.size(), 2u);
    log.lines.clear();
    // Type 0 does not match the device's 80002, yet the removal succeeds because the path does.
    monitor.PostSerialDeviceEvent(kMsgDeviceRemoved, Unit("/dev/ttyUSB0", 0));
    devices[1]->Remove();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"ldrm NMEA Receiver /dev/ttyUSB0",
                                                   "ldrm Boat Receiver /dev/ttyACM0"}));
    EXPECT_TRUE(server.GetDevices().empty());
    EXPECT_TRUE(service->GetServiceDevices().empty());
    server.PostScanTimedOut();
    EXPECT_EQ(log.lines.back(), "lstm");
    server.Stop();
}

TEST_F(CLocationServerTest, RepeatedPathReplacesTheEarlierDevice)
{
    server.Start();
    monitor.PostSerialDeviceEvent(kMsgDeviceArrived, Unit("/dev/ttyUSB0", 80002));
    // The type and appID differ from the first unit's, so only the path is the same. The old
    // device's removal has to be announced before the new one's arrival, or a listener that keeps
    // devices by path would drop the wrong one.
    monitor.PostSerialDeviceEvent(kMsgDeviceArrived, Unit("/dev/ttyUSB0", 80003, 4));
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"ldad NMEA Receiver /dev/ttyUSB0", "ldrm NMEA Receiver /dev/ttyUSB0",
                                        "ldad Boat Receiver /dev/ttyUSB0"}));
    ASSERT_EQ(server.GetDevices().size(), 1u);
    EXPECT_EQ(service->GetServiceDevices(), server.GetDevices());
    // The one device left is the one a removal reaches.
    monitor.PostSerialDeviceEvent(kMsgDeviceRemoved, Unit("/dev/ttyUSB0", 0));
    EXPECT_TRUE(server.GetDevices().empty());
    server.Stop();
}

TEST_F(CLocationServerTest, RemovalFindsADeviceWhosePathChanged)
{
    server.Start();
    monitor.PostSerialDeviceEvent(kMsgDeviceArrived, Unit("/dev/ttyUSB0", 80002));
    CLocationDevice* device = server.GetDevices().at(0);
    device->SetProperty(kDevicePathKey, NString("/dev/ttyUSB7"));
    // A search for /dev/ttyUSB7 among paths noted on arrival, where this unit was /dev/ttyUSB0,
    // would miss, and the device would stay in both lists.
    device->Remove();
    EXPECT_TRUE(server.GetDevices().empty());
    EXPECT_TRUE(service->GetServiceDevices().empty());
    server.Stop();
}

TEST_F(CLocationServerTest, SystemDeviceNeedsACatalogue)
{
    // Counts the creator's calls over both passes: still 0 after the empty catalogue, 1 after the
    // filled one.
    int made = 0;
    auto makeSystem = [&made](CLocationService* owner, const NDictionary& properties) -> CLocationDevice*
    {
        made++;
        EXPECT_EQ(properties.GetInt32(kDeviceClassKey), kDeviceClassSystem);
        auto* device = new CLocationDevice(owner, properties);
        device->SetIdentity(0, 1, kDeviceClassSystem);
        return device;
    };
    for (bool empty : {true, false})
    {
        CDeviceCatalog stub(NFile(), nullptr);
        if (!empty)
            stub.SetEntry(MakeCatalogEntry(1, kDeviceClassSystem, kDeviceAttributeBeacon, "Desk"));
        // The catalogue is global, so the stub is set before the server starts and the fixture's
        // catalogue is put back before the stub goes out of scope.
        SetDeviceCatalog(&stub);
        CDeviceMonitor quiet;
        CLocationServer local(&quiet, false);
        auto system =
            std::make_unique<CServiceSystem>(&local, std::vector<LocationDeviceCreator>{makeSystem});
        CServiceSystem* systemService = system.get();
        local.AddService(std::move(system));
        ServerLog localLog;
        local.AddListener(&localLog);
        local.Start();
        // Arrivals never make a system device.
        NDictionary arrival;
        arrival.SetValue(kDeviceClassKey, kDeviceClassSystem);
        arrival.SetValue(kDevicePathKey, "/");
        // Sent after Start, so a service that also built its device from arrivals would raise the
        // count to 1 in the empty pass and 2 in the other.
        quiet.BroadcastMessage(kMsgDeviceArrived, &arrival);
        if (empty)
        {
            EXPECT_EQ(made, 0);
            EXPECT_TRUE(local.GetDevices().empty());
            EXPECT_EQ(systemService->GetSystemDevice(), nullptr);
        }
        else
        {
            EXPECT_EQ(made, 1);
            ASSERT_EQ(local.GetDevices().size(), 1u);
            EXPECT_EQ(local.GetDevices()[0], systemService->GetSystemDevice());
            EXPECT_EQ(localLog.lines, std::vector<std::string>{"ldad Desk "});
        }
        local.Stop();
        EXPECT_TRUE(local.GetDevices().empty());
        // The service must forget its device on Stop, or this getter would hand out a stale
        // pointer.
        EXPECT_EQ(systemService->GetSystemDevice(), nullptr);
        if (!empty)
        {
            EXPECT_EQ(localLog.lines.back(), "ldrm Desk ");
        }
        SetDeviceCatalog(&catalog);
    }
}

TEST_F(CLocationServerTest, ServicesOfTheProcessServer)
{
    // The four services in order, each offering only its own class; the
    // table has no creators of network devices.
    CLocationServer fresh(&monitor, true);
    std::vector<CLocationService*> services = fresh.GetServices();
    ASSERT_EQ(services.size(), 4u);
    EXPECT_NE(dynamic_cast<CServiceSystem*>(services[0]), nullptr);
    EXPECT_NE(dynamic_cast<CServiceSerial*>(services[1]), nullptr);
    EXPECT_NE(dynamic_cast<CServiceDisk*>(services[2]), nullptr);
    EXPECT_NE(dynamic_cast<CServiceUSB*>(services[3]), nullptr);
    EXPECT_TRUE(GetLocationDeviceCreators(kDeviceClassNetwork).empty());
    int offered = 0;
    // Returns null so that each offer is counted without a device being made.
    LocationDeviceCreator count = [&offered](CLocationService*, const NDictionary&) -> CLocationDevice*
    {
        offered++;
        return nullptr;
    };
    for (CLocationService* each : services)
        each->SetCreators({count});
    // Five classes go to four services, which makes 20 calls, but only the serial, disk and USB
    // arrivals each find one service that offers them: 3 in all. None and network match no service
    // here.
    for (int32_t deviceClass :
         {kDeviceClassNone, kDeviceClassNetwork, kDeviceClassSerial, kDeviceClassDisk, kDeviceClassUSB})
    {
        NDictionary arrival;
        arrival.SetValue(kDeviceClassKey, deviceClass);
        for (CLocationService* each : services)
            each->AddDevice(arrival);
    }
    EXPECT_EQ(offered, 3);
    // The network service is not among the four, so it is only shown to be constructible on its
    // own.
    CServiceNetwork network;
    // Both calls must give the same server, as callers share its devices and listeners.
    EXPECT_EQ(GetLocationServer(), GetLocationServer());
}
