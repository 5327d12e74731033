#include "../../Common/LogCapture.h"
#include "../GPSBabelTestSupport.h"
#include "CDeviceMonitor.h"
#include "CDiskGarmin.h"
#include "CLocationServer.h"
#include "CServiceUSB.h"
#include "CUSBGarmin.h"
#include "DeviceTestSupport.h"
#include "NTimeUtilities.h"

#include <gtest/gtest.h>

namespace
{
const char* kPath = "USB/VID_091E&PID_0003/3846271234";

NDictionary USBDictionary(const std::string& path, int32_t vendor = 2334, int32_t product = 3)
{
    NDictionary properties;
    properties.SetValue(kDeviceClassKey, kDeviceClassUSB);
    properties.SetValue(kDevicePathKey, NString(path.c_str()));
    properties.SetValue(kDeviceUSBVendorIDKey, vendor);
    properties.SetValue(kDeviceUSBProductIDKey, product);
    return properties;
}

// A fake gpsbabel that prints "$D/listing" (after "$D/go" exists, when
// asked to wait), with a debugging line first for "-D9".
class CUSBGarminTest : public DeviceTest
{
protected:
    explicit CUSBGarminTest(bool wait = false)
        : fake(std::string(wait ? FakeGPSBabel::Await("go") : "") +
               "case \" $* \" in *' -D9 '*) echo 'garmin: debugging';; esac\n"
               "cat \"$D/listing\"\n"),
          path(fake.Path())
    {
        server.AddService(std::make_unique<CServiceUSB>(&server));
        service = server.GetServices().front();
        recorder.Listen(&server);
    }
    // The devices registered go with the service's stop.
    ~CUSBGarminTest() override { service->Stop(); }

    void SetListing(const std::string& text) { fake.Folder().Write("listing", text); }

    // Offers the arrival and serves the main loop until its scan ended.
    void Arrive(const NDictionary& properties)
    {
        service->AddDevice(properties);
        EXPECT_TRUE(
            PumpUntil([&] { return !CUSBGarmin::IsProbing(service, properties.GetString(kDevicePathKey)); }));
        EXPECT_TRUE(server.GetPool().WaitForTasks(30.0));
    }

    FakeGPSBabel fake;
    ScopedGPSBabelPath path;
    CLocationServer server{nullptr, false};
    CLocationService* service = nullptr;
    MessageRecorder recorder;
};

class CUSBGarminWaitTest : public CUSBGarminTest
{
protected:
    CUSBGarminWaitTest() : CUSBGarminTest(true) {}
};
} // namespace

// Both listing forms are read; malformed and overlong lines are logged and
// skipped, short lines skipped silently.
TEST(CUSBGarmin, ListingLines)
{
    std::string overlong = "k 1 2 3 " + std::string(10000, 'x');
    std::string listing = std::string(kPath) +
                          " 0 3846271234 484 Forerunner305 Software Version 2.80\r\n"
                          "0 3390606094 292 GPSMap60CSx Software Version 3.70\n"
                          "\n"
                          "dev 1 2 X desc\n"
                          "too few pieces\n"
                          "big 1 4294967296 3 desc\n" +
                          overlong + "\n";
    LogCapture log;
    GarminUSBUnits units;
    CUSBGarmin::ParseListing(NString(listing.c_str()), units);
    ASSERT_EQ(units.size(), 2u);
    const GarminUSBUnit& forerunner = units[kPath];
    EXPECT_EQ(forerunner.serial, 3846271234u);
    EXPECT_EQ(forerunner.model, 484);
    EXPECT_EQ(Text(forerunner.line),
              std::string(kPath) + " 0 3846271234 484 Forerunner305 Software Version 2.80");
    EXPECT_EQ(units["0"].serial, 3390606094u);
    EXPECT_EQ(units["0"].model, 292);
    EXPECT_EQ(log.Find("Ignoring malformed device: [dev 1 2 X desc]").size(), 1u);
    EXPECT_EQ(log.Find("Ignoring malformed device: [big").size(), 1u);
    EXPECT_EQ(log.Find("(10008 bytes)").size(), 1u);
    EXPECT_TRUE(log.Find("too few").empty());
}

