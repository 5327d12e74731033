// A source of device events for the device monitor: USB units and removable
// volumes arriving and going away. The monitor opens it, takes the devices
// already present, then waits on its descriptor on a thread of its own and
// reads the events when the descriptor is ready.
#pragma once

#include "NString.h"

#include <cstdint>
#include <poll.h>
#include <vector>

struct DeviceEvent
{
    enum Kind
    {
        kDisk,
        kUSB
    };

    Kind kind = kDisk;
    bool arrived = true;
    // The mount point of a disk, the normalised device path of a USB unit.
    NString path;
    int32_t vendorID = 0;
    int32_t productID = 0;

    bool operator==(const DeviceEvent&) const = default;
};

using DeviceEventList = std::vector<DeviceEvent>;

class CDeviceEventSource
{
public:
    virtual ~CDeviceEventSource() = default;

    // Starts watching; false when the system cannot be watched.
    virtual bool Open() = 0;
    virtual void Close() = 0;

    // The devices present now, as arrivals. After Open.
    virtual DeviceEventList Scan() = 0;

    // The descriptors to wait on with the events to wait for; with Open.
    virtual std::vector<pollfd> GetDescriptors() const = 0;
    // The events that became ready; after a wait, called on the watching
    // thread. Nothing when nothing changed.
    virtual DeviceEventList ReadEvents() = 0;
};
