/*
 * Forwards each driver call to NMainLoop, so user-interface code needs only this small interface.
 */
#include "NMainLoopDriver.h"

#include "NMainLoop.h"

int NMainLoopDriver::GetFileDescriptor() { return NMainLoop::GetFileDescriptor(); }

bool NMainLoopDriver::Dispatch() { return NMainLoop::Dispatch(); }

void NMainLoopDriver::SetPumpFunction(PumpFunction pump) { NMainLoop::SetPumpFunction(pump); }