// GPSBabel on Linux lists units by index: the one unit listed is the one that
// arrived, and transfers reach it by that index; with two listed, neither is
// guessed.
TEST_F(CUSBGarminTest, AnIndexListingMatchesItsOnlyUnit)
{
    catalog.SetEntry(MakeCatalogEntry(20025, kDeviceClassUSB, 0xFC, "Garmin Forerunner 305"));
    SetListing("0 3846271234 484 Forerunner305 Software Version 2.80\n");
    Arrive(USBDictionary("/devices/pci0000:00/0000:00:14.0/usb1/1-2"));
    ASSERT_EQ(server.GetDevices().size(), 1u);
    auto* device = dynamic_cast<CUSBGarmin*>(server.GetDevices().front());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(Text(device->GetPort()), "usb:0");
    EXPECT_EQ(uint32_t(device->GetProperties().GetInt64(kDeviceGarminSerialKey)), 3846271234u);
}

TEST_F(CUSBGarminTest, TwoIndexedUnitsAreNotGuessed)
{
    SetListing("0 3846271234 484 Forerunner305 Software Version 2.80\n"
               "1 3846271235 484 Forerunner305 Software Version 2.80\n");
    Arrive(USBDictionary("/devices/pci0000:00/0000:00:14.0/usb1/1-2"));
    EXPECT_TRUE(server.GetDevices().empty());
}

// A listed unit becomes a device once its scan answered; an unlisted one,
// or another kind of USB device, does not.
TEST_F(CUSBGarminTest, ListedUnitsBecomeDevices)
{
    catalog.SetEntry(MakeCatalogEntry(20025, kDeviceClassUSB, 0xFC, "Garmin Forerunner 305"));
    SetListing(std::string(kPath) + " 0 3846271234 484 Forerunner305 Software Version 2.80\n");
    Arrive(USBDictionary("USB/elsewhere"));
    Arrive(USBDictionary(kPath, 2334, 4));
    EXPECT_TRUE(server.GetDevices().empty());

    Arrive(USBDictionary(kPath));
    ASSERT_EQ(server.GetDevices().size(), 1u);
    auto* device = dynamic_cast<CUSBGarmin*>(server.GetDevices().front());
    ASSERT_NE(device, nullptr);
    NDictionary properties = device->GetProperties();
    EXPECT_EQ(uint32_t(properties.GetInt64(kDeviceGarminSerialKey)), 3846271234u);
    EXPECT_EQ(properties.GetInt32(kDeviceGarminModelKey), 484);
    EXPECT_EQ(device->GetDeviceType(), 20025);
    EXPECT_EQ(Text(device->GetDeviceName()), "Garmin Forerunner 305");
    EXPECT_EQ(device->GetUniqueID(), (uint64_t(20025) << 32) | 3846271234u);
    EXPECT_EQ(device->GetStatus(), kDeviceStatusOpen);
    EXPECT_EQ(Text(device->GetPort()), std::string("usb:os:") + kPath);
    EXPECT_EQ(Text(device->GetBabelFormat()), "garmin");
    EXPECT_EQ(recorder.Count(kMsgLocationDeviceAdded), 1u);

    NData report = device->GetReport();
    std::string text(reinterpret_cast<const char*>(report.GetBytes()), size_t(report.GetSize()));
    EXPECT_EQ(text.rfind("garmin: debugging\n", 0), 0u) << text;
    EXPECT_NE(text.find("Forerunner305"), std::string::npos);
}

// The scan runs off the main thread: the arrival returns at once, and a
// unit removed before it answered is never registered.
TEST_F(CUSBGarminWaitTest, TheMainThreadNeverWaitsForTheScan)
{
    SetListing(std::string(kPath) + " 0 1 484 Forerunner305\n");
    double start = NTimeUtilities::GetUpTime();
    NDictionary arrival = USBDictionary(kPath);
    service->AddDevice(arrival);
    EXPECT_LT(NTimeUtilities::GetUpTime() - start, 1.0);
    EXPECT_TRUE(CUSBGarmin::IsProbing(service, kPath));
    service->DoMessage(kMsgDeviceRemoved, &arrival);
    EXPECT_FALSE(CUSBGarmin::IsProbing(service, kPath));
    fake.Touch("go");
    EXPECT_TRUE(server.GetPool().WaitForTasks(30.0));
    EXPECT_TRUE(server.GetDevices().empty());
}

// A scan that does not answer within its limit: 'lstm', a log line, no
// device.
TEST_F(CUSBGarminWaitTest, ATimedOutScanIsAnnounced)
{
    SetListing(std::string(kPath) + " 0 1 484 Forerunner305\n");
    LogCapture log;
    Arrive(USBDictionary(kPath));
    EXPECT_EQ(recorder.Count(kMsgLocationScanTimedOut), 1u);
    EXPECT_EQ(log.Find("GetGarminUSB: timeout").size(), 1u);
    EXPECT_TRUE(server.GetDevices().empty());
}
