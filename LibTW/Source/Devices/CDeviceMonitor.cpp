#include "CDeviceMonitor.h"

#include "CLocationDevice.h"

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

CDeviceMonitor* GetDeviceMonitor()
{
    static CDeviceMonitor monitor;
    return &monitor;
}
