/*
 * Keeps a serial unit's settings in its property dictionary and derives its status from the serial
 * port list. A repeating timer calls UpdateStatus, and the setters store a value before calling
 * SettingsChanged, so an override reads the new one.
 */
#include "CDeviceSerial.h"

#include "CSerialDeviceManager.h"

CDeviceSerial::CDeviceSerial(CLocationService* service, const NDictionary& properties)
    : CLocationDevice(service, properties)
{
    // The callback holds a bare this, so the timer must be removed before the object goes;
    // StopDevice does that.
    mTimer.AddTimer([this](NTimerState) { UpdateStatus(); }, kStatusInterval, kStatusInterval);
}

// Runs StopDevice again for a kind whose own destructor has already called it.
CDeviceSerial::~CDeviceSerial() { StopDevice(); }

void CDeviceSerial::StopDevice()
{
    mTimer.RemoveTimer();
    DeleteTransfer();
}

NData CDeviceSerial::GetReport()
{
    SerialPortRecord port;
    NString name;
    // A port that is not in the list leaves the name empty, and the report then shows "Port
    // Name=[]".
    if (CSerialDeviceManager::Get().FindPort(GetDevicePath(), &port))
        name = port.name;
    NString text;
    text.Format("Port Path=[%@]\nPort Name=[%@]\nPort Speed=[%ld]\n", GetDevicePath(), name,
                GetSerialSpeed());
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    return NData(NIndex(size), bytes);
}

void CDeviceSerial::SettingsChanged() {}

void CDeviceSerial::UpdateStatus() { SetStatus(IsPortPresent() ? kDeviceStatusOpen : kDeviceStatusNoPath); }

void CDeviceSerial::ApplyProperties()
{
    NDictionary properties = GetProperties();
    auto type = int32_t(properties.GetInt64(kDeviceTypeKey));
    NString name = properties.GetString(kDeviceNameKey);
    SetIdentity(uint32_t(properties.GetInt32(kDeviceSerialAppIDKey)), type, kDeviceClassSerial);
    bool was = IsBroadcasting();
    SetBroadcasting(false);
    SetDeviceType(type);
    // Set after the type so that the dictionary's name is the last one written; an empty name is
    // skipped. Broadcasting then returns to its former state, which may have been off.
    if (!name.IsEmpty())
        SetDeviceName(name);
    SetBroadcasting(was);
}

NString CDeviceSerial::GetDevicePath() const { return GetProperties().GetString(kDevicePathKey); }

void CDeviceSerial::SetDevicePath(const NString& path)
{
    SetProperty(kDevicePathKey, path);
    SettingsChanged();
}

int32_t CDeviceSerial::GetSerialSpeed() const { return GetProperties().GetInt32(kDeviceSerialSpeedKey); }

void CDeviceSerial::SetSerialSpeed(int32_t speed)
{
    SetProperty(kDeviceSerialSpeedKey, speed);
    SettingsChanged();
}

bool CDeviceSerial::IsPortPresent() const { return CSerialDeviceManager::Get().FindPort(GetDevicePath()); }
