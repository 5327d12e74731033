// The serial ports present on the machine, for the serial devices and their
// settings. On Linux a port is a tty device with hardware behind it
// (/dev/ttyUSB*, /dev/ttyACM*, and /dev/ttyS* where a UART answers), found
// through udev; its name is its device path. Tests add ports (pseudo-terminals
// standing for serial units) through an extra enumerator.
#pragma once

#include "SerialPortRecord.h"

#include <functional>
#include <mutex>

class CSerialDeviceManager
{
public:
    using Enumerator = std::function<SerialPortList()>;

    // The shared instance.
    static CSerialDeviceManager& Get();

    // The present ports: the system's, then those of the extra enumerator.
    SerialPortList EnumeratePorts() const;

    // The record of the port with that path (its name or one of its links);
    // false when no present port has it.
    bool FindPort(const NString& path, SerialPortRecord* record = nullptr) const;

    // Ports appended to the system's (empty: none); with system false the
    // system's are left out.
    void SetExtraEnumerator(const Enumerator& enumerator, bool system = true);

private:
    CSerialDeviceManager() = default;

    mutable std::mutex mLock;
    Enumerator mExtra;
    bool mSystem = true;
};
