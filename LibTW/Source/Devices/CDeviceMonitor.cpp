#include "CDeviceMonitor.h"

#include "CLocationDevice.h"
#include "Platform/CDeviceEventSource.h"

CDeviceMonitor::CDeviceMonitor() {}

CDeviceMonitor::CDeviceMonitor(std::unique_ptr<CDeviceEventSource> source) : mSource(std::move(source)) {}

CDeviceMonitor::~CDeviceMonitor() { Stop(); }

void CDeviceMonitor::Start() { mStarted = true; }

void CDeviceMonitor::Stop() { mStarted = false; }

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
    NDictionary serial = properties;
    serial.SetValue(kDeviceClassKey, kDeviceClassSerial);
    BroadcastMessage(message, &serial);
}

NStatus CDeviceMonitor::EjectVolume(const NString&) { return kNErrNotSupported; }

void CDeviceMonitor::PostDeviceEvent(const DeviceEvent&) {}

std::vector<NString> CDeviceMonitor::GetDriveRoots(uint32_t) { return {}; }

NString CDeviceMonitor::GetInstancePath(const NString& instanceID) { return instanceID; }

void CDeviceMonitor::ParseHardwareID(const NString&, int32_t& vendorID, int32_t& productID)
{
    vendorID = 0;
    productID = 0;
}

void CDeviceMonitor::StopWatching() {}

CDeviceMonitor* GetDeviceMonitor()
{
    static CDeviceMonitor monitor;
    return &monitor;
}
