/*
 * Lists the serial ports udev reports together with those of an optional extra enumerator, and
 * finds a port by its name or one of its links.
 */
#include "CSerialDeviceManager.h"

#include "CSerialPortsUdev.h"

CSerialDeviceManager& CSerialDeviceManager::Get()
{
    static CSerialDeviceManager manager;
    return manager;
}

SerialPortList CSerialDeviceManager::EnumeratePorts() const
{
    Enumerator extra;
    bool system;
    {
        // Only the copies are made under the lock. The enumerator runs after its release, so it
        // may call SetExtraEnumerator without deadlocking on this non-recursive mutex.
        std::lock_guard<std::mutex> hold(mLock);
        extra = mExtra;
        system = mSystem;
    }
    SerialPortList ports;
    if (system)
        ports = CSerialPortsUdev::Enumerate();
    if (extra)
    {
        SerialPortList more = extra();
        ports.insert(ports.end(), more.begin(), more.end());
    }
    return ports;
}

bool CSerialDeviceManager::FindPort(const NString& path, SerialPortRecord* record) const
{
    if (path.IsEmpty())
        return false;
    // Ports are listed afresh at each call. System ports come first, so they win over an extra
    // port of the same name.
    for (const SerialPortRecord& port : EnumeratePorts())
    {
        bool found = port.name == path;
        for (const NString& link : port.links)
            found = found || link == path;
        if (found)
        {
            if (record != nullptr)
                *record = port;
            return true;
        }
    }
    return false;
}

void CSerialDeviceManager::SetExtraEnumerator(const Enumerator& enumerator, bool system)
{
    std::lock_guard<std::mutex> hold(mLock);
    mExtra = enumerator;
    mSystem = system;
}
