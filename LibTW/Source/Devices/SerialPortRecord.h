// One serial port present on the machine: its name (the device path, such as
// "/dev/ttyUSB0") and a description of the hardware behind it.
#pragma once

#include "NString.h"

#include <vector>

struct SerialPortRecord
{
    NString name;
    NString description;
    // Other paths of the same port (its /dev/serial/by-id links).
    std::vector<NString> links;
};

using SerialPortList = std::vector<SerialPortRecord>;
