// Threads.
#pragma once

class NThread
{
public:
    // Sleeps for the given number of seconds.
    static void Sleep(double seconds);
};
