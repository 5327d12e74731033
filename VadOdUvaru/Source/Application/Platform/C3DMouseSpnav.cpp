/*
 * Wraps one libspnav connection and translates its events into C3DMouseEvent; mOpen guards each
 * call that needs the connection.
 */
#include "C3DMouseSpnav.h"

#include <spnav.h>

C3DMouseSpnav::~C3DMouseSpnav() { Close(); }

bool C3DMouseSpnav::Open()
{
    // Opening twice keeps the existing connection.
    if (mOpen)
        return true;
    mOpen = spnav_open() != -1;
    // A failed connection still holds the library's state: free it.
    if (!mOpen)
        spnav_close();
    return mOpen;
}

void C3DMouseSpnav::Close()
{
    if (mOpen)
        spnav_close();
    mOpen = false;
}

int C3DMouseSpnav::GetDescriptor() const { return mOpen ? spnav_fd() : -1; }

bool C3DMouseSpnav::PollEvent(C3DMouseEvent& event)
{
    if (!mOpen)
        return false;
    spnav_event raw = {};
    // Does not wait for input. Events of other types are taken off the queue and dropped, so false
    // means that nothing is left to read.
    while (spnav_poll_event(&raw) != 0)
    {
        if (raw.type == SPNAV_EVENT_MOTION)
        {
            // Starting from a fresh event keeps values of an earlier motion or button out of this
            // one.
            event = C3DMouseEvent();
            event.kind = kC3DMouseMotion;
            event.x = raw.motion.x;
            event.y = raw.motion.y;
            event.z = raw.motion.z;
            event.rx = raw.motion.rx;
            event.ry = raw.motion.ry;
            event.rz = raw.motion.rz;
            return true;
        }
        if (raw.type == SPNAV_EVENT_BUTTON)
        {
            event = C3DMouseEvent();
            event.kind = kC3DMouseButton;
            event.button = raw.button.bnum;
            event.pressed = raw.button.press != 0;
            return true;
        }
    }
    return false;
}
