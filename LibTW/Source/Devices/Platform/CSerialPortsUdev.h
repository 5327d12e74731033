// The serial ports of the machine through libudev: tty devices with hardware
// behind them.
#pragma once

#include "SerialPortRecord.h"

class CSerialPortsUdev
{
public:
    // /dev/ttyUSB* and /dev/ttyACM* devices with a parent device, and
    // /dev/ttyS* whose UART is present; in udev's order. The description is
    // the model from the hardware database, else the model, else the serial
    // text; the links are the port's /dev/serial/by-id paths. Empty when udev
    // cannot be used.
    static SerialPortList Enumerate();

    // True for a kernel name the serial ports use ("ttyUSB0", "ttyACM1",
    // "ttyS0").
    static bool IsSerialName(const char* name);
};
