// What a user-interface event loop needs to serve the main thread's queued
// calls and thread timers: a descriptor that is readable when there is work,
// the dispatch to run then, and the function that framework waits call to
// process that loop's events.
#pragma once

class NMainLoopDriver
{
public:
    using PumpFunction = void (*)(double seconds);

    static int GetFileDescriptor();
    // Runs the queued calls and the due timers; true when something ran.
    static bool Dispatch();
    // Null restores the framework's own loop.
    static void SetPumpFunction(PumpFunction pump);
};
