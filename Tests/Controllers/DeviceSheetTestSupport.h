// What the device sheet and page tests share: the application test folder,
// a stub catalogue, and a device kind that counts its erasures and hands out
// a report of the test's choosing.
#pragma once

#include "../LibTW/Devices/DeviceTestSupport.h"
#include "AppTestSupport.h"
#include "CLocationDevice.h"
#include "CLocationServer.h"

#include <memory>
#include <string>

class FakeDevice : public CLocationDevice
{
public:
    explicit FakeDevice(const NDictionary& properties) : CLocationDevice(nullptr, properties) {}
    NData GetReport() override { return report; }
    void Erase() override { ++erased; }

    NData report;
    int erased = 0;
};

// Counts the 'ldmo' of a device.
class ModifiedCounter : public NListener
{
public:
    void DoMessage(NBroadcastMsg message, void*) override { heard += message == kMsgLocationDeviceModified; }
    int heard = 0;
};

class DeviceSheetTest : public DeviceTest
{
protected:
    static constexpr int32_t kDiskType = 30001;
    static constexpr int32_t kDiskOtherType = 30002;
    static constexpr int32_t kDiskThirdType = 30010;

    DeviceSheetTest()
    {
        catalog.SetEntry(MakeCatalogEntry(kDiskType, kDeviceClassDisk, kDeviceAttributeErase, "Card Reader"));
        catalog.SetEntry(MakeCatalogEntry(kDiskOtherType, kDeviceClassDisk, 0, "Camera Card"));
        catalog.SetEntry(MakeCatalogEntry(kDiskThirdType, kDeviceClassDisk, 0, "Hiking Unit"));
    }

    // A device of the type and class, with its low id word and name.
    std::unique_ptr<FakeDevice> MakeDevice(int32_t type, int32_t deviceClass, uint32_t id = 7,
                                           const char* name = "LAKE UNIT", const char* path = "")
    {
        NDictionary properties;
        properties.SetValue(kDeviceClassKey, deviceClass);
        if (*path != 0)
            properties.SetValue(kDevicePathKey, NString(path));
        auto device = std::make_unique<FakeDevice>(properties);
        device->SetIdentity(id, type, deviceClass);
        device->SetDeviceName(name);
        return device;
    }

    AppTestFolder test;
};
