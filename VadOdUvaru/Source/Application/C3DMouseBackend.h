// The connection to a 3D mouse driver, as the 3D mouse device uses it.
#pragma once

#include "C3DMouseEvent.h"

class C3DMouseBackend
{
public:
    virtual ~C3DMouseBackend() = default;

    // Connects to the driver; false when there is none.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // The descriptor that becomes readable when events wait; -1 when none.
    virtual int GetDescriptor() const = 0;
    // The next waiting event, without blocking; false when none waits.
    virtual bool PollEvent(C3DMouseEvent& event) = 0;
};
